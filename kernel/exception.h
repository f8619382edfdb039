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

}  // namespace Tarvane
