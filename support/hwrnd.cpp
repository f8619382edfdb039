// Seed drawn from the random device through a plain input file stream.
#include "support/hwrnd.h"

#include <fstream>

namespace Tarvane::Support {

namespace Detail {

unsigned int read_seed(const char* path) {
  // The result starts defined so that a failed open or a short read can never
  // hand out bytes nobody wrote.
  unsigned int value = 0;
  std::ifstream in(path, std::ios::in);
  if (!in.is_open()) return 0;
  in.read(reinterpret_cast<char*>(&value), sizeof value);
  // A partial value would be a weak seed that looks random; treat it as none.
  if (in.gcount() != static_cast<std::streamsize>(sizeof value)) return 0;
  return value;
}

}  // namespace Detail

unsigned int hwrnd() { return Detail::read_seed("/dev/random"); }

}  // namespace Tarvane::Support
