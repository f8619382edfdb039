// A small space for the integer-constraint unit tests: n variables x, an
// integer y and a Boolean b, all copied with the space.
#pragma once

#include "kernel/kernel.h"

namespace IntConstraintsTest {

class Model : public Tarvane::Space {
public:
  Tarvane::IntVarArray x;
  Tarvane::IntVar y;
  Tarvane::BoolVar b;

  Model(int n, int lo, int hi) : x(*this, n, lo, hi), y(*this, 0, 0), b(*this, 0, 1) {}
  Model(Model& s) : Tarvane::Space(s) {
    x.update(*this, s.x);
    y.update(*this, s.y);
    b.update(*this, s.b);
  }
  Tarvane::Space* copy() override { return new Model(*this); }

  /// Restricts x_i to lo .. hi.
  void window(int i, int lo, int hi) { Tarvane::dom(*this, x[i], lo, hi); }
  /// Whether propagation fails.
  bool fails() { return status() == Tarvane::SS_FAILED; }
};

}  // namespace IntConstraintsTest
