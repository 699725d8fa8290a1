#include "tests/e2e/wine/probe/EditorControl.h"

#include "host/HostHandle.h"
#include "platform/com/ComObjectFactory.h"

#include <windows.h>
#include <tlhelp32.h>

#include <optional>

namespace wineprobe {
namespace {

using host::byRef;
using host::CallKind;

constexpr wchar_t EditorFileName[] = L"jed-standin.exe";
constexpr UINT KilledExitCode = 9;
constexpr DWORD ExitDeadlineMs = 30'000;

std::optional<DWORD> editorProcessId() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the size of the structure.
  entry.dwSize = sizeof entry;
  std::optional<DWORD> found;
  // Stops at the first process whose file name matches, whatever its case.
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, EditorFileName) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

Selection editorSelection() {
  // Declared before the handle, so it is destroyed after it.
  platform::ComObjectFactory factory;
  const host::HostHandle editor(factory.createObject("JED.App"));
  Selection current;
  editor.call("GetCurSF", CallKind::Method, {byRef(current.sector), byRef(current.surface)});
  return current;
}

void selectInEditor(Selection selection) {
  platform::ComObjectFactory factory;
  const host::HostHandle editor(factory.createObject("JED.App"));
  editor.call("SetCurSF", CallKind::Method, {byRef(selection.sector), byRef(selection.surface)});
}

bool killEditor() {
  const std::optional<DWORD> id = editorProcessId();
  if (!id) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, *id);
  if (process == nullptr) return false;
  // TerminateProcess returns before the process has gone, so the wait is what lets true mean that
  // it has ended; after 30 seconds without that the answer is false.
  const bool isEnded = TerminateProcess(process, KilledExitCode) &&
                       WaitForSingleObject(process, ExitDeadlineMs) == WAIT_OBJECT_0;
  CloseHandle(process);
  return isEnded;
}

}  // namespace wineprobe
