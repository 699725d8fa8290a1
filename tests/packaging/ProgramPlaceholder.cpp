// Stands in for the stand-in editor in an installer whose registration is to fail. Like the
// stand-in editor, /regserver (whatever options follow it) and /unregserver add and remove the
// JED.App class name in HKLM; anything else does nothing.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr wchar_t ClassNameKey[] = L"Software\\Classes\\JED.App";
constexpr int Failure = 1;
// Set to an exit code, it makes the registration fail with that code.
constexpr char RegistrationFailureVariable[] = "KESTROW_PLACEHOLDER_REGISTRATION_FAILURE";

int registerServer() {
  if (const char* code = std::getenv(RegistrationFailureVariable)) return std::atoi(code);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassNameKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return Failure;
  RegCloseKey(key);
  return 0;
}

int unregisterServer() {
  return RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassNameKey) == ERROR_SUCCESS ? 0 : Failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "/regserver") == 0) return registerServer();
  if (argc == 2 && std::strcmp(argv[1], "/unregserver") == 0) return unregisterServer();
  return 0;
}
