// Fuzz target: FlatZinc text. Parsing must succeed or throw Error; a model
// that parses and is small is also built and searched for a few hundred
// nodes, where posting must succeed or throw Error (or a kernel Exception
// for arguments beyond its limits). Anything else (a crash, another
// exception, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "flatzinc/space.h"

using namespace Tarvane;
using namespace Tarvane::FlatZinc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto m = std::make_shared<Model>();
  try {
    parse(std::string_view(reinterpret_cast<const char*>(data), size), *m);
  } catch (const Error&) {
    return 0;
  }
  if (m->intVars.size() + m->boolVars.size() > 2000) return 0;
  try {
    auto* s = new FlatZincSpace(m);
    std::unique_ptr<FlatZincSpace> owner(s);
    s->build(registry());
    std::unique_ptr<Search::Stop> stop(Search::Stop::node(300));
    Search::Options o;
    o.stop = stop.get();
    std::unique_ptr<Search::Engine> e(m->solve.kind == SolveKind::Satisfy ? Search::dfsengine(s, o)
                                                                          : Search::babengine(s, o));
    owner.reset();
    for (int i = 0; i < 3; ++i) {
      Space* sol = e->next();
      if (sol == nullptr) break;
      std::ostringstream out;
      static_cast<FlatZincSpace*>(sol)->print(out);
      delete sol;
    }
  } catch (const Error&) {
  } catch (const Exception&) {
  }
  return 0;
}
