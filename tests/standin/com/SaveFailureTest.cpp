/*
 * Checks what becomes of an edit when the server cannot save, and that registering refuses bad
 * file names. The first test sends the save into a folder it never creates, edits the level over
 * COM and lets go of its objects, then follows the failure through the message box, the log and
 * the file that both name. The window helpers look at the box from outside the server's process,
 * by window class, title and child windows. The second test needs no box: it reads the refusal
 * from the program's output.
 */
#include "tests/standin/com/ComServerSession.h"
#include "standin/LevelFile.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace standintest;

using SaveFailure = ComServerSession;

// The window class Windows gives its dialogs, message boxes among them.
constexpr wchar_t BoxClass[] = L"#32770";
constexpr wchar_t BoxTitle[] = L"jed-standin";
constexpr DWORD BoxDeadlineMs = 60'000;
constexpr DWORD BoxPollMs = 100;
constexpr std::wstring_view KeptIn = L"The level is kept in \"";

std::wstring textOf(HWND window) {
  // One place more than the length, for the null that GetWindowTextW writes; the resize then cuts
  // the text to what was really copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The message box a jed-standin shows, by its title.
HWND standinBox() {
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND candidate, LPARAM context) {
        // A longer class name is cut to 15 characters, which still cannot equal the 6 of BoxClass.
        wchar_t kind[16] = {};
        ::GetClassNameW(candidate, kind, 16);
        if (!::IsWindowVisible(candidate) || std::wstring(kind) != BoxClass ||
            textOf(candidate) != BoxTitle) {
          // TRUE goes on to the next window; FALSE below stops at the first match, whose handle is
          // then in `found`.
          return TRUE;
        }
        *reinterpret_cast<HWND*>(context) = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND waitForStandinBox() {
  // Looks up to 600 times, 100 ms apart, since the box comes up in another process at a time of
  // its own.
  for (DWORD waited = 0; waited < BoxDeadlineMs; waited += BoxPollMs) {
    if (HWND box = standinBox()) return box;
    ::Sleep(BoxPollMs);
  }
  return nullptr;
}

// The longest text among the box's children: its message.
std::wstring messageOf(HWND box) {
  std::wstring message;
  // The button is a child too, with a short label, so length tells the message from it.
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring text = textOf(child);
    if (text.size() > message.size()) message = text;
  }
  return message;
}

// The log the README names.
std::filesystem::path logPath() {
  return std::filesystem::path(_wgetenv(L"LOCALAPPDATA")) / L"Kestrow" / L"jed-standin.log";
}

std::string contentsOf(const std::filesystem::path& file) {
  // Binary, so that the "\r\n" the test looks for is not turned into "\n". A log that does not
  // exist yet reads as empty.
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

std::string utf8(const std::wstring& text) {
  return std::filesystem::path(text).string();
}

// The file named in the message after `KeptIn`.
std::filesystem::path keptFileOf(const std::wstring& message) {
  const std::size_t start = message.find(KeptIn);
  if (start == std::wstring::npos) return {};
  // From `The level is kept in "C:\a.json"` this takes C:\a.json, the part between the quotes. A
  // message without the phrase gives an empty path.
  const std::size_t name = start + KeptIn.size();
  return message.substr(name, message.find(L'"', name) - name);
}

// A server that COM started has no console: a save it cannot make must reach the user, and the
// edits must not be lost.
TEST_F(SaveFailure, keepsTheLevelWritesToTheLogAndShowsABoxBeforeTheServerEnds) {
  const std::filesystem::path target = file("no such folder") / L"after.json";
  registerServer(L"--save-on-exit " + quotedPath(target));
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  ComRef level = objectOf(invokeByName(application.get(), L"Level", DISPATCH_PROPERTYGET));
  ASSERT_EQ(invokeByName(level.get(), L"AddSector", DISPATCH_METHOD).result, S_OK);
  // Read before the objects are released, so that what this failure adds can be told from older
  // entries.
  const std::string before = contentsOf(logPath());
  // Opened while the references still keep the server up, as it is found among the running
  // processes; the handle then lets the test see it end.
  const StandinServer server;
  application.reset();
  level.reset();

  const HWND box = waitForStandinBox();
  ASSERT_NE(box, nullptr) << "no box";
  const std::wstring message = messageOf(box);
  const std::wstring why = L"Cannot save the level file \"" + target.wstring() + L"\": ";
  EXPECT_TRUE(message.starts_with(why)) << utf8(message);
  EXPECT_NE(message.find(logPath().wstring()), std::wstring::npos) << utf8(message);
  const std::filesystem::path kept = keptFileOf(message);
  EXPECT_EQ(kept.parent_path(), logPath().parent_path()) << utf8(message);
  EXPECT_TRUE(server.isRunning()) << "it waits for the box";
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(server.waitForExit());

  const std::string log = contentsOf(logPath());
  // The old text must still stand in front: the log is added to, not rewritten. The substr below
  // relies on it.
  ASSERT_TRUE(log.starts_with(before));
  const std::string added = log.substr(before.size());
  EXPECT_NE(added.find(" jed-standin: " + utf8(why)), std::string::npos) << added;
  EXPECT_TRUE(added.ends_with("\r\n")) << added;
  EXPECT_NE(added.find(kept.filename().string()), std::string::npos) << added;
  // The sector the level had at the start and the one AddSector made.
  EXPECT_EQ(standin::loadLevel(kept).sectors().size(), 2u) << "the edit is kept";
  // It lies beside the log, so nothing else in this test would take it away.
  std::filesystem::remove(kept);
}

// The names' rules are checked case by case in WindowsFileNameTest; here, that /regserver keeps to
// them for both files.
TEST_F(SaveFailure, regserverRefusesAFileNameWindowsCannotHold) {
  // A question mark is not allowed in a Windows file name, and NUL is the name of a device.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"--level", L"after?.json"},
                                                             {L"--save-on-exit", L"NUL"}};
  for (const auto& [option, name] : cases) {
    const std::wstring options = std::wstring(option) + L" " + quotedPath(file(name));
    SCOPED_TRACE(utf8(options));
    const ProgramRun refused = runStandinReading(L"/regserver " + options);
    EXPECT_EQ(refused.exitCode, 1u);
    EXPECT_NE(refused.output.find("Windows cannot hold this file name"), std::string::npos)
        << refused.output;
  }
}

}  // namespace
