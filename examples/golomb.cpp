// Golomb rulers: m marks on a ruler, all pairwise distances different, the
// last mark as small as possible. Branch and bound proves optimality.
//
//   golomb M    prints the marks of each better ruler and, last, "length: L"
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "examples/number-arg.h"
#include "kernel/kernel.h"
#include "search/par/parallel.h"

using namespace Tarvane;

namespace {

class Golomb : public Space {
public:
  IntVarArray m;

  explicit Golomb(int n) : m(*this, n, 0, n * n) {
    rel(*this, m[0], IRT_EQ, 0);
    rel(*this, IntVarArgs(m), IRT_LE);
    // Differences d_ij = m_j - m_i; j - i marks apart they span at least
    // the sum 1 + 2 + ... + (j - i).
    IntVarArgs d;
    for (int i = 0; i < n - 1; ++i)
      for (int j = i + 1; j < n; ++j) {
        int k = j - i;
        IntVar dij(*this, k * (k + 1) / 2, n * n);
        linear(*this, IntArgs{1, -1, -1}, IntVarArgs{m[j], m[i], dij}, IRT_EQ, 0);
        d << dij;
      }
    distinct(*this, d, IPL_BND);
    // Mirror symmetry: the first gap is smaller than the last.
    if (n > 2) rel(*this, d[0], IRT_LE, d[d.size() - 1]);
    branch(*this, IntVarArgs(m), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Golomb(Golomb& s) : Space(s) { m.update(*this, s.m); }
  Space* copy() override { return new Golomb(*this); }
  void constrain(const Space& best) override {
    const Golomb& b = static_cast<const Golomb&>(best);
    rel(*this, m[m.size() - 1], IRT_LE, b.m[b.m.size() - 1].val());
  }
};

void usage(std::ostream& os) {
  os << "usage: golomb [-threads K] [-c_d D] M\n"
        "  M           number of marks (2 to 20)\n"
        "  -threads K  search with K worker threads (default 1)\n"
        "  -c_d D      keep a copy of the space every D levels and recompute the\n"
        "              others (default 1: copy at every node, the fastest for\n"
        "              a model this small; larger D holds less memory)\n"
        "  -help       print this text\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  int n = -1;
  unsigned int threads = 1;
  unsigned int copyDistance = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "--help") == 0) {
      usage(std::cout);
      return 0;
    }
    if (std::strcmp(argv[i], "-c_d") == 0 && i + 1 < argc) {
      long d;
      if (!Examples::numberArg("golomb", "copy distance", argv[++i], 1, 1000, d)) return 2;
      copyDistance = static_cast<unsigned int>(d);
      continue;
    }
    if (std::strcmp(argv[i], "-threads") == 0 && i + 1 < argc) {
      long t;
      if (!Examples::numberArg("golomb", "thread count", argv[++i], 1, 256, t)) return 2;
      threads = static_cast<unsigned int>(t);
      continue;
    }
    long v;
    if (!Examples::numberArg("golomb", "number of marks", argv[i], 2, 20, v)) return 2;
    n = static_cast<int>(v);
  }
  if (n < 0) {
    usage(std::cerr);
    return 2;
  }
  Golomb* root = new Golomb(n);
  Search::Options o;
  o.threads = threads;
  o.c_d = copyDistance;
  Search::Engine* e = threads > 1 ? Search::Par::babengine(root, o) : Search::babengine(root, o);
  delete root;
  int length = -1;
  while (Space* s = e->next()) {
    Golomb* g = static_cast<Golomb*>(s);
    std::cout << g->m << "\n";
    length = g->m[n - 1].val();
    delete s;
  }
  Search::Statistics st = e->statistics();
  std::cout << "nodes: " << st.node << "\nfailures: " << st.fail << "\npropagations: " << st.propagate
            << "\nlength: " << length << "\n";
  delete e;
  return 0;
}
