#include "standin/LevelFile.h"
#include "tests/pipe/com/typedhost/AnswerType.h"
#include "tests/pipe/com/typedhost/HostClassFactory.h"
#include "tests/pipe/com/typedhost/HostRegistration.h"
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

int serve(const AnswerType& answer, const std::filesystem::path& folder) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int exitCode = 0;
  {
    typedhost::TypedHost host(answer);
    typedhost::HostClassFactory factory(host);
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
  if (isRegistering) return typedhost::registerClass(*answer, argv[3]) ? 0 : 1;
  if (isUnregistering) {
    typedhost::unregisterClass(*answer);
    return 0;
  }
  return serve(*answer, argv[2]);
}
