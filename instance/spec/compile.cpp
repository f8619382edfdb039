// compile_spec: lex, parse, check, and hand out the immutable result. Every
// layer raises CompileError; the first one becomes Error "SOURCE:LINE: MESSAGE"
// and everything built so far is dropped with the parser.
#include "instance/spec/compile.h"

#include "instance/instance.h"
#include "instance/spec/binding.h"
#include "instance/spec/lexer.h"
#include "instance/spec/parser.h"
#include "instance/spec/spec-impl.h"
#include "instance/spec/statements.h"

namespace Tarvane::Instance {

std::shared_ptr<const SpecImpl> compile_spec(std::string_view text, const std::string& source) {
  try {
    SpecParser parser(tokenize(text, 1));
    auto spec = std::make_shared<SpecImpl>();
    spec->source = source;
    spec->statements = parseTopLevel(parser, spec->format);
    checkSpec(parser, spec->statements);
    return spec;
  } catch (const CompileError& e) {
    throw Error(source + ":" + std::to_string(e.line) + ": " + e.message);
  }
}

const std::string& spec_source(const SpecImpl& spec) { return spec.source; }
const std::string& spec_format(const SpecImpl& spec) { return spec.format; }

}  // namespace Tarvane::Instance
