#include "tests/e2e/wine/probe/EditorControl.h"
#include "tests/e2e/wine/probe/WindowReading.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

// The end-to-end test's eyes and hands inside wine, where X shows only pixels: it reads the
// tool's panel and message boxes and sets the editor's selection as a second COM client. One
// command per run; what it read goes to standard output as "name=value" lines.
namespace {

using namespace wineprobe;

constexpr int UsageExitCode = 2;
constexpr int FailedExitCode = 1;

const char* iconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return "none";
    case BoxIcon::Stop: return "stop";
    case BoxIcon::Other: return "other";
  }
  return "";
}

// The number of boxes, then the first one; a test expects exactly one.
void printBoxes(const std::vector<SeenMessageBox>& boxes) {
  std::printf("boxes=%zu\n", boxes.size());
  if (boxes.empty()) return;
  const SeenMessageBox& box = boxes.front();
  std::string buttons;
  for (const std::string& button : box.buttons) buttons += (buttons.empty() ? "" : ",") + button;
  std::printf("title=%s\ntext=%s\nbuttons=%s\nicon=%s\n", box.title.c_str(), box.text.c_str(),
              buttons.c_str(), iconName(box.icon));
}

int run(std::string_view command, int count, char** arguments) {
  if (command == "panel" && count == 0) {
    const std::optional<std::string> text = panelText();
    if (!text) return FailedExitCode;
    std::printf("panel=%s\n", text->c_str());
    return 0;
  }
  if (command == "boxes" && count == 1) {
    printBoxes(messageBoxesTitled(arguments[0]));
    return 0;
  }
  if (command == "selection" && count == 0) {
    const Selection current = editorSelection();
    std::printf("selection=%d %d\n", current.sector, current.surface);
    return 0;
  }
  if (command == "select" && count == 2) {
    selectInEditor({std::atoi(arguments[0]), std::atoi(arguments[1])});
    return 0;
  }
  if (command == "kill-editor" && count == 0) return killEditor() ? 0 : FailedExitCode;
  std::fprintf(stderr,
               "usage: e2e_wine_probe panel | boxes TITLE | selection | select SECTOR SURFACE | "
               "kill-editor\n");
  return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return run("", 0, nullptr);
  try {
    return run(argv[1], argc - 2, argv + 2);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return FailedExitCode;
  }
}
