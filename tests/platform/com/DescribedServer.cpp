/*
 * Supplies in-process automation objects whose names and calls the system resolves from the type
 * library loaded from the running executable's own file. The factory makes a sector, and sectors
 * make surfaces and further sectors. A late-bound call enters Invoke, passes through DispInvoke
 * and comes back as a virtual call on the concrete class. All the objects write to the one log
 * their creator passed by reference, so that log must outlive them.
 */
#include "tests/platform/com/DescribedServer.h"

#include <oleauto.h>

#include <stdexcept>

namespace comtest {
namespace {

constexpr long SurfaceNumberOffset = 100;
constexpr long SurfaceAreaOffset = 1000;

// Both sides of a dual interface's type information: the dispatch side, and the interface side
// that DispInvoke calls through.
struct DualInfo {
  ITypeInfo* dispatchSide = nullptr;
  ITypeInfo* interfaceSide = nullptr;
};

// Hands back one reference to each side, which the caller must release. It throws when either side
// cannot be had, and then leaves no reference behind.
DualInfo loadDualInfo(REFIID interfaceId) {
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  ITypeLib* library = nullptr;
  if (FAILED(::LoadTypeLibEx(path, REGKIND_NONE, &library))) {
    throw std::runtime_error("the test's type library cannot be loaded");
  }
  DualInfo info;
  HREFTYPE interfaceRef = 0;
  // The index -1 asks a dual interface's dispatch side for its interface side. The chain stops at
  // the first failure, so pointers not reached stay null.
  const bool isLoaded =
      SUCCEEDED(library->GetTypeInfoOfGuid(interfaceId, &info.dispatchSide)) &&
      SUCCEEDED(info.dispatchSide->GetRefTypeOfImplType(-1, &interfaceRef)) &&
      SUCCEEDED(info.dispatchSide->GetRefTypeInfo(interfaceRef, &info.interfaceSide));
  library->Release();
  if (!isLoaded) {
    // Getting the interface side is the last step, so after a failure the dispatch side alone can
    // need releasing.
    if (info.dispatchSide != nullptr) info.dispatchSide->Release();
    throw std::runtime_error("the test's interface is not in its type library");
  }
  return info;
}

template <class Interface>
class DescribedObject : public Interface {
 public:
  // The type information is loaded before the body runs, so a throwing load leaves liveObjects as
  // it was.
  DescribedObject(DescribedServerLog& log, long number)
      : log_(log), number_(number), info_(loadDualInfo(__uuidof(Interface))) {
    ++log_.liveObjects;
  }
  virtual ~DescribedObject() {
    info_.dispatchSide->Release();
    info_.interfaceSide->Release();
    --log_.liveObjects;
  }
  DescribedObject(const DescribedObject&) = delete;
  DescribedObject& operator=(const DescribedObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) &&
        !IsEqualIID(iid, __uuidof(Interface))) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    // Counted before the index is checked, so a request with a bad index counts too.
    ++log_.typeInfoRequests;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    *info = log_.describesDispatchSide ? info_.dispatchSide : info_.interfaceSide;
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    // Notes the whole array: the member's name first, then the names of arguments, if the caller
    // asks for them in the same call.
    for (UINT index = 0; index < count; ++index) log_.askedNames.emplace_back(names[index]);
    return ::DispGetIDsOfNames(info_.interfaceSide, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    return ::DispInvoke(static_cast<Interface*>(this), info_.interfaceSide, member, flags, params, result,
                        exception, badArgument);
  }

 protected:
  DescribedServerLog& log_;
  const long number_;

 private:
  DualInfo info_;
  // Starts at one for the creator, so a new object is handed out without a further AddRef.
  ULONG references_ = 1;
};

class DescribedSurface : public DescribedObject<ITestSurface> {
 public:
  using DescribedObject::DescribedObject;

  HRESULT STDMETHODCALLTYPE Number(long* value) override {
    *value = number_ + SurfaceNumberOffset;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Area(long* value) override {
    *value = number_ + SurfaceAreaOffset;
    return S_OK;
  }
};

class DescribedSector : public DescribedObject<ITestSector> {
 public:
  using DescribedObject::DescribedObject;

  HRESULT STDMETHODCALLTYPE Number(long* value) override {
    *value = number_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Surface(ITestSurface** surface) override {
    *surface = new DescribedSurface(log_, number_);
    return S_OK;
  }
  // The sibling of sector 4 is sector 5, whose surface then has Number 105 and Area 1005.
  HRESULT STDMETHODCALLTYPE Sibling(IDispatch** sector) override {
    *sector = new DescribedSector(log_, number_ + 1);
    return S_OK;
  }
};

}  // namespace

IDispatch* newDescribedSector(DescribedServerLog& log, long number) {
  return new DescribedSector(log, number);
}

}  // namespace comtest
