// Assignment sources of the integer harness: complete enumeration (an
// odometer over the domain, last position fastest) and random assignments.
#include "harness/int.h"

#include "kernel/support/heap.h"

namespace Test::Int {

using Tarvane::Support::heap_alloc;
using Tarvane::Support::heap_free;

// Provides the integer harness's assignment sources over an IntSet domain. value_at maps an index
// to a domain value across its ranges; for example, in {1..3, 7..8}, k = 4 skips the width 3 and
// gives 8, and an index past the end gives d.max(). The random sources draw such indices, and the
// mixed one fills its last m positions from a second domain. The complete source keeps a (range,
// value) pair per position.
int value_at(const IntSet& d, unsigned int k) {
  for (int r = 0; r < d.ranges(); r++) {
    unsigned int width = static_cast<unsigned int>(d.max(r) - d.min(r)) + 1u;
    if (k < width) return d.min(r) + static_cast<int>(k);
    k -= width;
  }
  return d.max();
}

std::ostream& operator<<(std::ostream& os, const Assignment& a) {
  os << "{";
  for (int i = 0; i < a.size(); i++) os << a[i] << (i + 1 < a.size() ? "," : "}");
  return os;
}

CpltAssignment::CpltAssignment(int n, const IntSet& d) : Assignment(n, d), dsv(heap_alloc<Position>(n)) {
  for (int i = 0; i < n; i++) reset(i);
}

CpltAssignment::~CpltAssignment() { heap_free(dsv); }

// For an empty domain the value is 0 and the range is 0, so has_more() is false.
void CpltAssignment::reset(int i) {
  dsv[i].range = 0;
  dsv[i].value = d.ranges() > 0 ? d.min(0) : 0;
}

bool CpltAssignment::has_more() const { return n > 0 && dsv[0].range < d.ranges(); }

// Steps the last position. When it runs off the last range, it is reset and carries into the
// position before. Position 0 is never reset, so its range reaching d.ranges() ends has_more().
// For example, with d = {1..2}, (1,2) becomes (2,1).
void CpltAssignment::next(Generator&) {
  for (int i = n - 1; i >= 0; i--) {
    Position& p = dsv[i];
    if (p.value < d.max(p.range)) {
      p.value++;
    } else if (++p.range < d.ranges()) {
      p.value = d.min(p.range);
    }
    if (p.range < d.ranges() || i == 0) return;
    reset(i);
  }
}

int CpltAssignment::operator[](int i) const { return dsv[i].value; }

RandomAssignment::RandomAssignment(int n, const IntSet& d, int count, Generator& rand)
    : Assignment(n, d), vals(heap_alloc<int>(n)), left(count) {
  fill(rand);
}

RandomAssignment::~RandomAssignment() { heap_free(vals); }

void RandomAssignment::fill(Generator& rand) {
  for (int i = n - 1; i >= 0; i--) vals[i] = value_at(d, rand(d.size()));
}

bool RandomAssignment::has_more() const { return left > 0; }

void RandomAssignment::next(Generator& rand) {
  fill(rand);
  left--;
}

int RandomAssignment::operator[](int i) const { return vals[i]; }

RandomMixAssignment::RandomMixAssignment(int n0, const IntSet& d0, int n1, const IntSet& d1, int count,
                                         Generator& rand)
    : Assignment(n0 + n1, d0), vals(heap_alloc<int>(n0 + n1)), left(count), m(n1), d2(d1) {
  fill(rand);
}

RandomMixAssignment::~RandomMixAssignment() { heap_free(vals); }

void RandomMixAssignment::fill(Generator& rand) {
  for (int i = n - m - 1; i >= 0; i--) vals[i] = value_at(d, rand(d.size()));
  for (int i = n - 1; i >= n - m; i--) vals[i] = value_at(d2, rand(d2.size()));
}

bool RandomMixAssignment::has_more() const { return left > 0; }

void RandomMixAssignment::next(Generator& rand) {
  fill(rand);
  left--;
}

int RandomMixAssignment::operator[](int i) const { return vals[i]; }

}  // namespace Test::Int
