// Bin packing with as many bins as the search decides: the bins are an open
// list of load variables whose length is the number of bins.
//
// The search first fixes the number of bins, smallest first; the list then
// creates that many bins, and its callback posts each new bin's load as the
// weighted sum of the items placed in it. The loads sum to the total size
// (open_linear), which already bounds the number of bins from below by the
// total size over the capacity before any bin exists. Then items are placed,
// largest first, into the first bin that fits; bins are numbered in the order
// items open them and items of equal size fill bins in order, so that no
// packing is searched twice under another numbering. The first solution uses
// the fewest bins.
//
//   binpacking [-spec SPEC] [-instance K|NAME] [-nodes N] [-c_d D] [-print] FILE
//
// FILE is read with the reader spec SPEC (default: the tree's
// specs/binpacking.spec); -instance picks one instance of a collection
// (default: the first).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "examples/number-arg.h"
#include "instance/instance.h"
#include "int/open-constraints.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

/// One instance: item sizes in decreasing order, and the bin capacity.
struct Problem {
  std::string name;
  int capacity = 0;
  int best = 0;
  std::vector<int> size;
};

class BinPacking : public Space {
public:
  IntVarArray bin;      // bin of item i (items largest first)
  OpenIntVarList load;  // one load per bin; the length is the number of bins
  IntVar bins;          // = load.length()

  explicit BinPacking(const Problem& p) : bin(*this, static_cast<int>(p.size.size()), 0, static_cast<int>(p.size.size()) - 1) {
    const int n = bin.size();
    const long long total = std::accumulate(p.size.begin(), p.size.end(), 0LL);
    IntArgs w(n);
    for (int i = 0; i < n; ++i) w[i] = p.size[static_cast<std::size_t>(i)];
    // Bin b, when the list creates it, holds exactly the items placed in it.
    // The callback finds the item variables in the space it is given, so it
    // serves every clone.
    load = OpenIntVarList(
        *this, IntSet(0, p.capacity),
        [w](Space& home, OpenVarList<IntVar> l, int b) {
          auto& s = static_cast<BinPacking&>(home);
          BoolVarArgs in(s.bin.size());
          for (int i = 0; i < s.bin.size(); ++i) {
            in[i] = BoolVar(home, 0, 1);
            rel(home, s.bin[i], IRT_EQ, b, in[i]);
          }
          linear(home, w, in, IRT_EQ, l[b]);
        },
        n);
    bins = load.length();
    open_linear(*this, load, 0, p.capacity, IntVar(*this, static_cast<int>(total), static_cast<int>(total)));
    for (int i = 0; i < n; ++i) rel(*this, bin[i], IRT_LE, bins);
    // Bins are interchangeable: number them in the order in which items
    // open them, so item i goes into a bin used by a larger item or into the
    // next new one (used_i is the highest bin among items 0 .. i).
    rel(*this, bin[0], IRT_EQ, 0);
    IntVar used = bin[0];
    for (int i = 1; i < n; ++i) {
      linear(*this, IntArgs{1, -1}, IntVarArgs{bin[i], used}, IRT_LQ, 1);
      IntVar next(*this, 0, n - 1);
      max(*this, used, bin[i], next);
      used = next;
    }
    // Items of equal size are interchangeable too.
    for (int i = 0; i + 1 < n; ++i)
      if (w[i] == w[i + 1]) rel(*this, bin[i], IRT_LQ, bin[i + 1]);
    branch(*this, bins, INT_VAL_MIN());
    branch(*this, IntVarArgs(bin), INT_VAR_NONE(), INT_VAL_MIN());
  }
  BinPacking(BinPacking& s) : Space(s) {
    bin.update(*this, s.bin);
    load.update(*this, s.load);
    bins.update(*this, s.bins);
  }
  Space* copy() override { return new BinPacking(*this); }
};

