// Job-shop and resource-constrained project-scheduling models shared by the
// jobshop and rcpsp programs and the scheduling benchmark: reading an
// instance with a reader spec into plain data, and minimising the makespan
// by branch and bound with unary or cumulative resources and set-times
// branching.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tarvane::Examples {

/// A job shop: every job is a chain of operations, one per machine.
struct JobShopData {
  std::string name;
  int jobs = 0, machines = 0;
  std::vector<std::vector<int>> machine;   ///< [job][op], from 0
  std::vector<std::vector<int>> duration;  ///< [job][op]
};

/// A single-mode project: activities with durations, renewable resource
/// requests and successors (all numbered from 0).
struct ProjectData {
  std::string name;
  std::vector<int> duration;
  std::vector<std::vector<int>> request;     ///< [activity][resource]
  std::vector<std::vector<int>> successors;  ///< [activity]
  std::vector<int> capacity;                 ///< [resource]
};

/// Reads a job shop. format: "jobshop" (one instance), "collection" (the
/// OR-Library collection file; instance is a name or number) or "taillard"
/// (instance is a number, from 1); "" guesses from the file's text. Throws
/// Instance::Error on bad input and std::runtime_error on unknown formats.
JobShopData read_jobshop(const std::string& specDir, const std::string& path, std::string format,
                         const std::string& instance);
/// Reads a project: PSPLIB single-mode files (.sm) or Patterson files (any
/// other name); only renewable resources are kept.
ProjectData read_project(const std::string& specDir, const std::string& path);

struct ScheduleResult {
  int makespan = -1;     ///< best found, -1 when none
  int lowerBound = -1;   ///< smallest makespan left by propagation at the root, -1 when it fails
  bool optimal = false;  ///< search completed: the best is optimal (or none exists)
  unsigned long nodes = 0, failures = 0;
  double ms = 0;
};

/// Minimises the makespan within timeLimitMs (0: none); onSolution is told
/// every improving makespan.
ScheduleResult solve_jobshop(const JobShopData& d, unsigned long timeLimitMs,
                             const std::function<void(int)>& onSolution = nullptr);
ScheduleResult solve_project(const ProjectData& d, unsigned long timeLimitMs,
                             const std::function<void(int)>& onSolution = nullptr);

}  // namespace Tarvane::Examples
