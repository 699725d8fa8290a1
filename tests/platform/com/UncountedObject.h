#pragma once

#include <unknwn.h>

namespace comtest {

// IUnknown for a test object that lives as long as its test, whoever holds it: it answers for
// IUnknown and its one interface and counts no references.
template <class Interface>
class UncountedObject : public Interface {
 public:
  explicit UncountedObject(const IID& interfaceId) : interfaceId_(interfaceId) {}
  UncountedObject(const UncountedObject&) = delete;
  UncountedObject& operator=(const UncountedObject&) = delete;
  virtual ~UncountedObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != interfaceId_) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

 private:
  const IID& interfaceId_;
};

}  // namespace comtest
