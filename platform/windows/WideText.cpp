/*
 * Converts text with paired system calls: the first asks for the length, the second fills a string
 * of exactly that size. Both conversions to UTF-8 share one helper and differ in the flags they
 * pass and in how they report a refusal.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace platform {
namespace {

constexpr char TooLongText[] = "Text too long for the system";

// The system takes lengths as int, so a longer text throws here instead of being narrowed to a
// wrong length.
int checkedLength(std::size_t size) {
  if (size > INT_MAX) throw std::length_error(TooLongText);
  return static_cast<int>(size);
}

// With WC_ERR_INVALID_CHARS the system refuses a lone surrogate instead of replacing it.
std::optional<std::string> utf8Of(std::wstring_view text, DWORD flags) {
  // The system call fails on a length of 0, which would make an empty text look like a refused
  // one.
  if (text.empty()) return std::string();
  const int length = checkedLength(text.size());
  const int narrowLength =
      ::WideCharToMultiByte(CP_UTF8, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrowLength == 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
  ::WideCharToMultiByte(CP_UTF8, flags, text.data(), length, narrow.data(), narrowLength, nullptr,
                        nullptr);
  return narrow;
}

}  // namespace

std::wstring toWide(std::string_view text) {
  if (text.empty()) return {};
  const int length = checkedLength(text.size());
  const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

std::string toUtf8(std::wstring_view text) { return utf8Of(text, 0).value_or(std::string()); }

std::optional<std::string> toExactUtf8(std::wstring_view text) {
  return utf8Of(text, WC_ERR_INVALID_CHARS);
}

}  // namespace platform
