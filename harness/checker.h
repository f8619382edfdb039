// The checks of one block of a harness iteration, shared by the integer, set
// and float harnesses: every check logs its name before evaluating its
// condition (the condition itself may propagate and log), and the first
// failed check writes the failure report with the block, the problem and the
// assignment. Harness-internal; tests never see it.
#pragma once

#include <ostream>

#include "harness/test.h"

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

}  // namespace Test
