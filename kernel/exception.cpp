#include "kernel/exception.h"

namespace Tarvane {

Exception::Exception(const char* location, const char* message)
    : Exception(std::string(location ? location : ""), std::string(message ? message : "")) {}

Exception::Exception(const std::string& location, const std::string& message)
    : location_(location), message_(message),
      what_(location.empty() ? message : location + ": " + message) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return what_.c_str(); }

MemoryExhausted::MemoryExhausted() : Exception("Memory", "heap memory exhausted") {}

}  // namespace Tarvane
