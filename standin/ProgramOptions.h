#pragma once

#include "platform/Variant.h"

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standin {

// The command line cannot be used; the text says why.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// jed-standin [--headless] [--level FILE] [--save-on-exit FILE]
//             [--version-type double|currency|string|null|empty] [--version VALUE] [--help]
// `--version` with no value after it (the last argument, or one before another option) asks for
// the program's own version.
struct ProgramOptions {
  bool isHeadless = false;
  bool isHelpWanted = false;
  bool isVersionWanted = false;
  std::optional<std::filesystem::path> levelFile;
  std::optional<std::filesystem::path> saveOnExitFile;
  // What Version answers: set by parseProgramOptions, double 8.5 unless the options say otherwise.
  platform::Variant version;
};

// `arguments` leaves out the program's name. Throws OptionError.
ProgramOptions parseProgramOptions(std::span<const std::string_view> arguments);

// The usage of a jed-standin program whose own switches, before the level's options, are
// `programSwitches` (as "[--headless]").
std::string usageText(std::string_view programSwitches);

// "jed-standin" and the program's version, on a line.
std::string versionText();

}  // namespace standin
