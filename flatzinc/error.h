// The front end's exception and the source position it is about.
//
// Error(where, what) is raised for a malformed model or constraint: the
// parser raises it with where = "Parser", the posting functions with where =
// "Registry". The program prints it as FILE:LINE: error: WHAT; the line is
// filled in by whoever knows it (the parser, or the space for the constraint
// it was posting).
#pragma once

#include <string>

#include "kernel/exception.h"

namespace Tarvane::FlatZinc {

class Error : public Exception {
public:
  Error(const std::string& where, const std::string& what, int line = 0)
      : Exception(where, what), line_(line) {}
  /// The source line (1-based), or 0 when unknown.
  int line() const noexcept { return line_; }
  void line(int l) noexcept { line_ = l; }

private:
  int line_;
};

}  // namespace Tarvane::FlatZinc
