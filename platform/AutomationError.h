#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace platform {

// The 32-bit status codes that automation calls fail with.
namespace status {
constexpr std::uint32_t UnknownName = 0x80020006;
constexpr std::uint32_t Exception = 0x80020009;
constexpr std::uint32_t TypeMismatch = 0x80020005;
constexpr std::uint32_t BadParamCount = 0x8002000E;
constexpr std::uint32_t MemberNotFound = 0x80020003;
constexpr std::uint32_t CallFailed = 0x800706BE;
constexpr std::uint32_t ServerUnavailable = 0x800706BA;
}  // namespace status

// A failed automation call: its status code and the server's own description (maybe empty).
class AutomationError : public std::exception {
 public:
  AutomationError(std::uint32_t code, std::string description);

  std::uint32_t code() const { return code_; }
  const std::string& description() const { return description_; }
  const char* what() const noexcept override;

 private:
  std::uint32_t code_;
  std::string description_;
  std::string what_;
};

// status::TypeMismatch for one argument, counted from 0 in call order.
class ArgumentTypeError : public AutomationError {
 public:
  explicit ArgumentTypeError(std::size_t argumentIndex)
      : AutomationError(status::TypeMismatch, {}), argumentIndex_(argumentIndex) {}

  std::size_t argumentIndex() const { return argumentIndex_; }

 private:
  std::size_t argumentIndex_;
};

}  // namespace platform
