/*
 * Writes and removes the registry entries by which COM finds this program for one answer type. The
 * ProgID key leads to the class id, and the class key's LocalServer32 holds the command line COM
 * starts, so the type and folder given at registration come back as arguments when the host
 * serves.
 */
#include "tests/pipe/com/typedhost/HostRegistration.h"

#include <objbase.h>
#include <windows.h>

namespace typedhost {
namespace {

constexpr std::wstring_view ClassesKey = L"Software\\Classes\\";

std::wstring guidText(const CLSID& classId) {
  // A GUID in braces takes 38 characters and its terminator one more, so 40 hold it.
  wchar_t text[40];
  ::StringFromGUID2(classId, text, 40);
  return text;
}

std::wstring classKey(const AnswerType& answer) {
  return std::wstring(ClassesKey) + L"CLSID\\" + guidText(typedhost::classIdOf(answer));
}

bool writeDefault(const std::wstring& path, const std::wstring& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // REG_SZ data is measured in bytes with the terminator: a value of 4 characters gives 10.
  const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = ::RegSetValueExW(key, nullptr, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()), size);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

std::wstring programPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

}  // namespace

bool registerClass(const AnswerType& answer, const std::wstring& folder) {
  const std::wstring progId = typedhost::progIdOf(answer);
  const std::wstring name(answer.name.begin(), answer.name.end());
  const std::wstring server = L"\"" + programPath() + L"\" " + name + L" \"" + folder + L"\"";
  // The first write that fails stops the rest, and keys already written stay until unregisterClass
  // removes them.
  const bool isWritten = writeDefault(std::wstring(ClassesKey) + progId + L"\\CLSID",
                                      guidText(typedhost::classIdOf(answer))) &&
                         writeDefault(classKey(answer), progId) &&
                         writeDefault(classKey(answer) + L"\\LocalServer32", server);
  return isWritten;
}

void unregisterClass(const AnswerType& answer) {
  const std::wstring progIdKey = std::wstring(ClassesKey) + typedhost::progIdOf(answer);
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, progIdKey.c_str());
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, classKey(answer).c_str());
}

}  // namespace typedhost
