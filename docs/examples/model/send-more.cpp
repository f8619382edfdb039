// SEND + MORE = MONEY: give each letter a different digit so that the sum is
// right; S and M, which start a number, are not 0.
#include <iostream>

#include "kernel/kernel.h"

using namespace Tarvane;

class SendMore : public Space {
public:
  IntVarArray letters;  // S E N D M O R Y

  SendMore() : letters(*this, 8, 0, 9) {
    IntVar s = letters[0], e = letters[1], n = letters[2], d = letters[3];
    IntVar m = letters[4], o = letters[5], r = letters[6], y = letters[7];
    rel(*this, s, IRT_NQ, 0);
    rel(*this, m, IRT_NQ, 0);
    distinct(*this, letters);
    //        1000*S + 100*E + 10*N + D
    //      + 1000*M + 100*O + 10*R + E
    //  = 10000*M + 1000*O + 100*N + 10*E + Y
    linear(*this, IntArgs({1000, 91, -90, 1, -9000, -900, 10, -1}), IntVarArgs({s, e, n, d, m, o, r, y}), IRT_EQ, 0);
    branch(*this, letters, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
  }
  // Cloning: the copy constructor updates every variable the model keeps.
  SendMore(SendMore& s) : Space(s) { letters.update(*this, s.letters); }
  Space* copy() override { return new SendMore(*this); }
};

int main() {
  SendMore* model = new SendMore;
  DFS<SendMore> search(model);
  delete model;  // the engine searches a clone of it
  int solutions = 0;
  while (SendMore* s = search.next()) {
    std::cout << "S E N D M O R Y = " << s->letters << '\n';
    ++solutions;
    delete s;
  }
  std::cout << solutions << " solution" << (solutions == 1 ? "" : "s") << '\n';
  return 0;
}
