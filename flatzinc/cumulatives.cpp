// The posting of cumulative resource constraints (fzn_cumulative,
// fzn_cumulatives, tarvane_cumulatives): the arguments are converted and
// handed to the kernel's choice among cumulatives, cumulative, unary and the
// time-indexed decomposition (kernel/int/scheduling/choice.h), which picks
// the strongest constraint the domains fixed at posting time allow.
//
// Argument shapes:
//   single resource  (S, P, H, B)                    4 arguments
//   several machines (S, P, U, M, Q, atMost)         6 arguments, E = S + P created
//                    (S, P, E, U, M, Q, atMost)      7 arguments
#include "flatzinc/registry.h"
#include "flatzinc/space.h"
#include "kernel/int/scheduling/choice.h"

namespace Tarvane::FlatZinc::RegistryDetail {

void post_cumulatives(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann) {
  const int n = ce.size();
  if (n == 4) {
    IntVarArgs start = s.arg2intvarargs(ce[0]);
    IntVarArgs dur = s.arg2intvarargs(ce[1]);
    IntVarArgs height = s.arg2intvarargs(ce[2]);
    IntVar cap = s.arg2IntVar(ce[3]);
    if (start.size() != dur.size() || start.size() != height.size())
      throw Error("Registry", "'" + ce.id + "': start times, durations and heights differ in length");
    post_cumulative_choice(s, start, dur, height, cap, ann2ipl(ann));
    return;
  }
  if (n != 6 && n != 7)
    throw Error("Registry", "'" + ce.id + "' needs 4, 6 or 7 arguments, found " + std::to_string(n));
  const int e = n == 7 ? 1 : 0;
  IntVarArgs start = s.arg2intvarargs(ce[0]);
  IntVarArgs dur = s.arg2intvarargs(ce[1]);
  IntVarArgs end = e ? s.arg2intvarargs(ce[2]) : IntVarArgs();
  IntVarArgs use = s.arg2intvarargs(ce[2 + e]);
  IntVarArgs machine = s.arg2intvarargs(ce[3 + e]);
  IntArgs cap = s.arg2intargs(ce[4 + e]);
  bool atMost = ce[5 + e]->getBool();
  int k = start.size();
  if (dur.size() != k || use.size() != k || machine.size() != k || (e && end.size() != k))
    throw Error("Registry", "'" + ce.id + "': the task arrays differ in length");
  post_cumulatives_choice(s, start, dur, end, use, machine, cap, atMost, ann2ipl(ann));
}

}  // namespace Tarvane::FlatZinc::RegistryDetail
