/*
 * Wraps an automation object in an IDispatch for clients that call by name. GetIDsOfNames checks a
 * name against the object and records it in names_, and Invoke looks the id up there, so a client
 * must ask an adapter for a name before calling it by id. Arguments reach the object through
 * InvokeArguments; changed by-reference values and the result are then stored into the client's
 * VARIANTs. Objects among them get adapters of their own on the same ServerLifetime.
 */
#include "standin/com/DispatchAdapter.h"

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"
#include "platform/windows/WideText.h"
#include "standin/com/InvokeArguments.h"
#include "standin/com/ServerLifetime.h"

#include <oleauto.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace standin {
namespace {

constexpr wchar_t ExceptionSource[] = L"JED.App";
constexpr DISPID FirstMemberId = 1;

// The flags are matched whole, not bit by bit. DISPATCH_METHOD | DISPATCH_PROPERTYGET (1 | 2 = 3)
// is what clients send when their syntax does not tell a call from a read, and it counts as Get.
// DISPATCH_PROPERTYPUTREF has no case, so Invoke answers E_INVALIDARG.
std::optional<platform::CallKind> callKindOf(WORD flags) {
  switch (flags) {
    case DISPATCH_METHOD: return platform::CallKind::Method;
    case DISPATCH_PROPERTYGET:
    case DISPATCH_METHOD | DISPATCH_PROPERTYGET: return platform::CallKind::Get;
    case DISPATCH_PROPERTYPUT: return platform::CallKind::Put;
    default: return std::nullopt;
  }
}

// Guards the array reads that follow: a count above zero with a null array, or 3 named arguments
// among 2 in all, is refused before anything is read.
bool isWellFormed(const DISPPARAMS* params) {
  return params != nullptr && (params->cArgs == 0 || params->rgvarg != nullptr) &&
         params->cNamedArgs <= params->cArgs &&
         (params->cNamedArgs == 0 || params->rgdispidNamedArgs != nullptr);
}

// The one named argument there is: the new value of a property put.
bool hasOnlyKnownNames(const DISPPARAMS& params, platform::CallKind kind) {
  // Arguments without names pass for every kind, so a put may also come without
  // DISPID_PROPERTYPUT.
  if (params.cNamedArgs == 0) return true;
  return kind == platform::CallKind::Put && params.cNamedArgs == 1 &&
         params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

void describe(EXCEPINFO* exception, const std::string& description) {
  // A client that wants no details passes null. Otherwise the strings allocated below become the
  // client's to free.
  if (exception == nullptr) return;
  *exception = EXCEPINFO{};
  const std::wstring text = platform::toWide(description);
  exception->bstrSource = ::SysAllocString(ExceptionSource);
  exception->bstrDescription = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  exception->scode = DISP_E_EXCEPTION;
}

// Only the Exception status carries a description to the client; a code without a case of its own
// is passed on as the HRESULT.
HRESULT resultOf(const platform::AutomationError& error, EXCEPINFO* exception) {
  switch (error.code()) {
    case platform::status::UnknownName:
    case platform::status::MemberNotFound: return DISP_E_MEMBERNOTFOUND;
    case platform::status::BadParamCount: return DISP_E_BADPARAMCOUNT;
    case platform::status::TypeMismatch: return DISP_E_TYPEMISMATCH;
    case platform::status::Exception:
      describe(exception, error.description());
      return DISP_E_EXCEPTION;
    default: return static_cast<HRESULT>(error.code());
  }
}

class DispatchAdapter final : public IDispatch {
 public:
  DispatchAdapter(platform::ObjectRef object, ServerLifetime& lifetime)
      : object_(std::move(object)), lifetime_(lifetime) {
    // Held here and let go in the destructor, so each living adapter counts once, however many
    // references it has.
    lifetime_.hold();
  }
  DispatchAdapter(const DispatchAdapter&) = delete;
  DispatchAdapter& operator=(const DispatchAdapter&) = delete;
  ~DispatchAdapter() { lifetime_.release(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IDispatch) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }

  // The count is not interlocked, so AddRef and Release must run on one thread.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because references_ is gone once the object has deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    // Filled first, so that on each failure below the names not resolved, parameter names among
    // them, read as DISPID_UNKNOWN.
    std::fill(ids, ids + count, DISPID_UNKNOWN);
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    try {
      const std::optional<std::string> name = platform::toExactUtf8(names[0]);
      if (!name || !object_->hasName(*name)) return DISP_E_UNKNOWNNAME;
      // The first name is the member and the others are its parameters. With a count of 2 the
      // member still gets its id, but the call as a whole reports an unknown name.
      ids[0] = memberIdOf(*name);
      // No operation has named parameters.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    const std::optional<platform::CallKind> kind = callKindOf(flags);
    if (!kind || !isWellFormed(params)) return E_INVALIDARG;
    if (!hasOnlyKnownNames(*params, *kind)) return DISP_E_NONAMEDARGS;
    const std::string* name = nameOf(member);
    if (name == nullptr) return DISP_E_MEMBERNOTFOUND;
    try {
      call(*name, *kind, *params, result);
      return S_OK;
    } catch (const platform::ArgumentTypeError& error) {
      // The client expects the position in rgvarg, so the call-order index of the exception is
      // converted back.
      if (argumentError != nullptr) {
        *argumentError = static_cast<UINT>(platform::positionOf(params->cArgs, error.argumentIndex()));
      }
      return DISP_E_TYPEMISMATCH;
    } catch (const platform::AutomationError& error) {
      return resultOf(error, exception);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (const std::exception&) {
      return E_UNEXPECTED;
    }
  }

 private:
  // By-reference values and the result are stored only once the call has succeeded.
  void call(const std::string& name, platform::CallKind kind, const DISPPARAMS& params,
            VARIANT* result) {
    // All arguments are converted before the object is called, so one of an unfit type stops the
    // call before it has any effect.
    InvokeArguments arguments(params);
    // values() is a span over the vector in `arguments`, so what the object changes there is what
    // storeReferences reads below.
    const platform::Variant value = object_->invoke(name, kind, arguments.values());
    const platform::DispatchMaker makeDispatch = [this](const platform::ObjectRef& object) {
      return makeDispatchAdapter(object, lifetime_);
    };
    arguments.storeReferences(makeDispatch);
    // A client that ignores the result passes null, and the value is dropped.
    if (result == nullptr) return;
    ::VariantInit(result);
    platform::storeComValue(value, *result, makeDispatch);
  }

  // A name seen before keeps its id: the first recorded gets 1, the second 2. Names are only
  // appended, so an id stays good for the adapter's lifetime. The match is exact, so a spelling in
  // another case is recorded under an id of its own.
  DISPID memberIdOf(const std::string& name) {
    const auto found = std::ranges::find(names_, name);
    if (found == names_.end()) {
      names_.push_back(name);
      return FirstMemberId + static_cast<DISPID>(names_.size() - 1);
    }
    return FirstMemberId + static_cast<DISPID>(found - names_.begin());
  }

  const std::string* nameOf(DISPID member) const {
    // With two names recorded, ids 1 and 2 pass, while 0, 3 and the negative ids that COM reserves
    // do not. The pointer returned is good only until names_ grows.
    if (member < FirstMemberId || member - FirstMemberId >= static_cast<DISPID>(names_.size())) {
      return nullptr;
    }
    return &names_[static_cast<std::size_t>(member - FirstMemberId)];
  }

  platform::ObjectRef object_;
  ServerLifetime& lifetime_;
  // Starts at one for the caller of makeDispatchAdapter, who must release it.
  ULONG references_ = 1;
  // The names in the case the client first gave them; a member id is its index here plus one.
  std::vector<std::string> names_;
};

}  // namespace

IDispatch* makeDispatchAdapter(platform::ObjectRef object, ServerLifetime& lifetime) {
  return new DispatchAdapter(std::move(object), lifetime);
}

}  // namespace standin
