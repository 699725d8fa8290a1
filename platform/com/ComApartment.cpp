#include "platform/com/ComApartment.h"

#include "platform/ObjectFactory.h"

#include <objbase.h>

namespace platform {
namespace {

constexpr char NoApartmentText[] = "COM cannot be initialised on this thread";

}  // namespace

ComApartment::ComApartment() {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    throw ObjectCreationError(NoApartmentText);
  }
}

ComApartment::~ComApartment() { ::CoUninitialize(); }

}  // namespace platform
