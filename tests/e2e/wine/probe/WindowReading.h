#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wineprobe {

enum class BoxIcon { None, Stop, Other };

// What a user sees of a message box.
struct SeenMessageBox {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  BoxIcon icon = BoxIcon::None;
};

// The text of the tool's surface panel, or nothing while its window is not there.
std::optional<std::string> panelText();

// The message boxes shown on this desktop, with the title given.
std::vector<SeenMessageBox> messageBoxesTitled(const std::string& title);

}  // namespace wineprobe
