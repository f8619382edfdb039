// Helpers shared by the spec compiler tests: compile a text and get either
// the compiled spec or the exact error message.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "instance/instance.h"
#include "instance/spec/compile.h"
#include "instance/spec/spec-impl.h"

namespace SpecTest {

/// The error message of compiling `text` under the source name "t", or
/// "compiled" when it compiles.
inline std::string error_of(const std::string& text) {
  try {
    Tarvane::Instance::compile_spec(text, "t");
  } catch (const Tarvane::Instance::Error& e) {
    return e.what();
  }
  return "compiled";
}

/// One spec text and the outcome expected: an exact message, or "compiled".
struct Case {
  const char* text;
  const char* expected;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

/// Compiles every case's text and compares the outcome with the expected one.
template <std::size_t N>
void expect_outcomes(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of(c.text), c.expected);
  }
}

}  // namespace SpecTest
