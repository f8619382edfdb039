// The kernel's exception base and the allocation failure every allocator raises.
//
// Every exception of the toolkit carries a location text (the operation that
// threw, such as "Int::inter_distance") and a message; what() joins them as
// "LOCATION: MESSAGE". Derived classes that need a different text (the instance
// library's Error) override what().
#pragma once

#include <exception>
#include <string>

namespace Tarvane {

class Exception : public std::exception {
public:
  Exception(const char* location, const char* message);
  Exception(const std::string& location, const std::string& message);
  ~Exception() override;
  const char* what() const noexcept override;

  const std::string& location() const noexcept { return location_; }
  const std::string& message() const noexcept { return message_; }

private:
  std::string location_;
  std::string message_;
  std::string what_;
};

/// Raised by every kernel allocator (heap, space memory, regions, argument
/// arrays) when memory cannot be had.
class MemoryExhausted : public Exception {
public:
  MemoryExhausted();
};

/// A function object given to the kernel is empty.
class InvalidFunction : public Exception {
public:
  explicit InvalidFunction(const char* location);
};

namespace Int {
/// A number lies outside the integer limits (-2147483646 .. 2147483646).
class OutOfLimits : public Exception {
public:
  explicit OutOfLimits(const char* location);
};
/// A variable occurs twice where it must not.
class ArgumentSame : public Exception {
public:
  explicit ArgumentSame(const char* location);
};
/// Argument arrays of different sizes.
class ArgumentSizeMismatch : public Exception {
public:
  explicit ArgumentSizeMismatch(const char* location);
};
/// An operation that is not defined for the arguments.
class IllegalOperation : public Exception {
public:
  explicit IllegalOperation(const char* location);
};
/// Fewer arguments than the operation needs.
class TooFewArguments : public Exception {
public:
  explicit TooFewArguments(const char* location);
};
/// A variable would be created with an empty domain.
class VariableEmptyDomain : public Exception {
public:
  explicit VariableEmptyDomain(const char* location);
};
/// An unknown relation, operation or propagation level.
class UnknownRelation : public Exception {
public:
  explicit UnknownRelation(const char* location);
};
}  // namespace Int

namespace Set {
/// A set element or cardinality lies outside the set limits.
class OutOfLimits : public Exception {
public:
  explicit OutOfLimits(const char* location);
};
}  // namespace Set

namespace Float {
/// A float variable would be created with an empty domain.
class VariableEmptyDomain : public Exception {
public:
  explicit VariableEmptyDomain(const char* location);
};
}  // namespace Float

}  // namespace Tarvane
