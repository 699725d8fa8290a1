/*
 * Checks how failures of COM calls turn into HostError texts, and what a failed or successful
 * receive does to the handle that takes the result. A RecordingDispatch in the same process plays
 * the server: it answers the names registered on it and counts references. The helpers raising and
 * failing build its answers, one with exception details and one with a bare result code. The
 * Receiving fixture sets up a source and an already filled receiver for the last three tests,
 * which follow the reference counts.
 */
#include "platform/com/ComObject.h"

#include "host/HostError.h"
#include "host/HostHandle.h"
#include "platform/com/ComApartment.h"
#include "tests/platform/com/RecordingDispatch.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <oleauto.h>
#include <winerror.h>

#include <functional>
#include <string>

namespace {

using namespace platform;
using comtest::clientOf;
using comtest::RecordingDispatch;
using host::CallKind;
using host::HostError;
using host::HostHandle;
using platformtest::expectThrowsWithText;

// Supplies the description only when the client asks for it, through the callback that COM allows
// in EXCEPINFO. The strings allocated here and in raising pass to the caller, who has to free
// them.
HRESULT STDMETHODCALLTYPE fillInLater(EXCEPINFO* info) {
  info->bstrDescription = ::SysAllocString(L"Level is locked.");
  info->scode = DISP_E_EXCEPTION;
  return S_OK;
}

// The lambda captures the description as a pointer, so the text must outlive it; the string
// literals passed here do. Source and help file are always filled in, and no expected text
// contains them.
std::function<HRESULT(EXCEPINFO&)> raising(const wchar_t* description, SCODE scode = 0,
                                           WORD wCode = 0) {
  return [=](EXCEPINFO& info) {
    info.bstrSource = ::SysAllocString(L"JED");
    info.bstrHelpFile = ::SysAllocString(L"jed.hlp");
    info.bstrDescription = description == nullptr ? nullptr : ::SysAllocString(description);
    info.scode = scode;
    info.wCode = wCode;
    return DISP_E_EXCEPTION;
  };
}

// Leaves the exception details untouched, so the text can come only from the result code.
std::function<HRESULT(EXCEPINFO&)> failing(HRESULT result) {
  return [=](EXCEPINFO&) { return result; };
}

// The system texts are as wine words them; the codes wine has no text for show their number.
TEST(ComFailure, showsTheTextTheHostLinkRulesGiveForEachFailure) {
  struct Case {
    const char* name;
    std::function<HRESULT(EXCEPINFO&)> fail;
    std::string text;
  };
  // The order of choice is description, then scode, then wCode, then the result itself. A wCode is
  // added to 80040200, so 5 gives 80040205; FE01 would pass the end of that range and is held at
  // 8004ffff. With none of them set, the 80020009 shown is DISP_E_EXCEPTION, the result of the
  // call.
  const Case cases[] = {
      {"server's description", raising(L"Sector 40 does not exist", DISP_E_EXCEPTION),
       "Sector 40 does not exist"},
      {"description's closing full stops and blanks cut", raising(L"No such vertex. . ", E_FAIL),
       "No such vertex"},
      {"description in UTF-16", raising(L"Fl\u00e4che 3", E_FAIL), "Fl\xC3\xA4" "che 3"},
      {"deferred description",
       [](EXCEPINFO& info) {
         info.pfnDeferredFillIn = fillInLater;
         return DISP_E_EXCEPTION;
       },
       "Level is locked"},
      {"no description: scode's text", raising(nullptr, E_ACCESSDENIED), "Access denied"},
      {"empty description: scode's text", raising(L"", E_ACCESSDENIED), "Access denied"},
      {"no text for the scode", raising(nullptr, static_cast<SCODE>(0x8000ABCD)),
       "OLE error 8000abcd"},
      {"wCode as a status code", raising(nullptr, 0, 5), "OLE error 80040205"},
      {"wCode beyond the status codes", raising(nullptr, 0, 0xFE01), "OLE error 8004ffff"},
      {"neither scode nor wCode", raising(nullptr), "OLE error 80020009"},
      {"plain failure", failing(E_ACCESSDENIED), "Access denied"},
      {"server gone", failing(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)), "RPC server unavailable"},
      {"server died in the call", failing(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED)), "RPC call failed"},
      {"object disconnected", failing(RPC_E_DISCONNECTED), "OLE error 80010108"},
      {"member not found", failing(DISP_E_MEMBERNOTFOUND), "OLE error 80020003"},
  };
  auto apartment = std::make_shared<ComApartment>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands before the handle so that it is destroyed after it: the handle still has a reference
    // to release when it goes.
    RecordingDispatch server;
    server.on(L"GetSector", [&](DISPPARAMS&, VARIANT*, EXCEPINFO* info) { return c.fail(*info); });
    HostHandle handle(clientOf(apartment, server));
    expectThrowsWithText<HostError>([&] { handle.call("GetSector", CallKind::Method); }, c.text);
  }
}