void usage(std::ostream& os) {
  os << "usage: binpacking [-spec SPEC] [-instance K|NAME] [-nodes N] [-c_d D] [-print] FILE\n"
        "  FILE            bin-packing collection (count, then name, capacity, items, best, sizes)\n"
        "  -spec SPEC      reader spec for FILE (default " BINPACKING_SPEC ")\n"
        "  -instance K     the instance to solve, by number from 1 or by name (default 1)\n"
        "  -nodes N        give up after N search nodes (default 10000000)\n"
        "  -c_d D          keep a copy of the space every D levels and recompute the\n"
        "                  others (default 1: a copy at every node)\n"
        "  -print          print the items of every bin\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string spec_file = BINPACKING_SPEC, instance, file;
  long nodes = 10000000, copyDistance = 1;
  bool print = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "-spec" || a == "-instance" || a == "-nodes" || a == "-c_d") && i + 1 < argc) {
      const char* v = argv[++i];
      if (a == "-spec") spec_file = v;
      if (a == "-instance") instance = v;
      if (a == "-nodes" && !Examples::numberArg("binpacking", "the node limit", v, 1, 2000000000L, nodes)) return 2;
      if (a == "-c_d" && !Examples::numberArg("binpacking", "the copy distance", v, 1, 1000, copyDistance)) return 2;
    } else if (a == "-print") {
      print = true;
    } else if (a == "-help") {
      usage(std::cout);
      return 0;
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      usage(std::cerr);
      return 2;
    }
  }
  if (file.empty()) {
    usage(std::cerr);
    return 2;
  }

  Problem p;
  try {
    Instance::Spec spec = Instance::Spec::load(spec_file);
    Instance::Params params;
    if (!instance.empty()) params.set("instance", instance);
    Instance::Data d = spec.read(file, params);
    p.name = d.text("name");
    p.capacity = static_cast<int>(d.integer("capacity"));
    p.best = static_cast<int>(d.integer("best"));
    IntArgs sizes = d.ints("size");
    for (int i = 0; i < sizes.size(); ++i) p.size.push_back(sizes[i]);
  } catch (const Instance::Error& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  if (p.size.empty()) {
    std::cout << "instance " << p.name << ": no items, bins: 0\n";
    return 0;
  }
  std::vector<int> order(p.size.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return p.size[a] > p.size[b]; });
  Problem sorted = p;
  for (std::size_t i = 0; i < order.size(); ++i) sorted.size[i] = p.size[static_cast<std::size_t>(order[i])];

  const auto start = std::chrono::steady_clock::now();
  Search::Options o;
  o.c_d = static_cast<unsigned int>(copyDistance);
  o.stop = Search::Stop::node(static_cast<unsigned long>(nodes));
  std::unique_ptr<Search::Stop> stop(o.stop);
  auto* root = new BinPacking(sorted);
  DFS<BinPacking> e(root, o);
  delete root;  // the engine searches a clone
  std::unique_ptr<BinPacking> s(e.next());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const Search::Statistics st = e.statistics();
  std::cout << "instance " << p.name << ": " << p.size.size() << " items, capacity " << p.capacity
            << ", best known " << p.best << '\n';
  if (s == nullptr) {
    std::cout << (e.stopped() ? "stopped at the node limit" : "no packing") << ", nodes: " << st.node
              << ", failures: " << st.fail << ", ms: " << static_cast<long>(ms) << '\n';
    return e.stopped() ? 3 : 1;
  }
  if (print)
    for (int b = 0; b < s->bins.val(); ++b) {
      std::cout << "bin " << b << " (load " << s->load[b].val() << "):";
      for (int i = 0; i < s->bin.size(); ++i)
        if (s->bin[i].val() == b) std::cout << ' ' << sorted.size[static_cast<std::size_t>(i)];
      std::cout << '\n';
    }
  std::cout << "bins: " << s->bins.val() << ", nodes: " << st.node << ", failures: " << st.fail
            << ", ms: " << static_cast<long>(ms) << '\n';
  return 0;
}
