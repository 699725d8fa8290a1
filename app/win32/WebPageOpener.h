#pragma once

#include <string>

namespace app {

// The desktop's open action for a web address; tests put a recorder in the shell's place.
class WebPageOpener {
 public:
  virtual ~WebPageOpener() = default;

  // Opens the address with the default action; a failure is not reported.
  virtual void open(const std::string& address) = 0;
};

// The Windows shell's open action.
class ShellWebPageOpener : public WebPageOpener {
 public:
  void open(const std::string& address) override;
};

}  // namespace app
