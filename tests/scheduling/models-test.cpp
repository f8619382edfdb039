// The job-shop and project models (their branchings included) against brute
// force on small random instances: branch and bound must reach the optimum
// and prove it. Then the real instances of the data folder, read with the
// ready specs: their known optima (skipped when the data is absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "examples/scheduling-model.h"

namespace {

using namespace Tarvane::Examples;

// Optimal job-shop makespan: every combination of machine orders, each
// scheduled as early as its precedences allow (cyclic combinations skipped).
int brute_jobshop(const JobShopData& d) {
  // Each job has one operation per machine, numbered j * ops + k; with 3 jobs on 2 machines, job
  // 1's second operation is 3.
  const int ops = d.machines, n = d.jobs * ops;
  // onMachine[m] collects the operations that d.machine sends to machine m.
  std::vector<std::vector<int>> onMachine(static_cast<std::size_t>(d.machines));
  for (int j = 0; j < d.jobs; ++j)
    for (int k = 0; k < ops; ++k)
      onMachine[static_cast<std::size_t>(d.machine[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)])]
          .push_back(j * ops + k);
  // Decodes an operation back to its job o / ops and its step o % ops.
  auto dur = [&](int o) { return d.duration[static_cast<std::size_t>(o / ops)][static_cast<std::size_t>(o % ops)]; };
  int best = -1;
  // Fixes an order for machine m by permuting its list in place and recursing; once every machine
  // has an order, the combination is evaluated.
  std::function<void(std::size_t)> rec = [&](std::size_t m) {
    if (m == onMachine.size()) {
      // Longest paths by repeated relaxation; more than n rounds = a cycle.
      std::vector<int> s(static_cast<std::size_t>(n), 0);
      // Up to n + 1 rounds of relaxation; an acyclic graph settles within n, so still moving after
      // that means a cycle and the combination is dropped.
      for (int round = 0; round <= n; ++round) {
        bool moved = false;
        auto push = [&](int a, int b) {
          if (s[static_cast<std::size_t>(a)] + dur(a) > s[static_cast<std::size_t>(b)]) {
            s[static_cast<std::size_t>(b)] = s[static_cast<std::size_t>(a)] + dur(a);
            moved = true;
          }
        };
        // Job order: each operation precedes the next one of its job unless it is the job's last
        // (o % ops + 1 == ops).
        for (int o = 0; o < n; ++o)
          if (o % ops + 1 < ops) push(o, o + 1);
        // Machine order: consecutive operations in the chosen permutation.
        for (const auto& seq : onMachine)
          for (std::size_t x = 0; x + 1 < seq.size(); ++x) push(seq[x], seq[x + 1]);
        // A round with no change leaves s at the earliest starts, so the latest end is this
        // combination's makespan.
        if (!moved) {
          int mk = 0;
          for (int o = 0; o < n; ++o) mk = std::max(mk, s[static_cast<std::size_t>(o)] + dur(o));
          if (best < 0 || mk < best) best = mk;
          return;
        }
      }
      // Reached only when relaxation never settled, i.e. the orders form a cycle.
      return;
    }
    std::vector<int>& seq = onMachine[m];
    // Sorting first lets next_permutation visit every order once; three operations give six
    // orders, so 3 jobs on 3 machines try 6^3 = 216 combinations.
    std::sort(seq.begin(), seq.end());
    do rec(m + 1);
    while (std::next_permutation(seq.begin(), seq.end()));
  };
  rec(0);
  return best;
}

// Optimal project makespan by enumerating all start times up to the sum of
// the durations.
int brute_project(const ProjectData& d) {
  const std::size_t n = d.duration.size();
  // Starts are bounded so every activity ends by the sum of the durations; durations 1, 2, 1, 2
  // give a horizon of 6.
  int horizon = 0;
  for (int p : d.duration) horizon += p;
  std::vector<int> s(n);
  int best = -1;
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == n) {
      // Each successor b must start no earlier than a ends.
      for (std::size_t a = 0; a < n; ++a)
        for (int b : d.successors[a])
          if (s[a] + d.duration[a] > s[static_cast<std::size_t>(b)]) return;
      // Loads on each resource are checked at every unit time before the horizon; any overload
      // rejects the assignment.
      for (int t = 0; t < horizon; ++t)
        for (std::size_t r = 0; r < d.capacity.size(); ++r) {
          int load = 0;
          for (std::size_t a = 0; a < n; ++a)
            if (s[a] <= t && t < s[a] + d.duration[a]) load += d.request[a][r];
          if (load > d.capacity[r]) return;
        }
      int mk = 0;
      for (std::size_t a = 0; a < n; ++a) mk = std::max(mk, s[a] + d.duration[a]);
      if (best < 0 || mk < best) best = mk;
      return;
    }
    for (s[i] = 0; s[i] + d.duration[i] <= horizon; ++s[i]) rec(i + 1);
  };
  rec(0);
  return best;
}

