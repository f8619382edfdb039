// Filtering rules of the resource constraints on plain task bounds. They work
// on copies of the bounds so that they can be tested on their own and shared
// by the fixed- and variable-duration propagators; every rule only tightens
// bounds and returns false when it proves that no schedule exists.
//
// A task runs in [start, start + p). Unary tasks carry est, lct and p (the
// smallest duration); tasks of duration 0 are left out by the callers, since
// they occupy no time. Cumulative tasks carry in addition lst and ect (the
// bounds of their compulsory part [lst, ect), which with variable durations
// is not always [lct - p, est + p)) and the height h.
#pragma once

#include <vector>

namespace Tarvane::Int::Scheduling {

struct UnaryTask {
  long long est, lct, p;
};

struct CumTask {
  long long est, lst, ect, lct, p, h;
};

/// Mirrors the time axis (t -> -t): rules that raise earliest starts then
/// lower latest completions.
void mirror(std::vector<UnaryTask>& t);
void mirror(std::vector<CumTask>& t);

/// Overload checking: false when some set of tasks cannot fit between its
/// smallest est and largest lct.
bool unary_overload(const std::vector<UnaryTask>& t);
/// Detectable precedences: j precedes i when est_i + p_i > lct_j - p_j;
/// est_i rises to the earliest completion of i's detectable predecessors.
bool unary_detectable(std::vector<UnaryTask>& t);
/// Not-last: when the tasks of a set Omega (i not in it) end after
/// lct_i - p_i however they are placed, i cannot be last and ends by the
/// latest start of Omega. Lowers lct.
bool unary_not_last(std::vector<UnaryTask>& t);
/// Edge finding: when Omega and i cannot all end by lct_Omega, i ends after
/// all of Omega; est_i rises to the earliest completion of Omega. Includes
/// overload checking.
bool unary_edge_finding(std::vector<UnaryTask>& t);

/// Time-tabling on the compulsory parts against capacity c: fails when the
/// profile exceeds c, and moves each est past the profile segments it
/// cannot share. maxHeight receives the profile's largest height (0 when
/// there is no compulsory part).
bool cumulative_timetable(std::vector<CumTask>& t, long long c, long long& maxHeight);
/// Energetic overload checking on the left cuts of Theta (sets of tasks
/// with lct at most a bound): false when energy exceeds c times the span.
bool cumulative_overload(const std::vector<CumTask>& t, long long c);
/// Edge finding: detects Omega << i (i ends after all of Omega) on the
/// Theta-Lambda energy tree and raises est_i by the rest energy of the left
/// cuts of Omega. Includes overload checking.
bool cumulative_edge_finding(std::vector<CumTask>& t, long long c);

}  // namespace Tarvane::Int::Scheduling
