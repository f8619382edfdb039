// Reads a job-shop instance with a reader spec and prints the processing
// times of each job, then the whole data as MiniZinc data.
//
//   read-jobshop SPEC FILE [NAME=VALUE...]
#include <iostream>

#include "instance/instance.h"

using namespace Tarvane::Instance;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: read-jobshop SPEC FILE [NAME=VALUE...]\n";
    return 2;
  }
  try {
    Spec spec = Spec::load(argv[1]);                // compile once
    Params params;
    for (int a = 3; a < argc; ++a) params.set(argv[a]);  // e.g. instance=2
    Data d = spec.read(argv[2], params);            // any number of reads
    int jobs = static_cast<int>(d.integer("jobs"));
    for (int j = 0; j < jobs; ++j) {
      Tarvane::IntArgs times = d.ints("duration", Tarvane::IntArgs({j}));
      std::cout << "job " << j << ": " << times << '\n';
    }
    d.dzn(std::cout);                               // or hand it to MiniZinc
  } catch (const Error& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
