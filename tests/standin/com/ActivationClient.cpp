// One of several clients that create JED.App at the same moment: it waits for the start event,
// creates the application object, adds a sector to the level and prints the new sector's
// number, then holds its object until the release event is set.
#include "tests/standin/com/RawCom.h"

#include <objbase.h>

#include <cstdio>

namespace {

using namespace standintest;

constexpr DWORD EventDeadlineMs = 120'000;
constexpr int Failed = 1;

int fail(const char* what, HRESULT result) {
  std::printf("failed: %s %08lx\n", what, static_cast<unsigned long>(result));
  return Failed;
}

bool waitFor(const wchar_t* eventName) {
  const HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, eventName);
  if (event == nullptr) return false;
  const bool isSet = ::WaitForSingleObject(event, EventDeadlineMs) == WAIT_OBJECT_0;
  ::CloseHandle(event);
  return isSet;
}

int addSectorAndHold(const wchar_t* releaseEvent) {
  CLSID classId;
  HRESULT result = ::CLSIDFromProgID(L"JED.App", &classId);
  if (FAILED(result)) return fail("CLSIDFromProgID", result);
  IDispatch* created = nullptr;
  result = ::CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&created));
  if (FAILED(result)) return fail("CoCreateInstance", result);
  const ComRef application(created);
  const ComRef level = objectOf(invokeByName(application.get(), L"Level", DISPATCH_PROPERTYGET));
  if (level.get() == nullptr) return fail("Level", E_POINTER);
  const InvokeOutcome added = invokeByName(level.get(), L"AddSector", DISPATCH_METHOD);
  if (FAILED(added.result)) return fail("AddSector", added.result);
  std::printf("%ld\n", static_cast<long>(V_I4(added.value->get())));
  std::fflush(stdout);
  if (!waitFor(releaseEvent)) return fail("the release event", E_ABORT);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) return fail("usage: START-EVENT RELEASE-EVENT", E_INVALIDARG);
  if (!waitFor(argv[1])) return fail("the start event", E_ABORT);
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("CoInitializeEx", E_FAIL);
  const int exitCode = addSectorAndHold(argv[2]);
  ::CoUninitialize();
  return exitCode;
}