// Seeded so runs repeat: 3 jobs on 2 or 3 machines alternately, durations 1..4, each job visiting
// its machines in shuffled order, every machine once, as brute_jobshop needs.
TEST(SchedulingModels, JobShopBranchAndBoundReachesAndProvesTheOptimum) {
  std::mt19937 g(5);
  for (int round = 0; round < 25; ++round) {
    JobShopData d;
    d.jobs = 3;
    d.machines = 2 + round % 2;
    for (int j = 0; j < d.jobs; ++j) {
      std::vector<int> order(static_cast<std::size_t>(d.machines));
      for (int m = 0; m < d.machines; ++m) order[static_cast<std::size_t>(m)] = m;
      std::shuffle(order.begin(), order.end(), g);
      d.machine.push_back(order);
      std::vector<int> p;
      for (int m = 0; m < d.machines; ++m) p.push_back(1 + static_cast<int>(g() % 4));
      d.duration.push_back(p);
    }
    // Limit 0, which the command line uses as its default for no limit.
    const ScheduleResult r = solve_jobshop(d, 0);
    EXPECT_TRUE(r.optimal) << "round " << round;
    EXPECT_EQ(r.makespan, brute_jobshop(d)) << "round " << round;
  }
}

// Requests of 0..2 and 1..3 each fit capacities 2 and 3 alone, and successors only point to higher
// indices, so running the activities one after another is feasible and brute_project always finds
// a makespan.
TEST(SchedulingModels, ProjectBranchAndBoundReachesAndProvesTheOptimum) {
  std::mt19937 g(9);
  for (int round = 0; round < 25; ++round) {
    ProjectData d;
    const int n = 4 + round % 2;
    d.capacity = {2, 3};
    for (int i = 0; i < n; ++i) {
      d.duration.push_back(1 + static_cast<int>(g() % 2));
      d.request.push_back({static_cast<int>(g() % 3), 1 + static_cast<int>(g() % 3)});
      std::vector<int> succ;
      for (int j = i + 1; j < n; ++j)
        if (g() % 4 == 0) succ.push_back(j);
      d.successors.push_back(succ);
    }
    const ScheduleResult r = solve_project(d, 0);
    EXPECT_TRUE(r.optimal) << "round " << round;
    EXPECT_EQ(r.makespan, brute_project(d)) << "round " << round;
  }
}

const std::string data = TARVANE_DATA_DIR;
const std::string specs = TARVANE_SPECS_DIR;

TEST(SchedulingModels, RealJobShopsReachTheirKnownOptima) {
  if (!std::filesystem::exists(data + "/orlib/jobshop1.txt")) GTEST_SKIP() << "no OR-Library data";
  // ft06 alone and la01 from the collection file: optima 55 and 666 as
  // published with the instances.
  const ScheduleResult ft06 = solve_jobshop(read_jobshop(specs, data + "/orlib/ft06.txt", "", ""), 60000);
  EXPECT_TRUE(ft06.optimal);
  EXPECT_EQ(ft06.makespan, 55);
  // la01 is picked by name out of the collection file.
  const JobShopData la01 = read_jobshop(specs, data + "/orlib/jobshop1.txt", "", "la01");
  EXPECT_EQ(la01.jobs, 10);
  const ScheduleResult r = solve_jobshop(la01, 60000);
  EXPECT_TRUE(r.optimal);
  EXPECT_EQ(r.makespan, 666);
}

TEST(SchedulingModels, TaillardFilesGiveEveryJobEachMachineOnce) {
  if (!std::filesystem::exists(data + "/orlib/tai15_15_jssp.txt")) GTEST_SKIP() << "no Taillard data";
  // Instance "2" of the Taillard file; sorting each job's machine row must give 0..machines - 1,
  // i.e. every machine once.
  const JobShopData d = read_jobshop(specs, data + "/orlib/tai15_15_jssp.txt", "", "2");
  ASSERT_EQ(d.jobs, 15);
  for (const auto& row : d.machine) {
    std::vector<int> m = row;
    std::sort(m.begin(), m.end());
    for (int k = 0; k < d.machines; ++k) EXPECT_EQ(m[static_cast<std::size_t>(k)], k);
  }
}

TEST(SchedulingModels, J30ProjectsReachTheOptimaOfTheirTable) {
  const std::string csv = data + "/psplib/j30_optimum.csv";
  if (!std::filesystem::exists(csv)) GTEST_SKIP() << "no PSPLIB data";
  std::ifstream in(csv);
  std::string line;
  int checked = 0;
  // Lines read as file,optimum; lines without a comma or naming an absent file are skipped, and
  // checked > 0 makes sure some instance ran.
  while (std::getline(in, line)) {
    const std::size_t comma = line.find(',');
    const std::string file = line.substr(0, comma);
    if (comma == std::string::npos || !std::filesystem::exists(data + "/psplib/" + file)) continue;
    const ScheduleResult r = solve_project(read_project(specs, data + "/psplib/" + file), 60000);
    EXPECT_TRUE(r.optimal) << file;
    EXPECT_EQ(r.makespan, std::stoi(line.substr(comma + 1))) << file;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(SchedulingModels, BadInputIsReportedNotSolved) {
  const std::string bad = std::filesystem::temp_directory_path() / "scheduling-models-bad.sm";
  {
    // The inner block closes the stream so the file is complete before it is read.
    std::ofstream out(bad);
    out << "jobs (incl. supersource/sink ):  x\n";
  }
  // Both readers must throw on this file rather than return data.
  EXPECT_ANY_THROW(read_project(specs, bad));
  EXPECT_ANY_THROW(read_jobshop(specs, bad, "nonsense", ""));
  std::filesystem::remove(bad);
}

}  // namespace
