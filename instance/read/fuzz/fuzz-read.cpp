// Fuzz target: fixed reader specs over fuzzed input. The first byte picks the
// spec, the rest is the input. A read must either succeed or throw Error;
// anything else (a crash, another exception, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "instance/instance.h"

using namespace Tarvane::Instance;

namespace {

const char* const specs[] = {
    // Header lines, sections, layouts and coordinates.
    "stop \"EOF\"\n"
    "sections {\n"
    "  \"NAME : {name:rest}\"\n"
    "  \"DIMENSION : {n:int}\"\n"
    "  \"FORMAT : {format:word}\" optional\n"
    "  \"WEIGHTS\" optional { w[n][n]: num layout format }\n"
    "  \"COORDS\" optional { repeat n { index 1\n x: num\n y: num } }\n"
    "}\n",
    // Records, checks over records, comprehensions and ragged rows.
    "comment \"#\"\n"
    "n: 0..100\n"
    "repeat n as items { each item\n k: int\n row[k]: int offset -1\n list tail: word until \";\" }\n"
    "check item.k >= 0 && all(v in row: v >= -1) \"bad row\"\n"
    "let total = sum(x in items: x.k) + max(k, 0) - min(k, 0)\n"
    "if total > 3 { extra: num } else { let none = 0 }\n",
    // Several instances, selected by name, with failures recorded per instance.
    "instances {\n"
    "  line \"instance {name:word}\"\n"
    "  jobs: 1..20\n"
    "  machines: 1..20\n"
    "  repeat jobs { repeat machines { m: 0..<machines\n d: int } }\n"
    "  check distinct(m[0]) \"machines repeat\"\n"
    "}\n",
    // Alphabet grids, lists until end of line, terminated repeats.
    "tokens \",;\"\n"
    "r: 0..30\n"
    "c: 0..30\n"
    "g[r][c]: alphabet \"#.@$\" blank \"_\" strip \"|\" base 2\n"
    "list l: int until eol\n"
    "repeat until \"END\" store how { find \"v {v:int} {w:float}\"\n skip line }\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const Spec compiled[] = {
      Spec::parse(specs[0], "fuzz0"), Spec::parse(specs[1], "fuzz1"),
      Spec::parse(specs[2], "fuzz2"), Spec::parse(specs[3], "fuzz3"),
  };
  const Spec& spec = compiled[data[0] % 4];
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  Params params;
  if (data[0] & 4) params.set("instance", (data[0] & 8) ? "2" : "b");
  try {
    if (data[0] & 16)
      spec.catalog_text(input, "input", Params());
    else
      spec.read_text(input, "input", (data[0] % 4 == 2) ? params : Params());
  } catch (const Error&) {
  }
  return 0;
}
