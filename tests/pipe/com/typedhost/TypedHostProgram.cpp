#include "standin/LevelFile.h"
#include "tests/pipe/com/typedhost/AnswerType.h"
#include "tests/pipe/com/typedhost/TypedHost.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

// A COM local server for the tests: the stand-in's level model answering in one automation type,
// one class and ProgID per type, so that tests of different types may run at once.
//   typed-host /regserver TYPE FOLDER   registers the type's class, to save its levels in FOLDER
//   typed-host /unregserver TYPE        removes it
//   typed-host TYPE FOLDER              serves (as COM starts it)
namespace {

using typedhost::AnswerType;

constexpr std::wstring_view ClassesKey = L"Software\\Classes\\";

std::wstring guidText(const CLSID& classId) {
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

int registerClass(const AnswerType& answer, const std::wstring& folder) {
  const std::wstring progId = typedhost::progIdOf(answer);
  const std::wstring name(answer.name.begin(), answer.name.end());
  const std::wstring server = L"\"" + programPath() + L"\" " + name + L" \"" + folder + L"\"";
  const bool isWritten = writeDefault(std::wstring(ClassesKey) + progId + L"\\CLSID",
                                      guidText(typedhost::classIdOf(answer))) &&
                         writeDefault(classKey(answer), progId) &&
                         writeDefault(classKey(answer) + L"\\LocalServer32", server);
  return isWritten ? 0 : 1;
}

int unregisterClass(const AnswerType& answer) {
  const std::wstring progIdKey = std::wstring(ClassesKey) + typedhost::progIdOf(answer);
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, progIdKey.c_str());
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, classKey(answer).c_str());
  return 0;
}

// Each instance is a new application object over a level of its own.
class ClassFactory : public IClassFactory {
 public:
  explicit ClassFactory(typedhost::TypedHost& host) : host_(host) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The factory lives as long as the program serves.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IDispatch* application = host_.newApplication();
    const HRESULT outcome = application->QueryInterface(iid, object);
    application->Release();
    return outcome;
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL isLocking) override {
    if (isLocking) {
      host_.hold();
    } else {
      host_.release();
    }
    return S_OK;
  }

 private:
  typedhost::TypedHost& host_;
};

int serve(const AnswerType& answer, const std::filesystem::path& folder) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int exitCode = 0;
  {
    typedhost::TypedHost host(answer);
    ClassFactory factory(host);
    DWORD cookie = 0;
    if (FAILED(::CoRegisterClassObject(typedhost::classIdOf(answer), &factory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &cookie))) {
      ::CoUninitialize();
      return 1;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    ::CoRevokeClassObject(cookie);
    try {
      for (std::size_t index = 0; index < host.levels().size(); ++index) {
        standin::saveLevel(*host.levels()[index],
                           folder / typedhost::levelFileName(answer, static_cast<int>(index)));
      }
    } catch (const std::exception& error) {
      std::fprintf(stderr, "typed-host: %s\n", error.what());
      exitCode = 1;
    }
  }
  ::CoUninitialize();
  return exitCode;
}

const AnswerType* answerTypeOf(const wchar_t* name) {
  const std::wstring wide = name;
  return typedhost::answerTypeNamed(std::string(wide.begin(), wide.end()));
}

}  // namespace

// COM adds -Embedding to the registered command line.
int wmain(int argc, wchar_t* argv[]) {
  const std::wstring_view last = argv[argc - 1];
  if (argc > 1 && (last == L"-Embedding" || last == L"/Embedding")) --argc;
  const std::wstring_view action = argc > 1 ? argv[1] : L"";
  const bool isRegistering = action == L"/regserver" && argc == 4;
  const bool isUnregistering = action == L"/unregserver" && argc == 3;
  const AnswerType* answer =
      answerTypeOf(isRegistering || isUnregistering ? argv[2] : argc == 3 ? argv[1] : L"");
  if (answer == nullptr) {
    std::fprintf(stderr,
                 "usage: typed-host /regserver TYPE FOLDER | /unregserver TYPE | TYPE FOLDER\n");
    return 2;
  }
  if (isRegistering) return registerClass(*answer, argv[3]);
  if (isUnregistering) return unregisterClass(*answer);
  return serve(*answer, argv[2]);
}
