// Spec: the handle on a compiled reader spec. Compiling is delegated to the
// spec compiler (spec/compile.h), reading to the reading engine (read/read.h);
// this file only moves texts and handles between them.
#include "instance/instance.h"
#include "instance/read/read.h"
#include "instance/spec/compile.h"
#include "instance/value.h"

namespace Tarvane::Instance {

Spec::Spec() : impl_(compile_spec("", "<empty>")) {}

Spec::Spec(std::shared_ptr<const SpecImpl> impl) : impl_(std::move(impl)) {}

Spec Spec::parse(const std::string& text, const std::string& name) {
  return Spec(compile_spec(text, name));
}

Spec Spec::load(const std::string& path) { return parse(read_file(path), path); }

const std::string& Spec::name() const { return spec_format(*impl_); }

Data Spec::read(const std::string& path, const Params& params) const {
  return read_text(read_file(path), path, params);
}

Data Spec::read_text(const std::string& text, const std::string& name, const Params& params) const {
  return Data(read_instance(*impl_, text, name, params, false));
}

Data Spec::catalog(const std::string& path, const Params& params) const {
  return catalog_text(read_file(path), path, params);
}

Data Spec::catalog_text(const std::string& text, const std::string& name,
                        const Params& params) const {
  return Data(read_instance(*impl_, text, name, params, true));
}

}  // namespace Tarvane::Instance
