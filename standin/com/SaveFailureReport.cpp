#include "standin/com/SaveFailureReport.h"

#include "platform/windows/WideText.h"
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
constexpr std::string_view LogPlaceText = "%LOCALAPPDATA%\\Kestrow\\jed-standin.log";
constexpr std::string_view LogLineText = "{} {}: {}\r\n";
constexpr std::string_view LoggedText = "{}\n\nThe edits since the level was loaded are not saved. This is written in {}.";
constexpr std::string_view UnloggedText =
    "{}\n\nThe edits since the level was loaded are not saved. Writing this to {} failed too: {}";
constexpr char TimeFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr std::size_t TimeTextSize = sizeof "2000-01-01 00:00:00";

[[noreturn]] void throwLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

std::string nowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  char text[TimeTextSize] = {};
  std::strftime(text, sizeof text, TimeFormat, &local);
  return text;
}

void appendToLog(const std::filesystem::path& log, std::string_view line) {
  if (!::CreateDirectoryW(log.parent_path().c_str(), nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    throwLastError("CreateDirectoryW");
  }
  const HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throwLastError("CreateFileW");
  DWORD written = 0;
  const BOOL isWritten =
      ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
  if (!isWritten || written != line.size()) throwLastError("WriteFile");
}

// The box's text: the failure, and where it is written down or why it is not.
std::string writeDown(std::string_view why) {
  std::optional<std::filesystem::path> log;
  try {
    log = saveFailureLogPath();
    appendToLog(*log, fillPattern(LogLineText, {nowText(), ProgramName, why}));
    return fillPattern(LoggedText, {why, utf8Of(*log)});
  } catch (const std::system_error& error) {
    const std::string place = log ? utf8Of(*log) : std::string(LogPlaceText);
    return fillPattern(UnloggedText, {why, place, error.what()});
  }
}

}  // namespace

std::filesystem::path saveFailureLogPath() {
  wchar_t* folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  if (FAILED(result)) {
    ::CoTaskMemFree(folder);
    throw std::system_error(result, std::system_category(), "SHGetKnownFolderPath");
  }
  std::filesystem::path path(folder);
  ::CoTaskMemFree(folder);
  return path / LogFolder / LogName;
}

void reportSaveFailure(std::string_view why) {
  const std::wstring text = platform::toWide(writeDown(why));
  const std::wstring title = platform::toWide(ProgramName);
  ::MessageBoxW(nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace standin
