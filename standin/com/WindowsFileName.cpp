/*
 * Finds out whether Windows would keep a file's name as given, by asking the system to resolve the
 * path and comparing what comes back. whyWindowsCannotHold walks the path name by name and stops
 * at the first one with a problem; checkFileNamesCanBeHeld applies that to the two file options
 * and turns the reason into an OptionError.
 */
#include "standin/com/WindowsFileName.h"

#include "standin/ProgramOptions.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <windows.h>

#include <string_view>

namespace standin {
namespace {

constexpr std::string_view CannotHoldText = "{} \"{}\": Windows cannot hold this file name: {}";
constexpr std::string_view ForbiddenCharacterText = "\"{}\" holds a character no name may hold";
constexpr std::string_view DeviceText = "\"{}\" names the device {}";
constexpr std::string_view TrailingText = "\"{}\" would lose its trailing dots and spaces";
constexpr std::string_view LevelOption = "--level";
constexpr std::string_view SaveOnExitOption = "--save-on-exit";

constexpr std::wstring_view ForbiddenCharacters = L"<>:\"|?*";
constexpr std::wstring_view DevicePrefix = L"\\\\.\\";
constexpr wchar_t FirstPrintable = L' ';

bool isForbidden(wchar_t character) {
  return character < FirstPrintable || ForbiddenCharacters.find(character) != std::wstring_view::npos;
}

bool isRelativeStep(const std::filesystem::path& name) { return name == L"." || name == L".."; }

// The system's own reading of a path, by which a device's name reads as the device and a
// name's trailing dots and spaces are gone.
std::wstring fullPathOf(const std::filesystem::path& path) {
  std::wstring full(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length leaves out the terminating null; when the buffer is too small it is
    // the size needed, null included. A result of 260 characters does not fit in MAX_PATH (260),
    // so the call gives 261, and the second round returns 260, which is below 261.
    if (length < full.size()) return full.substr(0, length);
    full.resize(length);
  }
}

// Each name of the path is read by the system as the last of the path up to it.
std::optional<std::string> whyNameCannotBeHeld(const std::filesystem::path& upToName,
                                               const std::filesystem::path& name) {
  const std::wstring& text = name.native();
  for (const wchar_t character : text) {
    if (isForbidden(character)) return fillPattern(ForbiddenCharacterText, {utf8Of(name)});
  }
  // The system resolves these steps away, so the comparison of last names below would wrongly
  // refuse them.
  if (isRelativeStep(name)) return std::nullopt;
  const std::wstring full = fullPathOf(upToName);
  // A device resolves to a path such as \\.\NUL, and cutting the prefix leaves NUL for the
  // message.
  if (full.starts_with(DevicePrefix)) {
    return fillPattern(DeviceText, {utf8Of(name), utf8Of(full.substr(DevicePrefix.size()))});
  }
  // For "level. " the system gives back "level", which differs from the name asked for.
  if (std::filesystem::path(full).filename() != name) {
    return fillPattern(TrailingText, {utf8Of(name)});
  }
  return std::nullopt;
}

void checkOption(std::string_view option, const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  if (const std::optional<std::string> why = whyWindowsCannotHold(*file)) {
    throw OptionError(fillPattern(CannotHoldText, {option, utf8Of(*file), *why}));
  }
}

}  // namespace

std::optional<std::string> whyWindowsCannotHold(const std::filesystem::path& file) {
  // The root is set apart and not checked, because the colon of a drive such as C: is among the
  // forbidden characters.
  std::filesystem::path upToName = file.root_path();
  for (const std::filesystem::path& name : file.relative_path()) {
    upToName /= name;
    // A path that ends in a separator yields an empty last name, which has nothing to check.
    if (name.empty()) continue;
    if (std::optional<std::string> why = whyNameCannotBeHeld(upToName, name)) return why;
  }
  return std::nullopt;
}

void checkFileNamesCanBeHeld(const ProgramOptions& options) {
  checkOption(LevelOption, options.levelFile);
  checkOption(SaveOnExitOption, options.saveOnExitFile);
}

}  // namespace standin
