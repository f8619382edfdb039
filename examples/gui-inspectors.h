// Solution inspectors of the example models for the explorer (-gui): the
// queens board and the Golomb ruler, printed to a text output window.
#pragma once

#include <string>

#include "examples/models.h"
#include "explorer/main-window.h"
#include "explorer/text-output.h"

namespace Tarvane::Examples {

/// Prints the board of a queens space: one row per line, "Q" where a queen
/// stands, "." where none can stand any more, "?" where one still may.
class QueensBoard : public Sylvo::Inspector {
public:
  QueensBoard() : out_("Queens board") {}
  void inspect(const Space& s) override {
    const auto& q = static_cast<const Queens&>(s).q;
    out_.init();
    std::ostream& os = out_.getStream();
    for (int row = 0; row < q.size(); ++row) {
      for (int col = 0; col < q.size(); ++col) {
        const IntVar& x = q[col];
        os << (x.assigned() && x.val() == row ? "Q " : x.in(row) ? "? " : ". ");
      }
      os << "\n";
    }
    os << "\n";
  }
  std::string name() override { return "Board"; }
  void finalize() override { out_.finalize(); }

private:
  Sylvo::TextOutput out_;
};

/// Prints the marks of a Golomb ruler and a line drawing of it.
class GolombRuler : public Sylvo::Inspector {
public:
  GolombRuler() : out_("Golomb ruler") {}
  void inspect(const Space& s) override {
    const auto& m = static_cast<const Golomb&>(s).m;
    out_.init();
    std::ostream& os = out_.getStream();
    os << m << "\n";
    if (m[m.size() - 1].assigned()) {
      std::string line(static_cast<std::size_t>(m[m.size() - 1].val()) + 1, '-');
      for (int i = 0; i < m.size(); ++i)
        if (m[i].assigned()) line[static_cast<std::size_t>(m[i].val())] = '|';
      os << line << "\n";
    }
  }
  std::string name() override { return "Ruler"; }
  void finalize() override { out_.finalize(); }

private:
  Sylvo::TextOutput out_;
};

}  // namespace Tarvane::Examples
