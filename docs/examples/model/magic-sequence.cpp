// Magic sequences: x[i] is the number of times the value i occurs in x.
// Each count is a sum of Boolean variables, each reified to an equality.
//
//   magic-sequence N
#include <cstdlib>
#include <iostream>

#include "kernel/kernel.h"

using namespace Tarvane;

class MagicSequence : public Space {
public:
  IntVarArray x;
  explicit MagicSequence(int n) : x(*this, n, 0, n - 1) {
    for (int i = 0; i < n; ++i) {
      BoolVarArgs is(n);  // is[j] is 1 exactly when x[j] = i
      for (int j = 0; j < n; ++j) {
        is[j] = BoolVar(*this, 0, 1);
        rel(*this, x[j], IRT_EQ, i, Reify(is[j], RM_EQV));
      }
      linear(*this, is, IRT_EQ, x[i]);
    }
    // Redundant: the counts add up to n, and so do the values weighted by their counts.
    linear(*this, x, IRT_EQ, n);
    IntArgs value(n);
    for (int i = 0; i < n; ++i) value[i] = i;
    linear(*this, value, x, IRT_EQ, n);
    branch(*this, x, INT_VAR_NONE(), INT_VAL_MAX());
  }
  MagicSequence(MagicSequence& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new MagicSequence(*this); }
};

int main(int argc, char** argv) {
  const int n = argc == 2 ? std::atoi(argv[1]) : 0;
  if (n < 1 || n > 1000) {
    std::cerr << "usage: magic-sequence N (N from 1 to 1000)\n";
    return 2;
  }
  MagicSequence* model = new MagicSequence(n);
  DFS<MagicSequence> search(model);
  delete model;  // the engine searches a clone of it
  while (MagicSequence* s = search.next()) {
    std::cout << s->x << '\n';
    delete s;
  }
  return 0;
}
