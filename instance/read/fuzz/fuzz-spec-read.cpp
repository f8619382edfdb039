// Fuzz target: a fuzzed spec and a fuzzed input, separated by the first NUL
// byte. Compilation may fail with Error; a compiled spec then reads the input,
// which must either succeed or throw Error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "instance/instance.h"

using namespace Tarvane::Instance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(text, 0, size);
  std::size_t split = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
  std::string specText(text, split);
  std::string input = split < size ? std::string(text + split + 1, size - split - 1) : std::string();
  Spec spec;
  try {
    spec = Spec::parse(specText, "fuzz");
  } catch (const Error&) {
    return 0;
  }
  try {
    spec.read_text(input, "input", Params());
  } catch (const Error&) {
  }
  try {
    spec.catalog_text(input, "input", Params());
  } catch (const Error&) {
  }
  return 0;
}
