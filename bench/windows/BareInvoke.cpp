/*
 * Holds both ends of a cross-process COM call. The client writes a LocalServer32 entry to the
 * registry, has COM start the given program from it, and asks once for the member id that its
 * later calls reuse. The started program registers a factory on its stack that hands out one
 * object, also on its stack, and pumps messages until that object's count falls to zero. The
 * registration must precede CoCreateInstance, and is deleted after the client has released the
 * object.
 */
#include "bench/windows/BareInvoke.h"

#include "platform/com/ComCheck.h"

#include <objbase.h>
#include <oleauto.h>


namespace benchsupport {
namespace {

// {6F0C1E52-3B7A-4D4E-9A21-5C8E2F7B9D13}
constexpr CLSID BareServerClass = {
    0x6f0c1e52, 0x3b7a, 0x4d4e, {0x9a, 0x21, 0x5c, 0x8e, 0x2f, 0x7b, 0x9d, 0x13}};
constexpr wchar_t ClassKey[] =
    L"Software\\Classes\\CLSID\\{6F0C1E52-3B7A-4D4E-9A21-5C8E2F7B9D13}";
constexpr wchar_t ServerKey[] =
    L"Software\\Classes\\CLSID\\{6F0C1E52-3B7A-4D4E-9A21-5C8E2F7B9D13}\\LocalServer32";
constexpr wchar_t MemberName[] = L"Number";
constexpr LONG Answer = 42;


void registerServer(const std::wstring& program) {
  const std::wstring command = L"\"" + program + L"\" " +
                               std::wstring(BareServerSwitch.begin(), BareServerSwitch.end());
  HKEY key = nullptr;
  platform::checkResult(HRESULT_FROM_WIN32(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, ServerKey, 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &key, nullptr)),
        "RegCreateKeyExW");
  // The status is kept and the key closed before the check, so a failed write throws without
  // leaking the handle. The size is in bytes and includes the terminating null: a command of 10
  // characters takes 22.
  const LSTATUS written = ::RegSetValueExW(
      key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  platform::checkResult(HRESULT_FROM_WIN32(written), "RegSetValueExW");
}

// The minimal automation object: every name is member 1, every call answers one integer, and
// the server ends with its last reference.
class AnsweringObject : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The object is a local of serveBareInvokes, so the last release deletes nothing; it posts
    // WM_QUIT, which ends the message loop. In the single-threaded apartment this call runs on the
    // thread that pumps, so the message reaches the right queue.
    if (--references_ == 0) ::PostQuitMessage(0);
    return references_;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    for (UINT index = 0; index < count; ++index) ids[index] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (result == nullptr) return S_OK;
    V_VT(result) = VT_I4;
    V_I4(result) = Answer;
    return S_OK;
  }

 private:
  // Starts at zero because the first reference is the one QueryInterface adds on behalf of
  // CreateInstance.
  ULONG references_ = 0;
};

class AnsweringFactory : public IClassFactory {
 public:
  explicit AnsweringFactory(AnsweringObject& object) : object_(object) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    return S_OK;
  }
  // The factory lives on the server's stack for the whole run.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return object_.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  AnsweringObject& object_;
};

}  // namespace

BareInvoke::BareInvoke(const std::wstring& program) {
  registerServer(program);
  try {
    platform::checkResult(::CoCreateInstance(BareServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&object_)),
          "CoCreateInstance");
    LPOLESTR names[] = {const_cast<LPOLESTR>(MemberName)};
    platform::checkResult(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member_),
          "GetIDsOfNames");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the release and the registry cleanup
    // are repeated here. object_ is still null when CoCreateInstance was the call that failed.
    if (object_ != nullptr) object_->Release();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey);
    throw;
  }
}

BareInvoke::~BareInvoke() {
  object_->Release();
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey);
}

void BareInvoke::invoke() {
  DISPPARAMS none{};
  VARIANT result;
  ::VariantInit(&result);
  // The answer is a VT_I4, which owns no memory, so result needs no VariantClear.
  platform::checkResult(object_->Invoke(member_, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                        nullptr, nullptr),
        "Invoke");
}

int serveBareInvokes() {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  AnsweringObject object;
  AnsweringFactory factory(object);
  DWORD cookie = 0;
  // Single use gives this process to one client: a later activation starts another process instead
  // of sharing this object and its count.
  if (FAILED(::CoRegisterClassObject(BareServerClass, &factory, CLSCTX_LOCAL_SERVER,
                                     REGCLS_SINGLEUSE, &cookie))) {
    ::CoUninitialize();
    return 1;
  }
  // COM delivers calls to this apartment through the thread's message queue, so the client gets
  // its answers while this loop runs.
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  ::CoRevokeClassObject(cookie);
  ::CoUninitialize();
  return 0;
}

}  // namespace benchsupport
