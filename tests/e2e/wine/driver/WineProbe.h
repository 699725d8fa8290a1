#pragma once

#include "Selection.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class WineDesktop;

// A message box as the probe saw it: buttons joined by commas, the icon "none", "stop" or
// "other".
struct SeenBox {
  std::string title;
  std::string text;
  std::string buttons;
  std::string icon;
};

struct OpenBoxes {
  int count = 0;
  std::optional<SeenBox> first;
};

// The probe inside wine (e2e_wine_probe.exe): what X shows only as pixels, read as text, and
// the editor reached as a second COM client. Each call runs the probe once.
class WineProbe {
 public:
  explicit WineProbe(WineDesktop& desktop) : desktop_(desktop) {}

  // The tool's panel text; nothing while its window is not there.
  std::optional<std::string> panel();
  // The boxes titled `title` now open: how many, and the first of them.
  OpenBoxes boxes(const std::string& title);

  std::optional<Selection> selection();
  bool select(Selection selection);
  // Ends the editor's server as a crash would.
  bool killEditor();

 private:
  // The "name=value" lines of a run that succeeded; none for one that failed.
  std::map<std::string, std::string> run(std::vector<std::string> arguments);

  WineDesktop& desktop_;
};

}  // namespace e2e
