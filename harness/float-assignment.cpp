// The assignments of the float harness: complete enumeration by steps,
// enumeration with a last position filled by the test, and random points;
// and the random fractions and points drawn under upward rounding.
#include <cfenv>
#include <cmath>

#include "harness/float.h"

namespace Test::Float {

UpwardScope::UpwardScope() : mode_(std::fegetround()) { std::fesetround(FE_UPWARD); }
UpwardScope::~UpwardScope() { std::fesetround(mode_); }

// The arithmetic below must happen under the mode the scope sets: the values
// go through volatile locals so that the compiler can neither fold them nor
// move them out of the scope.
double fraction(Generator& rand) {
  UpwardScope up;
  unsigned int t = rand(2147483646u);
  if (t > 2147483645u) t = 2147483645u;
  volatile double num = -static_cast<double>(t);
  volatile double q = num / 2147483646.0;  // rounded upward: -q is t / 2147483646 rounded downward
  return -q;
}

double lower_point(double a, double b, double f) {
  UpwardScope up;
  volatile double va = a, vb = b, vf = f;
  volatile double p = vf * (va - vb);
  volatile double r = p - va;
  return -r;
}

double upper_point(double a, double b, double f) {
  UpwardScope up;
  volatile double va = a, vb = b, vf = f;
  volatile double p = vf * (va - vb);
  volatile double r = vb + p;
  return r;
}

// ---- complete enumeration ----

CpltAssignment::CpltAssignment(int n0, const FloatVal& d0, FloatNum st)
    : Assignment(n0, d0), dsv(new FloatVal[static_cast<std::size_t>(n0)]), step(st) {
  for (int i = 0; i < n; ++i) reset(i);
}

CpltAssignment::~CpltAssignment() { delete[] dsv; }

void CpltAssignment::reset(int i) { dsv[i] = FloatVal(d.min(), std::nextafter(d.min(), d.max())); }

void CpltAssignment::advance(int i) {
  double v = dsv[i].min() + step;
  dsv[i] = FloatVal(v, std::nextafter(v, v + 1));
}

bool CpltAssignment::has_more() const { return d.max() >= dsv[0].min(); }

void CpltAssignment::next(Generator&) {
  for (int i = n - 1;; --i) {
    advance(i);
    if (i == 0 || d.max() > dsv[i].max()) return;
    reset(i);
  }
}

FloatVal CpltAssignment::operator[](int i) const { return dsv[i]; }
void CpltAssignment::set(int i, const FloatVal& v) { dsv[i] = v; }

// ---- extended enumeration ----

ExtAssignment::ExtAssignment(int n0, const FloatVal& d0, FloatNum st, const Test* t, Generator& rand)
    : CpltAssignment(n0, d0, st), test(t) {
  dsv[n - 1] = FloatVal(0.0, 0.0);
  next(rand);
}

void ExtAssignment::next(Generator&) {
  int i = n - 2;
  for (;;) {
    advance(i);
    if (i == 0 || d.max() > dsv[i].max()) {
      if (test->extendAssignment(*this)) return;
      if (i == 0 && dsv[0].max() >= d.max()) return;
      i = n - 2;
      continue;
    }
    reset(i);
    --i;
  }
}

// ---- random points ----

RandomAssignment::RandomAssignment(int n0, const FloatVal& d0, int count, Generator& rand)
    : Assignment(n0, d0), vals(new FloatVal[static_cast<std::size_t>(n0)]), remaining(count) {
  fill(rand);
}

RandomAssignment::~RandomAssignment() { delete[] vals; }

void RandomAssignment::fill(Generator& rand) {
  for (int i = n - 1; i >= 0; --i) {
    double v = lower_point(d.min(), d.max(), fraction(rand));
    vals[i] = FloatVal(v, v);
  }
}

bool RandomAssignment::has_more() const { return remaining > 0; }

void RandomAssignment::next(Generator& rand) {
  fill(rand);
  --remaining;
}

FloatVal RandomAssignment::operator[](int i) const { return vals[i]; }
void RandomAssignment::set(int i, const FloatVal& v) { vals[i] = v; }

std::ostream& operator<<(std::ostream& os, const Assignment& a) {
  os << '{';
  for (int i = 0; i < a.size(); ++i) os << '[' << a[i].min() << ',' << a[i].max() << ']' << (i + 1 < a.size() ? "," : "}");
  return os;
}

}  // namespace Test::Float
