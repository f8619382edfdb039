/*
 * Constructors of the kernel's exceptions: each derived type passes its location and a fixed
 * message to Exception, which stores both and builds the what() text once at construction.
 */
#include "kernel/exception.h"

#include "kernel/set/limits.h"

namespace Tarvane {

// A null location or message is taken as an empty string, so what() never reads through a null
// pointer.
Exception::Exception(const char* location, const char* message)
    : Exception(std::string(location ? location : ""), std::string(message ? message : "")) {}

// With an empty location the text is the message alone; location "Int::inter_distance" and message
// "m" give "Int::inter_distance: m".
Exception::Exception(const std::string& location, const std::string& message)
    : location_(location), message_(message),
      what_(location.empty() ? message : location + ": " + message) {}

Exception::~Exception() = default;

// The pointer stays valid as long as the exception object lives, and this call allocates nothing.
const char* Exception::what() const noexcept { return what_.c_str(); }

// what() gives "Memory: heap memory exhausted".
MemoryExhausted::MemoryExhausted() : Exception("Memory", "heap memory exhausted") {}

InvalidFunction::InvalidFunction(const char* location) : Exception(location, "invalid function") {}

// The kinds the integer, set and float modules each raise under a type of
// their own say the same thing, so their texts stand here once.
namespace {
// Texts shared by the Int, Set and Float types of the same kind, so for example Int::OutOfLimits
// and Set::OutOfLimits report identical messages and differ only in location and type.
constexpr const char* outOfLimits = "number out of limits";
constexpr const char* argumentSame = "arguments contain the same variable twice";
constexpr const char* sizeMismatch = "sizes of argument arrays mismatch";
constexpr const char* emptyDomain = "attempt to create variable with empty domain";
constexpr const char* unknownRelation = "unknown relation type";
}  // namespace

namespace Int {
OutOfLimits::OutOfLimits(const char* location) : Exception(location, outOfLimits) {}
ArgumentSame::ArgumentSame(const char* location) : Exception(location, argumentSame) {}
ArgumentSizeMismatch::ArgumentSizeMismatch(const char* location) : Exception(location, sizeMismatch) {}
IllegalOperation::IllegalOperation(const char* location) : Exception(location, "illegal operation") {}
TooFewArguments::TooFewArguments(const char* location) : Exception(location, "passed argument array has too few elements") {}
VariableEmptyDomain::VariableEmptyDomain(const char* location) : Exception(location, emptyDomain) {}
UnknownRelation::UnknownRelation(const char* location) : Exception(location, unknownRelation) {}
}  // namespace Int

namespace Set {
OutOfLimits::OutOfLimits(const char* location) : Exception(location, outOfLimits) {}
VariableEmptyDomain::VariableEmptyDomain(const char* location) : Exception(location, emptyDomain) {}
ArgumentSame::ArgumentSame(const char* location) : Exception(location, argumentSame) {}
ArgumentSizeMismatch::ArgumentSizeMismatch(const char* location) : Exception(location, sizeMismatch) {}
UnknownRelation::UnknownRelation(const char* location) : Exception(location, unknownRelation) {}
}  // namespace Set

namespace Float {
VariableEmptyDomain::VariableEmptyDomain(const char* location) : Exception(location, emptyDomain) {}
}  // namespace Float

}  // namespace Tarvane
