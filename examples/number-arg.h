// Reading a whole-number command-line argument within limits, with the
// message the example programs print when it is not one.
#pragma once

#include <cstdlib>
#include <iostream>

namespace Tarvane::Examples {

/// Parses text as a number from lo to hi into value; otherwise prints
/// "PROGRAM: WHAT must be a number from LO to HI, found 'TEXT'" and returns
/// false.
inline bool numberArg(const char* program, const char* what, const char* text, long lo, long hi, long& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) {
    std::cerr << program << ": " << what << " must be a number from " << lo << " to " << hi << ", found '" << text
              << "'\n";
    return false;
  }
  value = v;
  return true;
}

}  // namespace Tarvane::Examples
