/*
 * Runs a fake COM server through the client's success and failure paths and checks after each call
 * that no block of COM's allocator is still held. COM calls the spy's hooks around its allocations
 * and frees, and the test reads the resulting balance. The spy is registered after apartment,
 * server and client exist, so their setup is not counted, and it is revoked before they go.
 */
#include "platform/com/ComObject.h"

#include "platform/AutomationError.h"
#include "platform/com/ComApartment.h"
#include "tests/platform/com/RecordingDispatch.h"
#include "tests/platform/com/UncountedObject.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <vector>

namespace {

using namespace platform;
using comtest::clientOf;
using comtest::RecordingDispatch;

// Counts the blocks of COM's allocator taken while it is registered and not yet given back.
// BSTRs reach the allocator only with the system's string cache off (OANOCACHE).
class MallocSpy : public comtest::UncountedObject<IMallocSpy> {
 public:
  MallocSpy() : UncountedObject(IID_IMallocSpy) { EXPECT_EQ(::CoRegisterMallocSpy(this), S_OK); }
  ~MallocSpy() override { ::CoRevokeMallocSpy(); }

  long blocksHeld() const { return blocksHeld_; }

  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override {
    ++blocksHeld_;
    return size;
  }
  void* STDMETHODCALLTYPE PostAlloc(void* block) override { return block; }
  void* STDMETHODCALLTYPE PreFree(void* block, BOOL isSpied) override {
    // isSpied is false for a block taken before the spy was registered; counting its release would
    // push the balance below zero and could hide a leak.
    if (isSpied && block != nullptr) --blocksHeld_;
    return block;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T size, void** newBlock, BOOL) override {
    *newBlock = block;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) override { return block; }
  void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) override { return block; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) override { return block; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int isOurs) override { return isOurs; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  long blocksHeld_ = 0;
};

HRESULT STDMETHODCALLTYPE fillInLater(EXCEPINFO* info) {
  info->bstrDescription = ::SysAllocString(L"Level is locked.");
  return S_OK;
}

void fillAllTexts(EXCEPINFO& info) {
  info.bstrSource = ::SysAllocString(L"JED");
  info.bstrDescription = ::SysAllocString(L"No such sector.");
  info.bstrHelpFile = ::SysAllocString(L"jed.hlp");
}

// Owns args by value, so the arguments, the result and a caught exception are gone on return and
// the caller can expect a balance of zero.
void callIgnoringFailure(const ObjectRef& object, std::string_view name, std::vector<Argument> args = {}) {
  try {
    object->invoke(name, CallKind::Method, args);
  } catch (const AutomationError&) {
  }
}

TEST(ComObject, freesEveryStringAndVariantOfACall) {
  // With no buffer the function returns the size needed, terminator included, so 0 means the
  // variable is not set.
  if (::GetEnvironmentVariableW(L"OANOCACHE", nullptr, 0) == 0) {
    GTEST_SKIP() << "needs OANOCACHE set, as the test run sets it";
  }
  auto apartment = std::make_shared<ComApartment>();
  RecordingDispatch server;
  server.on(L"Echo", [](DISPPARAMS& params, VARIANT* result, EXCEPINFO*) {
    return ::VariantCopy(result, &params.rgvarg[0]);
  });
  server.on(L"Fail", [](DISPPARAMS&, VARIANT*, EXCEPINFO* info) {
    fillAllTexts(*info);
    info->scode = E_FAIL;
    return DISP_E_EXCEPTION;
  });
  server.on(L"FailLater", [](DISPPARAMS&, VARIANT*, EXCEPINFO* info) {
    fillAllTexts(*info);
    // The first description has to be freed, because fillInLater stores a new string over the
    // pointer.
    info->pfnDeferredFillIn = fillInLater;
    ::SysFreeString(info->bstrDescription);
    info->bstrDescription = nullptr;
    return DISP_E_EXCEPTION;
  });
  // Fills the texts without returning DISP_E_EXCEPTION, so a client that frees them for that code
  // alone fails here.
  server.on(L"FailPlainly", [](DISPPARAMS&, VARIANT*, EXCEPINFO* info) {
    fillAllTexts(*info);
    return E_FAIL;
  });
  server.on(L"GiveArray", [](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_ARRAY | VT_I4;
    V_ARRAY(result) = ::SafeArrayCreateVector(VT_I4, 0, 4);
    return S_OK;
  });
  const ObjectRef client = clientOf(apartment, server);
  const MallocSpy spy;
  for (const char* name : {"Echo", "Fail", "FailLater", "FailPlainly", "GiveArray"}) {
    SCOPED_TRACE(name);
    // The literal is split because the c after \xA4 is a hex digit and would be read as part of
    // the escape.
    callIgnoringFailure(client, name, {{"Fl\xC3\xA4" "che", false}});
    EXPECT_EQ(spy.blocksHeld(), 0);
  }
}

}  // namespace
