#include "platform/SystemText.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <array>
#include <cwctype>

namespace platform {
namespace {

constexpr DWORD MessageCapacity = 1024;

// The system's messages end in a full stop and a line break; the error box adds its own stop.
std::wstring_view withoutClosing(std::wstring_view text) {
  while (!text.empty() && (text.back() == L'.' || std::iswspace(text.back()) ||
                           std::iswcntrl(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string systemText(std::uint32_t code) {
  std::array<wchar_t, MessageCapacity> message{};
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       message.data(), MessageCapacity, nullptr);
  return toUtf8(withoutClosing({message.data(), length}));
}

}  // namespace platform