TEST(ComFailure, namesTheOperationTheServerDoesNotKnow) {
  auto apartment = std::make_shared<ComApartment>();
  // No name is registered, so the call already fails when the name is looked up.
  RecordingDispatch server;
  HostHandle handle(clientOf(apartment, server));
  expectThrowsWithText<HostError>([&] { handle.call("GetNormal", CallKind::Method); },
                                  "Method 'GetNormal' not supported by automation object");
}

TEST(ComFailure, failsAtOnceWhenTheServerIsGoneWhileResolvingTheName) {
  // Fails the name lookup itself with a lost connection, which must not be reported as an unknown
  // name.
  struct DeadServer : RecordingDispatch {
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
      return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    }
  };
  auto apartment = std::make_shared<ComApartment>();
  DeadServer server;
  HostHandle handle(clientOf(apartment, server));
  // The second attempt shows that the failed lookup is not remembered in a way that changes the
  // text.
  for (int attempt = 0; attempt < 2; ++attempt) {
    expectThrowsWithText<HostError>([&] { handle.call("Level", CallKind::Get); },
                                    "RPC server unavailable");
  }
}

// A level that knows two names, one returning an object and one failing, and a receiver that
// already holds a sector. The handles come last so that they are destroyed first, while the
// servers and the apartment still exist.
struct Receiving {
  std::shared_ptr<ComApartment> apartment = std::make_shared<ComApartment>();
  RecordingDispatch level;
  RecordingDispatch sector;
  RecordingDispatch nextSector;
  HostHandle source;
  HostHandle receiver;

  Receiving() {
    level.on(L"GetSector", comtest::returningObject(nextSector));
    level.on(L"GetSurface", [](DISPPARAMS&, VARIANT*, EXCEPINFO* info) {
      return raising(L"No such surface.", E_FAIL)(*info);
    });
    source = HostHandle(clientOf(apartment, level));
    receiver = HostHandle(clientOf(apartment, sector));
  }
};

TEST(ComFailure, keepsTheReceivingHandleWhenTheNameIsUnknown) {
  Receiving r;
  // GetVertex is not registered on the level, so the call ends at the lookup and the sector held
  // before is not released.
  expectThrowsWithText<HostError>([&] { r.receiver.receive(r.source, "GetVertex", CallKind::Method); },
                                  "Method 'GetVertex' not supported by automation object");
  EXPECT_TRUE(r.receiver.hasObject());
  EXPECT_EQ(r.sector.releases(), 0u);
}

TEST(ComFailure, emptiesTheReceivingHandleWhenTheCallFailsAfterResolving) {
  Receiving r;
  // GetSurface is known and fails only when it is invoked, so the receiver has already let go of
  // its sector: one release and no references left.
  expectThrowsWithText<HostError>([&] { r.receiver.receive(r.source, "GetSurface", CallKind::Method); },
                                  "No such surface");
  EXPECT_FALSE(r.receiver.hasObject());
  EXPECT_EQ(r.sector.releases(), 1u);
  EXPECT_EQ(r.sector.references(), 0u);
}

TEST(ComFailure, receivingReleasesTheObjectHeldBeforeExactlyOnce) {
  Receiving r;
  r.receiver.receive(r.source, "GetSector", CallKind::Method);
  EXPECT_EQ(r.sector.references(), 0u);
  EXPECT_EQ(r.sector.releases(), 1u);
  // One reference means that the receiver alone holds the new object. A reference kept anywhere
  // else on the way would show here, and again as a count above zero after the release.
  EXPECT_EQ(r.nextSector.references(), 1u);
  r.receiver.release();
  EXPECT_EQ(r.nextSector.references(), 0u);
}

}  // namespace
