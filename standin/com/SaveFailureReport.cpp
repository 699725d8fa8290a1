/*
 * Records a failed save in three steps: a copy of the level in the log's folder, a line in the
 * log, and a message box. reportSaveFailure has writeDown do the first two and return the text for
 * the box, so the box opens only after both were tried. The helpers report system failures as
 * std::system_error, which writeDown turns into text instead of passing on.
 */
#include "standin/com/SaveFailureReport.h"

#include "platform/windows/WideText.h"
#include "standin/LevelFile.h"
#include "standin/StandinRun.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <ctime>
#include <optional>
#include <string>
#include <system_error>

namespace standin {
namespace {

constexpr std::wstring_view LogFolder = L"Kestrow";
constexpr std::wstring_view LogName = L"jed-standin.log";
constexpr std::string_view KeptNamePattern = "jed-standin-unsaved-{}.json";
constexpr std::string_view LogPlaceText = "%LOCALAPPDATA%\\Kestrow\\jed-standin.log";
constexpr std::string_view LogLineText = "{} {}: {} {}\r\n";
constexpr std::string_view KeptText = "The level is kept in \"{}\".";
constexpr std::string_view NotKeptText = "The level could not be kept either: {}";
constexpr std::string_view LoggedText = "{}\n\n{}\n\nThis is written in {}.";
constexpr std::string_view UnloggedText =
    "{}\n\nThe level could not be kept, nor this written to {}: {}";
constexpr char LogTimeFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char NameTimeFormat[] = "%Y%m%d-%H%M%S";
// Room for the longer of the two formats: 19 characters and the terminating NUL make 20, while the
// file name's format needs 15 and the NUL. A longer format needs a larger sample here, as strftime
// does not write past this size.
constexpr std::size_t TimeTextSize = sizeof "2000-01-01 00:00:00";

[[noreturn]] void throwLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

std::string timeText(const std::tm& time, const char* format) {
  char text[TimeTextSize] = {};
  std::strftime(text, sizeof text, format, &time);
  return text;
}

void makeFolder(const std::filesystem::path& folder) {
  // A folder that is already there is the usual case after the first report, not a failure.
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    throwLastError("CreateDirectoryW");
  }
}

void appendToLog(const std::filesystem::path& log, std::string_view line) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA makes each write go to the end of the file, so
  // earlier reports stay. OPEN_ALWAYS creates the log the first time.
  const HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throwLastError("CreateFileW");
  DWORD written = 0;
  const BOOL isWritten =
      ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
  if (!isWritten || written != line.size()) throwLastError("WriteFile");
}

// Where the level is kept now, or why it is not.
std::string keep(const Level& level, const std::filesystem::path& folder, const std::tm& now) {
  // The time in the name has whole seconds, as in jed-standin-unsaved-20000101-000000.json, so two
  // reports in one second share a name.
  const std::filesystem::path kept =
      folder / pathFromUtf8(fillPattern(KeptNamePattern, {timeText(now, NameTimeFormat)}));
  try {
    saveLevel(level, kept);
    return fillPattern(KeptText, {utf8Of(kept)});
  } catch (const LevelFileError& error) {
    return fillPattern(NotKeptText, {error.what()});
  }
}

// The box's text: the failure, where the level is kept, and where this is written down; or why
// it could not be.
std::string writeDown(const Level& level, std::string_view why) {
  const std::time_t time = std::time(nullptr);
  std::tm now{};
  ::localtime_s(&now, &time);
  // Outside the try so that the handler can tell whether the path was found: if not, it names the
  // place by LogPlaceText.
  std::optional<std::filesystem::path> log;
  try {
    log = saveFailureLogPath();
    makeFolder(log->parent_path());
    // Before the log is written, because the log line says where the level is kept.
    const std::string kept = keep(level, log->parent_path(), now);
    // One time, taken once above, serves both the file name and the log line, so the two can be
    // matched.
    appendToLog(*log, fillPattern(LogLineText, {timeText(now, LogTimeFormat), ProgramName, why, kept}));
    return fillPattern(LoggedText, {why, kept, utf8Of(*log)});
  } catch (const std::system_error& error) {
    const std::string place = log ? utf8Of(*log) : std::string(LogPlaceText);
    return fillPattern(UnloggedText, {why, place, error.what()});
  }
}

}  // namespace

std::filesystem::path saveFailureLogPath() {
  wchar_t* folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  // The shell's buffer is to be freed whether the call succeeds or not, hence the call on both
  // paths.
  if (FAILED(result)) {
    ::CoTaskMemFree(folder);
    throw std::system_error(result, std::system_category(), "SHGetKnownFolderPath");
  }
  std::filesystem::path path(folder);
  ::CoTaskMemFree(folder);
  return path / LogFolder / LogName;
}

void reportSaveFailure(const Level& level, std::string_view why) {
  const std::wstring text = platform::toWide(writeDown(level, why));
  const std::wstring title = platform::toWide(ProgramName);
  ::MessageBoxW(nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace standin
