// A distributed count in which one rank dies (SIGKILL) or freezes (SIGSTOP)
// in the middle of its search, for fault.sh. The count (of 16 queens) is far
// too long to finish first, so the job may only end through the fault.
//
//   mpirun -np K mpi-fault kill|freeze RANK
#include <csignal>
#include <cstring>
#include <iostream>

#include "examples/models.h"
#include "search/mpi/mpi.h"

using namespace Tarvane;
namespace Mpi = Tarvane::Search::Mpi;

namespace {

/// Sends the signal to its own process once the rank has explored a few
/// thousand nodes: by then every rank is in the middle of its work.
class Fault : public Search::Stop {
public:
  Fault(bool active, int sig) : active_(active), sig_(sig) {}
  bool stop(const Search::Statistics& s, const Search::Options&) override {
    if (active_ && s.node > 3000) std::raise(sig_);
    return false;
  }

private:
  bool active_;
  int sig_;
};

}  // namespace

int main(int argc, char** argv) {
  Mpi::Environment env(argc, argv);
  if (argc != 3 || (std::strcmp(argv[1], "kill") != 0 && std::strcmp(argv[1], "freeze") != 0)) {
    if (env.root()) std::cerr << "usage: mpi-fault kill|freeze RANK\n";
    return 2;
  }
  const int sig = std::strcmp(argv[1], "kill") == 0 ? SIGKILL : SIGSTOP;
  Fault fault(env.rank() == std::atoi(argv[2]), sig);
  Examples::Queens model(16, IPL_VAL);
  Mpi::Options o;
  o.search.stop = &fault;
  o.silence = 2.0;
  try {
    Mpi::Result r = Mpi::count(&model, o);
    if (env.root()) std::cout << "solutions: " << r.solutions << "\n";
  } catch (const Mpi::Failure& f) {
    std::cerr << "mpi-fault: rank " << env.rank() << ": error: " << f.message() << std::endl;
    return 1;
  }
  return 0;
}
