/*
 * Converts text between UTF-16 and UTF-8 or the ANSI code page with the Windows functions, each
 * called twice: once to learn the length, once to fill a string of that size.
 */
#include "standin/com/WideText.h"

#include <windows.h>

namespace standin {
namespace {

std::wstring wideOf(std::string_view text, UINT codePage) {
  // The system function treats a size of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring wideOfUtf8(std::string_view utf8) { return wideOf(utf8, CP_UTF8); }

std::wstring wideOfAnsi(std::string_view ansi) { return wideOf(ansi, CP_ACP); }

std::optional<std::string> utf8Of(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
  // With WC_ERR_INVALID_CHARS a lone surrogate makes the length 0; empty text has already
  // returned, so 0 can only mean failure.
  if (length == 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length,
                        nullptr, nullptr);
  return utf8;
}

}  // namespace standin
