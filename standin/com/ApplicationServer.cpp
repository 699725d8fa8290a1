/*
 * Implements the application's COM interface over the shared level. Calls arrive directly or
 * through the base class's Invoke, reach the level by level(), and answer through out parameters
 * with an HRESULT as the return value. get_Level hands out a further object made from the same
 * context, so both work on one level.
 */
#include "standin/com/ApplicationServer.h"

#include "platform/windows/WideText.h"
#include "standin/Level.h"
#include "standin/com/AutomationObject.h"
#include "standin/com/LevelServer.h"
#include "standin/com/ServerFailure.h"
#include "standin/com/WrittenBack.h"

#include "JedAutomation.h"

#include <oleauto.h>

namespace standin {
namespace {

// The version in the automation type the editor was started with.
HRESULT storeVersion(const platform::Variant& version, VARIANT& stored) {
  switch (version.type()) {
    // Nothing to write: get_Version has already initialised the VARIANT to VT_EMPTY.
    case platform::VariantType::Empty: return S_OK;
    case platform::VariantType::Null: V_VT(&stored) = VT_NULL; return S_OK;
    case platform::VariantType::Double:
      V_VT(&stored) = VT_R8;
      V_R8(&stored) = version.as<double>();
      return S_OK;
    case platform::VariantType::Currency:
      V_VT(&stored) = VT_CY;
      // Both sides count ten-thousandths, so 8.5 is 85000 in each and no rounding occurs.
      V_CY(&stored).int64 = version.as<platform::Currency>().tenThousandths;
      return S_OK;
    case platform::VariantType::String: {
      const std::wstring text = platform::toWide(version.as<std::string>());
      V_BSTR(&stored) = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (V_BSTR(&stored) == nullptr) return E_OUTOFMEMORY;
      // The type is set only once the string exists, so a failed allocation leaves the VARIANT
      // empty. On success the caller owns the string.
      V_VT(&stored) = VT_BSTR;
      return S_OK;
    }
    default: return E_UNEXPECTED;
  }
}

class ApplicationServer final : public AutomationObject<IJedApplication> {
 public:
  using AutomationObject::AutomationObject;

  HRESULT STDMETHODCALLTYPE get_Version(VARIANT* version) override {
    if (version == nullptr) return E_POINTER;
    ::VariantInit(version);
    return served<IJedApplication>([&] { return storeVersion(level().version(), *version); });
  }

  HRESULT STDMETHODCALLTYPE get_MapMode(LONG* mode) override {
    if (mode == nullptr) return E_POINTER;
    *mode = level().mapMode();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE put_MapMode(LONG mode) override {
    return served<IJedApplication>([&] {
      level().setMapMode(mode);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetCurSF(VARIANT* sector, VARIANT* surface) override {
    return served<IJedApplication>([&] {
      // Read once, so both numbers come from the same selection.
      const Selection selection = level().selection();
      return writeBack({{sector, integerVariant(selection.sector)},
                        {surface, integerVariant(selection.surface)}});
    });
  }

  HRESULT STDMETHODCALLTYPE get_Level(IJedLevel** object) override {
    // The caller's pointer is cleared after this check and before the object is made, so a failure
    // leaves it null.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return served<IJedApplication>([&] {
      *object = makeLevelServer(context());
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SendKey(LONG modifiers, LONG key) override {
    return served<IJedApplication>([&] {
      level().sendKey({modifiers, key});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetCurSF(LONG sector, LONG surface) override {
    return served<IJedApplication>([&] {
      level().select({sector, surface});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE UpdateMap() override {
    return served<IJedApplication>([&] {
      level().requestRedraw();
      return S_OK;
    });
  }
};

}  // namespace

IDispatch* makeApplicationServer(const ServerContext& context) {
  // The count starts at 1, so no AddRef is needed here. ClassFactory::CreateInstance gets the
  // client's reference through QueryInterface and then releases this one, which deletes the object
  // if the interface was refused.
  return new ApplicationServer(context);
}

}  // namespace standin
