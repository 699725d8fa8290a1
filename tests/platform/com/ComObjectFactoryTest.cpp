/*
 * Checks how objects are created from a ProgID and how long COM stays initialised around them. A
 * test writes the ProgID's class into the registry, makes the factory, which brings COM up, and
 * then registers a class object that hands out a RecordingDispatch. That order matters: the class
 * object can be registered and revoked only while COM is up, so it is declared after the factory
 * and destroyed before it. The last test ends factory and handles by hand to watch the shutdown.
 */
#include "platform/com/ComObjectFactory.h"

#include "host/ToolState.h"
#include "platform/com/ComObject.h"
#include "tests/platform/com/RecordingDispatch.h"
#include "tests/platform/com/UncountedObject.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;
using comtest::RecordingDispatch;
using platformtest::expectThrowsWithText;

constexpr char TestProgId[] = "Kestrow.ComClientTest";
constexpr wchar_t ProgIdKey[] = L"Software\\Classes\\Kestrow.ComClientTest";
constexpr wchar_t ProgIdClassKey[] = L"Software\\Classes\\Kestrow.ComClientTest\\CLSID";
// The text goes into the registry and the binary form below to CoRegisterClassObject; both must
// name the same class or creation finds no factory.
constexpr wchar_t TestClassIdText[] = L"{6B1F0C2E-4D7A-4C1B-9A51-2F8E7013D46C}";
constexpr CLSID TestClassId = {
    0x6b1f0c2e, 0x4d7a, 0x4c1b, {0x9a, 0x51, 0x2f, 0x8e, 0x70, 0x13, 0xd4, 0x6c}};

// The ProgID's key where CLSIDFromProgID looks (wine reads classes from HKLM only), removed
// again at the end. The tests run in a wine prefix made for them.
class ProgIdRegistration {
 public:
  ProgIdRegistration() {
    HKEY key = nullptr;
    // Creates the missing parent key as well, which is why the destructor deletes the tree from
    // ProgIdKey down.
    EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, ProgIdClassKey, 0, nullptr, 0, KEY_WRITE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Counts bytes with the terminating zero, as REG_SZ data should: 39 characters of two bytes
    // make 78.
    const auto bytes = static_cast<DWORD>(sizeof TestClassIdText);
    EXPECT_EQ(::RegSetValueExW(key, nullptr, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(TestClassIdText), bytes),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
  // A copy's destructor would delete the key while the original still relies on it.
  ProgIdRegistration(const ProgIdRegistration&) = delete;
  ProgIdRegistration& operator=(const ProgIdRegistration&) = delete;
  ~ProgIdRegistration() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ProgIdKey); }
};

// Offers `object` as the test class to this process while it lives, as a running local
// server would.
class ClassRegistration : public comtest::UncountedObject<IClassFactory> {
 public:
  explicit ClassRegistration(RecordingDispatch& object)
      : UncountedObject(IID_IClassFactory), object_(object) {
    EXPECT_EQ(::CoRegisterClassObject(TestClassId, this, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                      &cookie_),
              S_OK);
  }
  ~ClassRegistration() override { ::CoRevokeClassObject(cookie_); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Creates nothing: each successful request gets an interface of the same object_, so the test
    // can count references on the server it holds.
    return object_.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  RecordingDispatch& object_;
  DWORD cookie_ = 0;
};

bool isComInitialised() {
  // The call succeeds only while the calling thread has an apartment to report, so no state of the
  // factory needs to be asked.
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return ::CoGetApartmentType(&type, &qualifier) == S_OK;
}

HRESULT answerVersion(DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
  V_VT(result) = VT_R8;
  V_R8(result) = 0.85;
  return S_OK;
}

TEST(ComObjectFactory, createsTheObjectOfTheProgIdsClassAndCallsIt) {
  const ProgIdRegistration progId;
  ComObjectFactory factory;
  RecordingDispatch server;
  server.on(L"Version", answerVersion);
  const ClassRegistration running(server);

  ObjectRef application = factory.createObject(TestProgId);
  ASSERT_NE(dynamic_cast<ComObject*>(application.get()), nullptr);
  EXPECT_EQ(application->invoke("Version", CallKind::Get, {}), Variant(0.85));
  // The client holds the single reference; those taken while creating the object must have been
  // given back.
  EXPECT_EQ(server.references(), 1u);
  application.reset();
  EXPECT_EQ(server.references(), 0u);
}

TEST(ComObjectFactory, runsInASingleThreadedApartment) {
  ComObjectFactory factory;
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  ASSERT_EQ(::CoGetApartmentType(&type, &qualifier), S_OK);
  // COM reports the first single-threaded apartment of a process as the main one, hence MAINSTA
  // rather than STA.
  EXPECT_EQ(type, APTTYPE_MAINSTA);
}

TEST(ComObjectFactory, refusesWhatCannotBeCreated) {
  ComObjectFactory factory;
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject("Kestrow.NoSuchClass"); },
      "No class is registered under this ProgID: Kestrow.NoSuchClass (800401f3)");
  // From here the ProgID resolves to a class, but no class object is registered for it, so the
  // failure moves from the lookup to the creation.
  const ProgIdRegistration progId;
  expectThrowsWithText<ObjectCreationError>(
      [&] { factory.createObject(TestProgId); },
      "The object of this ProgID cannot be created: Kestrow.ComClientTest (80040154)");
}

// At exit the tool's handles go in the order the tool gives, each while COM is still up.
TEST(ComObjectFactory, keepsComUntilTheLastObjectIsReleased) {
  const ProgIdRegistration progId;
  std::vector<std::string> released;
  RecordingDispatch objects[5];
  const char* names[] = {"JedApp", "CurSector", "CurSurface", "NewSector", "NewSurface"};
  for (int index = 0; index < 5; ++index) {
    // Each object notes its name as it is released, with a suffix if COM is already down, so one
    // list proves both the order and the timing.
    objects[index].whenReleased([&released, name = names[index]] {
      released.push_back(std::string(name) + (isComInitialised() ? "" : " after COM shut down"));
    });
  }
  objects[0].on(L"Get", [&](DISPPARAMS& params, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_DISPATCH;
    // The argument picks the object: Get(1) returns objects[1], noted as CurSector. The new
    // reference passes to the caller with the result.
    V_DISPATCH(result) = objects[V_I4(&params.rgvarg[0])].newReference();
    return S_OK;
  });
  // Both are optionals so that the test can end the factory first and the handles later, at points
  // it chooses.
  std::optional<ComObjectFactory> factory(std::in_place);
  std::optional<host::ToolState> state(std::in_place);
  {
    // Needed for the creation alone, and revoked at the end of this block while COM is surely
    // still up.
    const ClassRegistration running(objects[0]);
    state->JedApp = host::HostHandle(factory->createObject(TestProgId));
  }
  state->CurSector.receive(state->JedApp, "Get", CallKind::Method, {host::byValue(1)});
  state->CurSurface.receive(state->JedApp, "Get", CallKind::Method, {host::byValue(2)});
  state->NewSector.receive(state->JedApp, "Get", CallKind::Method, {host::byValue(3)});
  state->NewSurface.receive(state->JedApp, "Get", CallKind::Method, {host::byValue(4)});
  // The handles in state still hold objects, and these must keep COM initialised without the
  // factory.
  factory.reset();
  EXPECT_TRUE(isComInitialised());
  state.reset();
  EXPECT_EQ(released, (std::vector<std::string>{"NewSurface", "NewSector", "CurSurface",
                                                "CurSector", "JedApp"}));
  EXPECT_FALSE(isComInitialised());
}

}  // namespace
