// The function objects of the functional float propagators (see unary.h):
// image and preimage of each function, outward rounded.
#pragma once

#include "kernel/float/val.h"

namespace Tarvane::Float {

/// y = x^n for n >= 2 (sqr is n = 2).
struct PowFn {
  int n = 2;
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
/// y = |x|.
struct AbsFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
/// y = e^x.
struct ExpFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
/// y = base^x for base > 0, base != 1.
struct BaseFn {
  double base = 2.0;
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct SinFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct CosFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct TanFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct AsinFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct AcosFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};
struct AtanFn {
  FloatVal image(const FloatVal& x) const;
  FloatVal preimage(const FloatVal& x, const FloatVal& y) const;
};

}  // namespace Tarvane::Float
