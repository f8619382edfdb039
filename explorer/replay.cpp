// explorer-replay: grows the search tree of a model with the explorer's node
// store (depth first, or branch and bound for Golomb rulers) up to a node
// limit, lays it out and prints the statistics, the spaces the nodes hold and
// the tree's width and depth; optionally draws the tree into a PNG or PDF
// file, offscreen.
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "examples/models.h"
#include "explorer/grow.h"
#include "explorer/tree-image.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

// The models of the example programs: queens with value propagation and
// Golomb rulers with bounds reasoning on the distances.
using Examples::Golomb;
using Examples::Queens;

// -help prints this to standard output. A bad command line prints it to standard error.
void usage(std::ostream& os) {
  os << "usage: explorer-replay [-model queens|golomb] [-n N] [-nodes LIMIT] [-c_d D] [-a_d D]\n"
        "                       [-labels] [-hide-failed] [-draw FILE]\n"
        "  -model M      queens (depth first, default) or golomb (branch and bound)\n"
        "  -n N          board size or number of marks (default 8 for queens, 6 for golomb)\n"
        "  -nodes LIMIT  expand at most LIMIT nodes (default: the whole tree)\n"
        "  -c_d D        commit distance (default 8, -1: off)\n"
        "  -a_d D        adaptive distance (default 2, -1: off)\n"
        "  -labels       label every branch with the brancher's text\n"
        "  -hide-failed  hide the failed subtrees before drawing\n"
        "  -draw FILE    draw the laid-out tree into FILE (.png or .pdf)\n"
        "  -help         print this text\n";
}

// Accepts only text that is entirely one base-10 number in [lo, hi], and stores it into value.
// Empty text, trailing characters such as "12x" and out-of-range numbers are reported on standard
// error and leave value unchanged. Overflow from strtol gives LONG_MAX, which is above every hi
// used here.
bool number_arg(const char* what, const char* text, long lo, long hi, long& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) {
    std::cerr << "explorer-replay: " << what << " must be a number from " << lo << " to " << hi << ", found '"
              << text << "'\n";
    return false;
  }
  value = v;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string model = "queens", draw;
  // n and limit stay -1 when not given. n then gets its default from the model. The usage text
  // gives a limit of -1 as the whole tree. c_d and a_d accept -1 (off).
  long n = -1, limit = -1, c_d = 8, a_d = 2;
  bool hideFailed = false, labels = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that takes a value matches only when another argument follows. A trailing "-n"
    // falls through to the unknown-or-incomplete branch and exits with 2.
    bool more = i + 1 < argc;
    if (a == "-help" || a == "--help") {
      usage(std::cout);
      return 0;
    } else if (a == "-model" && more) {
      model = argv[++i];
      if (model != "queens" && model != "golomb") {
        std::cerr << "explorer-replay: unknown model '" << model << "'\n";
        return 2;
      }
    } else if (a == "-n" && more) {
      if (!number_arg("N", argv[++i], 1, 1000, n)) return 2;
    } else if (a == "-nodes" && more) {
      if (!number_arg("the node limit", argv[++i], 1, 2000000000, limit)) return 2;
    } else if (a == "-c_d" && more) {
      if (!number_arg("the commit distance", argv[++i], -1, 1000000, c_d)) return 2;
    } else if (a == "-a_d" && more) {
      if (!number_arg("the adaptive distance", argv[++i], -1, 1000000, a_d)) return 2;
    } else if (a == "-draw" && more) {
      draw = argv[++i];
    } else if (a == "-hide-failed") {
      hideFailed = true;
    } else if (a == "-labels") {
      labels = true;
    } else {
      std::cerr << "explorer-replay: unknown or incomplete option '" << a << "'\n";
      usage(std::cerr);
      return 2;
    }
  }
  // The golomb model alone runs branch and bound. Its default is 6 marks and its limit is 30,
  // while queens defaults to 8 and may go up to 1000.
  bool bab = model == "golomb";
  if (n < 0) n = bab ? 6 : 8;
  if (bab && n > 30) {
    std::cerr << "explorer-replay: golomb needs at most 30 marks, found '" << n << "'\n";
    return 2;
  }

  // Labels and image output need a GUI application; no window is shown.
  std::vector<char*> qargs{argv[0], const_cast<char*>("-platform"), const_cast<char*>("offscreen")};
  // Qt sees only the program name and the offscreen platform, never the user's options. argc is
  // passed to Qt by reference and qargs supplies argv, so both must outlive app; declaring them
  // before it ensures that.
  int qargc = static_cast<int>(qargs.size());
  QGuiApplication app(qargc, qargs.data());

  try {
    // The allocator runs in branch-and-bound mode only for golomb. When it is destroyed at the end
    // of the try block, it disposes every node made.
    Sylvo::NodeAllocator na(bab);
    Space* root = bab ? static_cast<Space*>(new Golomb(static_cast<int>(n), IPL_BND)) : new Queens(static_cast<int>(n), IPL_VAL);
    // The root is the first node allocated, so its index is 0.
    int rootIndex = na.allocate(root);
    Sylvo::VisualNode* r = na[rootIndex];
    // best is handed on only in branch-and-bound mode; every other call gets nullptr.
    Sylvo::BestNode best;
    Sylvo::Statistics stats;
    long expanded = Sylvo::grow_depth_first(na, r, bab ? &best : nullptr, stats, static_cast<int>(c_d),
                                            static_cast<int>(a_d), limit);
    if (labels) r->labelBranches(na, bab ? &best : nullptr, static_cast<int>(c_d), static_cast<int>(a_d));
    if (hideFailed) r->hideFailed(na);
    r->layout(na);
    Sylvo::SpaceCensus census = Sylvo::space_census(na);
    const Sylvo::BoundingBox& bb = r->getBoundingBox();
    std::cout << "model " << model << " " << n << (bab ? " (branch and bound)" : " (depth first)") << "\n";
    // na.size() counts every node made, including children created but never expanded.
    std::cout << "expanded " << expanded << " of " << na.size() << " nodes"
              << (r->isOpen() ? " (tree not complete)" : "") << "\n";
    std::cout << "solutions " << stats.solutions << "\nfailures " << stats.failures << "\nchoices " << stats.choices
              << "\nundetermined " << stats.undetermined << "\nmaximum depth " << stats.maxDepth
              << "\npropagations " << stats.propagate << "\n";
    // best.s stays null when no solution was found. The best length is the value of the last mark.
    if (bab && best.s != nullptr) {
      const auto* g = static_cast<const Golomb*>(best.s->getSpace());
      if (g != nullptr) std::cout << "best length " << g->m[g->m.size() - 1].val() << "\n";
    }
    std::cout << "stored clones " << census.storedClones << "\nworking spaces " << census.workingSpaces
              << " (in solutions " << census.inSolutions << ")\n";
    // Width is the span of the root's bounding box in tree units. Depth is the number of levels in
    // the root's shape.
    std::cout << "width " << (bb.right - bb.left) << "\ndepth " << r->getShape()->depth() << "\n";
    if (!draw.empty()) {
      std::string error;
      if (!Sylvo::draw_tree_file(r, na, bab ? &best : nullptr, draw, error)) {
        std::cerr << "explorer-replay: " << error << "\n";
        return 1;
      }
      std::cout << "drawn into " << draw << "\n";
    }
  } catch (const Exception& e) {
    std::cerr << "explorer-replay: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
