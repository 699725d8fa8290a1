#include "app/win32/WebPageOpener.h"

#include "platform/windows/WideText.h"

#include <windows.h>
#include <shellapi.h>

namespace app {

// No owner window, no verb, no parameters, no working folder: the address's default action.
void ShellWebPageOpener::open(const std::string& address) {
  ShellExecuteW(nullptr, nullptr, platform::toWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace app
