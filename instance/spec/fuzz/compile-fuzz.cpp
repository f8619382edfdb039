// libFuzzer target for the spec compiler: any byte string must either
// compile or end in exactly one Error of the form "SOURCE:LINE: MESSAGE".
// Crashes, hangs, sanitizer reports and runaway memory are the findings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "instance/instance.h"
#include "instance/spec/compile.h"
#include "instance/spec/spec-impl.h"

namespace {

bool well_formed(const char* message) {
  static const char prefix[] = "fuzz:";
  if (std::strncmp(message, prefix, sizeof prefix - 1) != 0) return false;
  const char* p = message + sizeof prefix - 1;
  if (*p < '1' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  return p[0] == ':' && p[1] == ' ' && p[2] != '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto spec = Tarvane::Instance::compile_spec(text, "fuzz");
    // Walk what the reading engine walks, so that dangling records show up.
    (void)Tarvane::Instance::collect_entries(spec->statements);
  } catch (const Tarvane::Instance::Error& e) {
    if (!well_formed(e.what())) std::abort();
  }
  return 0;
}
