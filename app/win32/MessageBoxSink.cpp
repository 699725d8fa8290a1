/*
 * Puts program texts into Windows message boxes, with one helper behind both kinds, which differ
 * only in the icon flag.
 */
#include "app/win32/MessageBoxSink.h"

#include "platform/windows/WideText.h"
#include "form/FormDesign.h"

#include <windows.h>

namespace app {
namespace {

void showModalBox(const std::string& text, UINT icon) {
  // Both wide temporaries live until MessageBoxW returns, so their c_str pointers stay valid.
  MessageBoxW(GetActiveWindow(), platform::toWide(text).c_str(),
              platform::toWide(forms::ApplicationTitle).c_str(), MB_OK | icon);
}

}  // namespace

void MessageBoxSink::showMessage(const std::string& text) { showModalBox(text, 0); }

void MessageBoxSink::showError(const std::string& text) { showModalBox(text, MB_ICONSTOP); }

}  // namespace app
