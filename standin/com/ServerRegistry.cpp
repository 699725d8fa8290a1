/*
 * Writes and removes the registry entries that lead COM from a ProgID to a class, and from the
 * class to the program to start. Each entry is the default value of its own key under
 * HKEY_LOCAL_MACHINE, so the caller needs the right to write there. The ProgID's tree and the
 * class's tree name each other; removal takes the class's first, then the ProgID's only if it
 * still leads to this class.
 */
#include "standin/com/ServerRegistry.h"

#include "standin/StandinRun.h"
#include "standin/com/ServerClass.h"
#include "platform/windows/WideText.h"

#include "JedAutomation.h"

#include <objbase.h>
#include <windows.h>

#include <optional>
#include <system_error>

namespace standin {
namespace {

constexpr std::wstring_view ClassesKey = L"Software\\Classes\\";
constexpr std::wstring_view ClassIdFolder = L"CLSID\\";
constexpr std::wstring_view ClassIdSubkey = L"\\CLSID";
constexpr std::wstring_view ProgIdSubkey = L"\\ProgID";
constexpr std::wstring_view LocalServerSubkey = L"\\LocalServer32";
constexpr std::wstring_view TypeLibSubkey = L"\\TypeLib";
constexpr std::wstring_view ProgrammableSubkey = L"\\Programmable";
constexpr std::wstring_view IndependentProgIdSubkey = L"\\VersionIndependentProgID";
// A GUID in braces has 32 digits, 4 hyphens and 2 braces, 38 characters, and the terminating null
// makes 39.
constexpr int GuidTextLength = 39;

void check(LSTATUS status, const char* what) {
  if (status != ERROR_SUCCESS) throw std::system_error(status, std::system_category(), what);
}

std::wstring guidText(const GUID& guid) {
  wchar_t text[GuidTextLength];
  ::StringFromGUID2(guid, text, GuidTextLength);
  return text;
}

std::wstring classIdText() { return guidText(StandinClassId); }

std::wstring progIdKey() { return std::wstring(ClassesKey) + platform::toWide(ProgId); }

std::wstring classKey() {
  return std::wstring(ClassesKey) + std::wstring(ClassIdFolder) + classIdText();
}

void writeDefault(const std::wstring& path, const std::wstring& value) {
  HKEY key = nullptr;
  check(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr),
        "RegCreateKeyExW");
  // The registry counts REG_SZ data in bytes with its terminating null: a class id of 38
  // characters takes (38 + 1) * 2 = 78 bytes.
  const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = ::RegSetValueExW(key, nullptr, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()), size);
  ::RegCloseKey(key);
  // The status is checked only once the key is closed, so that a failed write does not leak the
  // handle.
  check(status, "RegSetValueExW");
}

// Nullopt as well for a value longer than a class id, which cannot be the stand-in's.
std::optional<std::wstring> readDefault(const std::wstring& path) {
  wchar_t text[GuidTextLength] = {};
  DWORD size = sizeof text;
  const LSTATUS status = ::RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, RRF_RT_REG_SZ,
                                        nullptr, text, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return text;
}

void removeTree(const std::wstring& path) {
  const LSTATUS status = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  // A tree that is not there counts as removed, so unregistering can be repeated or can follow a
  // registration that stopped partway.
  if (status == ERROR_FILE_NOT_FOUND) return;
  check(status, "RegDeleteTreeW");
}

}  // namespace

void registerServer(const std::wstring& commandLine) {
  const std::wstring progId = platform::toWide(ProgId);
  writeDefault(progIdKey(), progId);
  writeDefault(progIdKey() + std::wstring(ClassIdSubkey), classIdText());
  writeDefault(classKey(), progId);
  writeDefault(classKey() + std::wstring(ProgIdSubkey), progId);
  writeDefault(classKey() + std::wstring(LocalServerSubkey), commandLine);
  writeDefault(classKey() + std::wstring(TypeLibSubkey), guidText(LIBID_JED));
  writeDefault(classKey() + std::wstring(ProgrammableSubkey), L"");
  // JED.App is the one name of the class, so it is its version-independent one as well.
  writeDefault(classKey() + std::wstring(IndependentProgIdSubkey), progId);
}

void unregisterServer() {
  removeTree(classKey());
  // A ProgID without a readable class id gives nullopt, which equals no text, so its tree stays,
  // as does that of a ProgID which now names another class.
  if (readDefault(progIdKey() + std::wstring(ClassIdSubkey)) == classIdText()) {
    removeTree(progIdKey());
  }
}

}  // namespace standin
