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

InvalidFunction::InvalidFunction(const char* location) : Exception(location, "invalid function") {}

namespace Int {
OutOfLimits::OutOfLimits(const char* location) : Exception(location, "number out of limits") {}
ArgumentSame::ArgumentSame(const char* location) : Exception(location, "arguments contain the same variable twice") {}
ArgumentSizeMismatch::ArgumentSizeMismatch(const char* location) : Exception(location, "sizes of argument arrays mismatch") {}
IllegalOperation::IllegalOperation(const char* location) : Exception(location, "illegal operation") {}
TooFewArguments::TooFewArguments(const char* location) : Exception(location, "passed argument array has too few elements") {}
VariableEmptyDomain::VariableEmptyDomain(const char* location) : Exception(location, "attempt to create variable with empty domain") {}
UnknownRelation::UnknownRelation(const char* location) : Exception(location, "unknown relation type") {}
}  // namespace Int

namespace Set {
OutOfLimits::OutOfLimits(const char* location) : Exception(location, "number out of limits") {}
}  // namespace Set

namespace Float {
VariableEmptyDomain::VariableEmptyDomain(const char* location) : Exception(location, "attempt to create variable with empty domain") {}
}  // namespace Float

}  // namespace Tarvane
