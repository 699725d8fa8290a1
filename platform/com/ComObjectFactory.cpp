/*
 * Looks up the class of a ProgID, creates one instance and wraps its IDispatch in a ComObject. The
 * apartment is opened first, in the constructor, since the later COM calls need it, and each
 * object made gets a share of it and of the DISPID store. COM's failures here reach the caller as
 * ObjectCreationError.
 */
#include "platform/com/ComObjectFactory.h"

#include "platform/com/ComApartment.h"
#include "platform/com/ComObject.h"
#include "platform/windows/WideText.h"

#include <objbase.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace platform {
namespace {

constexpr char NoApartmentText[] = "COM cannot be initialised on this thread";
constexpr std::string_view NoClassText = "No class is registered under this ProgID: ";
constexpr std::string_view NotCreatedText = "The object of this ProgID cannot be created: ";

[[noreturn]] void refuse(std::string_view text, std::string_view progId, HRESULT outcome) {
  char code[32];
  // Eight hex digits of the status end the message: an unregistered ProgID, CO_E_CLASSSTRING, adds
  // " (800401f3)".
  std::snprintf(code, sizeof code, " (%.8lx)", static_cast<unsigned long>(outcome));
  std::string message(text);
  message += progId;
  message += code;
  throw ObjectCreationError(message);
}

std::shared_ptr<ComApartment> openApartment() {
  try {
    return std::make_shared<ComApartment>();
  } catch (const std::system_error&) {
    throw ObjectCreationError(NoApartmentText);
  }
}

}  // namespace

ComObjectFactory::ComObjectFactory(MemberIdCache cache)
    : apartment_(openApartment()),
      interfaces_(std::make_shared<InterfaceMemberIds>()),
      cache_(cache) {}

ComObjectFactory::~ComObjectFactory() = default;

ObjectRef ComObjectFactory::createObject(std::string_view progId) {
  CLSID classId{};
  const std::wstring wideProgId = toWide(progId);
  if (const HRESULT outcome = ::CLSIDFromProgID(wideProgId.c_str(), &classId); FAILED(outcome)) {
    refuse(NoClassText, progId, outcome);
  }
  void* object = nullptr;
  if (const HRESULT outcome = ::CoCreateInstance(
          classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, &object);
      FAILED(outcome)) {
    refuse(NotCreatedText, progId, outcome);
  }
  // CoCreateInstance returned the pointer with one reference, which the ComObject takes over, so
  // nothing is released here.
  return std::make_shared<ComObject>(apartment_, static_cast<IDispatch*>(object), cache_,
                                     interfaces_);
}

}  // namespace platform
