// The checks of one block of a harness iteration, shared by the integer, set
// and float harnesses: every check logs its name before evaluating its
// condition (the condition itself may propagate and log), and the first
// failed check writes the failure report with the block, the problem and the
// assignment. Harness-internal; tests never see it.
#pragma once

#include <ostream>

#include "harness/test.h"
#include "kernel/kernel.h"

namespace Test {

template <class Assignment>
class BlockChecker {
public:
  /// Starts the block's log; with clear false the log of the block before
  /// is kept (a block that continues another one).
  BlockChecker(const Assignment& a, const char* block, bool clear = true) : a_(a), block_(block) {
    if (opt.log && clear) {
      olog.str("");
      olog.clear();
      olog << ind(2) << "Testing: " << block << std::endl;
    }
  }
  /// Reports a failed check; always false.
  bool fail(const char* problem) const {
    if (opt.log) {
      olog << "FAILURE" << std::endl
           << ind(1) << "Test:       " << block_ << std::endl
           << ind(1) << "Problem:    " << problem << std::endl;
      if (a_.has_more()) olog << ind(1) << "Assignment: " << a_ << std::endl;
    }
    return false;
  }
  /// Passes when problem() is false.
  template <class F>
  bool check(const char* name, F problem) const {
    if (opt.log) olog << ind(3) << "Check: " << name << std::endl;
    return problem() ? fail(name) : true;
  }

private:
  const Assignment& a_;
  const char* block_;
};

/// What the control variable of a reified posting must show after
/// propagation, for a solution (sol) or a non-solution, in each mode.
template <class Assignment>
bool control_checks(const BlockChecker<Assignment>& c, const Tarvane::Reify& control, bool sol) {
  Tarvane::BoolVar b = control.var();
  auto unassigned = [&] { return !b.assigned(); };
  auto assigned = [&] { return b.assigned(); };
  auto zero = [&] { return b.assigned() && b.val() == 0; };
  auto one = [&] { return b.assigned() && b.val() == 1; };
  switch (control.mode()) {
    case Tarvane::RM_EQV:
      return c.check("Control variable unassigned", unassigned) &&
             (sol ? c.check("Zero on solution", zero) : c.check("One on non-solution", one));
    case Tarvane::RM_IMP:
      return sol ? c.check("Control variable assigned", assigned)
                 : c.check("Control variable unassigned", unassigned) && c.check("One on non-solution", one);
    case Tarvane::RM_PMI:
      return sol ? c.check("Control variable unassigned", unassigned) && c.check("Zero on solution", zero)
                 : c.check("Control variable assigned", assigned);
  }
  return true;
}

}  // namespace Test
