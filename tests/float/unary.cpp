// Tests of the functional float constraints of one argument: powers, roots,
// absolute value, exponential, logarithms, powers of a base and the
// trigonometric functions with their inverses.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "float/transcendental.h"
#include "functional.h"

namespace {

using namespace Tarvane;
using Exact::Range;
using Exact::Real;
using Family::Pair;
using Test::Float::Assignment;

/// An image computed from the interval of position 0.
using Unary = std::function<std::optional<Range>(const FloatVal&)>;

Family::Image first(Unary f) {
  return [f](const Assignment& a) { return f(a[0]); };
}

/// x^n (also |x| with abs = true) over x: even powers and |x| reach 0 when
/// x holds 0.
Unary power(int n, bool absolute = false) {
  return [n, absolute](const FloatVal& x) -> std::optional<Range> {
    auto f = [&](double v) {
      Real r(v);
      if (absolute) return Exact::abs(r);
      Real p(1.0);
      for (int i = 0; i < n; ++i) p = p * r;
      return p;
    };
    Range r = Exact::hull({f(x.min()), f(x.max())});
    if ((absolute || n % 2 == 0) && x.min() <= 0.0 && 0.0 <= x.max()) r.lo = Real(0.0);
    return r;
  };
}

/// The n-th root (real for odd n, of the non-negative part for even n).
Unary rootn(int n) {
  return [n](const FloatVal& x) -> std::optional<Range> {
    double lo = x.min();
    if (n % 2 == 0) {
      if (x.max() < 0.0) return std::nullopt;
      lo = std::fmax(lo, 0.0);
    }
    return Exact::hull({Exact::root(Real(lo), n), Exact::root(Real(x.max()), n)});
  };
}

/// A function that is monotone on its domain [lo, hi] (clipped).
Unary clipped(Exact::Fn f, double lo, double hi, bool open_low = false) {
  return [=](const FloatVal& x) -> std::optional<Range> {
    double a = std::fmax(x.min(), lo), b = std::fmin(x.max(), hi);
    if (a > b || (open_low && b <= lo)) return std::nullopt;
    if (open_low && a <= lo) return std::nullopt;  // reaches the pole: not judged
    return Exact::hull({Exact::apply(f, Real(a)), Exact::apply(f, Real(b))});
  };
}

/// sin or cos over x, with the extrema it holds: shift 0.5 for sin (extrema
/// at (k + 1/2) pi), 0 for cos (at k pi); even k is a maximum.
Unary periodic(Exact::Fn f, double shift) {
  return [=](const FloatVal& x) -> std::optional<Range> {
    Range r = Exact::hull({Exact::apply(f, Real(x.min())), Exact::apply(f, Real(x.max()))});
    Real p = Exact::pi();
    Real u = Real(x.min()) / p - Real(shift), v = Real(x.max()) / p - Real(shift);
    mpfr_ceil(u.get(), u.get());
    for (Real k = u; k <= v; k = k + Real(1.0)) {
      long long kk = static_cast<long long>(mpfr_get_d(k.get(), MPFR_RNDN));
      if (kk % 2 == 0)
        r.hi = Real(1.0);
      else
        r.lo = Real(-1.0);
    }
    return r;
  };
}

/// tan over x; none (not judged) across a pole.
Unary tangent() {
  return [](const FloatVal& x) -> std::optional<Range> {
    Real p = Exact::pi();
    Real u = Real(x.min()) / p - Real(0.5), v = Real(x.max()) / p - Real(0.5);
    mpfr_ceil(u.get(), u.get());
    if (u <= v) return Range{Real(-1e300) * Real(1e300), Real(1e300) * Real(1e300)};
    return Exact::hull({Exact::apply(mpfr_tan, Real(x.min())), Exact::apply(mpfr_tan, Real(x.max()))});
  };
}

/// base^x.
Unary power_of(double base) {
  return [base](const FloatVal& x) -> std::optional<Range> {
    return Exact::hull({Exact::pow(Real(base), Real(x.min())), Exact::pow(Real(base), Real(x.max()))});
  };
}

/// log_base x over the positive part of x.
Unary log_of(double base) {
  return [base](const FloatVal& x) -> std::optional<Range> {
    if (x.max() <= 0.0 || x.min() <= 0.0) return std::nullopt;
    Real lb = Exact::apply(mpfr_log, Real(base));
    return Exact::hull({Exact::apply(mpfr_log, Real(x.min())) / lb, Exact::apply(mpfr_log, Real(x.max())) / lb});
  };
}

template <class F>
Family::Post two(F f) {
  return [f](Space& home, FloatVarArray& x) { f(home, x[0], x[1]); };
}

std::vector<std::unique_ptr<Pair>> make() {
  std::vector<std::unique_ptr<Pair>> t;
  auto add = [&](const char* name, FloatVal d, double step, Unary img, Family::Post p) {
    t.emplace_back(new Pair(name, 2, d, step, 20, first(std::move(img)), std::move(p)));
  };
  add("Arithmetic::Sqr", FloatVal(-3, 5), 0.25, power(2), two([](Space& h, FloatVar x, FloatVar y) { sqr(h, x, y); }));
  add("Arithmetic::Sqrt", FloatVal(-2, 5), 0.25, rootn(2), two([](Space& h, FloatVar x, FloatVar y) { Tarvane::sqrt(h, x, y); }));
  add("Arithmetic::Abs", FloatVal(-3, 3), 0.25, power(1, true), two([](Space& h, FloatVar x, FloatVar y) { Tarvane::abs(h, x, y); }));
  for (int n : {0, 1, 3, 4}) {
    std::string name = "Arithmetic::Pow::" + std::to_string(n);
    t.emplace_back(new Pair(name, 2, FloatVal(-2, 8), 0.25, 20, first(power(n)),
                            two([n](Space& h, FloatVar x, FloatVar y) { Tarvane::pow(h, x, n, y); })));
  }
  for (int n : {1, 2, 3}) {
    std::string name = "Arithmetic::NRoot::" + std::to_string(n);
    t.emplace_back(new Pair(name, 2, FloatVal(-3, 4), 0.25, 20, first(rootn(n)),
                            two([n](Space& h, FloatVar x, FloatVar y) { Tarvane::nroot(h, x, n, y); })));
  }
  add("Transcendental::Exp", FloatVal(-3, 8), 0.25, clipped(mpfr_exp, -1e300, 1e300),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::exp(h, x, y); }));
  add("Transcendental::Log", FloatVal(-3, 8), 0.25, clipped(mpfr_log, 0.0, 1e300, true),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::log(h, x, y); }));
  add("Transcendental::Log::Base2", FloatVal(-3, 8), 0.25, log_of(2.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::log(h, 2.0, x, y); }));
  add("Transcendental::Log::Base10", FloatVal(-3, 8), 0.25, log_of(10.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::log(h, 10.0, x, y); }));
  add("Transcendental::Pow::Base2", FloatVal(-3, 8), 0.25, power_of(2.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::pow(h, 2.0, x, y); }));
  add("Transcendental::Pow::Base0.5", FloatVal(-3, 8), 0.25, power_of(0.5),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::pow(h, 0.5, x, y); }));
  add("Trigonometric::Sin", FloatVal(-7, 7), 0.25, periodic(mpfr_sin, 0.5),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::sin(h, x, y); }));
  add("Trigonometric::Cos", FloatVal(-7, 7), 0.25, periodic(mpfr_cos, 0.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::cos(h, x, y); }));
  add("Trigonometric::Tan", FloatVal(-7, 7), 0.25, tangent(),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::tan(h, x, y); }));
  // Wide steps: argument intervals that hold extrema, poles and whole
  // periods, over which the argument is narrowed through the periodic
  // inverse.
  add("Trigonometric::Sin::Wide", FloatVal(-12, 12), 2.5, periodic(mpfr_sin, 0.5),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::sin(h, x, y); }));
  add("Trigonometric::Cos::Wide", FloatVal(-12, 12), 2.5, periodic(mpfr_cos, 0.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::cos(h, x, y); }));
  add("Trigonometric::Tan::Wide", FloatVal(-12, 12), 2.5, tangent(),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::tan(h, x, y); }));
  add("Trigonometric::ASin", FloatVal(-2, 2), 0.125, clipped(mpfr_asin, -1.0, 1.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::asin(h, x, y); }));
  add("Trigonometric::ACos", FloatVal(-2, 4), 0.125, clipped(mpfr_acos, -1.0, 1.0),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::acos(h, x, y); }));
  add("Trigonometric::ATan", FloatVal(-5, 5), 0.25, clipped(mpfr_atan, -1e300, 1e300),
      two([](Space& h, FloatVar x, FloatVar y) { Tarvane::atan(h, x, y); }));
  return t;
}

const std::vector<std::unique_ptr<Pair>> tests = make();

}  // namespace
