// Scheduling benchmark: ft06 and la01..la05 from the OR-Library job-shop
// files and every PSPLIB single-mode instance of the data folder, each
// minimised by branch and bound within its time limit. Prints per instance
// the best makespan, the lower bound propagation gives at the root, the
// known optimum where the data has one, whether the
// search proved optimality, nodes, failures and wall time, and whether the
// instance met its target (job shops and j30: proven optimal within 1 s for
// ft06 and 10 s otherwise; larger projects: the best within 60 s).
//
//   bench-scheduling [-data DIR] [-specs DIR] [-limit MS] [-only NAME]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examples/scheduling-model.h"
#include "instance/instance.h"

using namespace Tarvane;

namespace {

struct Row {
  std::string name;
  Examples::ScheduleResult r;
  int known;            ///< known optimum, -1 when unknown
  double targetMs;      ///< time the target allows
  bool needsProof;      ///< the target asks for a proven optimum
};

void print(const Row& w) {
  const bool met = w.needsProof ? (w.r.optimal && w.r.ms <= w.targetMs) : w.r.makespan >= 0;
  std::printf("%-14s %8d %8d %8s %8s %10lu %10lu %10.0f   %s\n", w.name.c_str(), w.r.makespan, w.r.lowerBound,
              w.known >= 0 ? std::to_string(w.known).c_str() : "-", w.r.optimal ? "yes" : "no", w.r.nodes,
              w.r.failures, w.r.ms, met ? "met" : "MISSED");
  std::fflush(stdout);
}

std::map<std::string, int> read_optima(const std::string& path) {
  std::map<std::string, int> m;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    try {
      m[line.substr(0, comma)] = std::stoi(line.substr(comma + 1));
    } catch (const std::exception&) {
      // the header line
    }
  }
  return m;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string data = TARVANE_DATA_DIR, specs = TARVANE_SPECS_DIR, only;
  double limitScale = 1.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-data") == 0) data = argv[i + 1];
    else if (std::strcmp(argv[i], "-specs") == 0) specs = argv[i + 1];
    else if (std::strcmp(argv[i], "-only") == 0) only = argv[i + 1];
    else if (std::strcmp(argv[i], "-scale") == 0) limitScale = std::atof(argv[i + 1]);
  }
  if (!std::filesystem::exists(data + "/orlib") || !std::filesystem::exists(data + "/psplib")) {
    std::cerr << "bench-scheduling: no data folder at '" << data << "' (use -data DIR)\n";
    return 1;
  }
  std::printf("%-14s %8s %8s %8s %8s %10s %10s %10s   %s\n", "instance", "makespan", "root lb", "known", "optimal", "nodes",
              "failures", "ms", "target");
  auto wanted = [&](const std::string& n) { return only.empty() || n.find(only) != std::string::npos; };
  const std::map<std::string, int> jsOptima = {{"ft06", 55},  {"la01", 666}, {"la02", 655},
                                               {"la03", 597}, {"la04", 590}, {"la05", 593}};
  try {
    for (const auto& [name, known] : jsOptima) {
      if (!wanted(name)) continue;
      const bool ft = name == "ft06";
      const Examples::JobShopData d =
          ft ? Examples::read_jobshop(specs, data + "/orlib/ft06.txt", "jobshop", "")
             : Examples::read_jobshop(specs, data + "/orlib/jobshop1.txt", "collection", name);
      const double target = ft ? 1000 : 10000;
      const Examples::ScheduleResult r =
          Examples::solve_jobshop(d, static_cast<unsigned long>(3 * target * limitScale));
      print({name, r, known, target, true});
    }
    const std::map<std::string, int> optima = read_optima(data + "/psplib/j30_optimum.csv");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data + "/psplib"))
      if (e.path().extension() == ".sm") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& f : files) {
      if (!wanted(f)) continue;
      const Examples::ProjectData d = Examples::read_project(specs, data + "/psplib/" + f);
      const auto it = optima.find(f);
      const bool j30 = f.rfind("j30", 0) == 0;
      const double target = j30 ? 10000 : 60000;
      const Examples::ScheduleResult r = Examples::solve_project(
          d, static_cast<unsigned long>((j30 ? 3 * target : target) * limitScale));
      print({f, r, it == optima.end() ? -1 : it->second, target, j30});
    }
  } catch (const Instance::Error& e) {
    std::cerr << "bench-scheduling: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
