#include "standin/com/ClassFactory.h"

#include "standin/com/ApplicationServer.h"
#include "standin/com/ServerLifetime.h"

#include <oaidl.h>

#include <new>

namespace standin {
namespace {

// What AddRef and Release answer for an object whose references are not counted.
constexpr ULONG UncountedReferences = 1;

}  // namespace

HRESULT ClassFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IClassFactory*>(this);
  return S_OK;
}

ULONG ClassFactory::AddRef() { return UncountedReferences; }

ULONG ClassFactory::Release() { return UncountedReferences; }

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  try {
    IDispatch* application = makeApplicationServer(context_);
    const HRESULT result = application->QueryInterface(iid, object);
    application->Release();
    return result;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// An unlock without a lock is ignored, so that no client can end the server under another.
HRESULT ClassFactory::LockServer(BOOL isLocking) {
  if (isLocking) {
    ++locks_;
    context_.lifetime.hold();
    return S_OK;
  }
  if (locks_ == 0) return S_OK;
  --locks_;
  context_.lifetime.release();
  return S_OK;
}

}  // namespace standin
