/*
 * Ties COM's initialisation to an object's lifetime; construct and destroy it on the same thread.
 */
#include "platform/com/ComApartment.h"

#include "platform/com/ComCheck.h"

#include <objbase.h>

namespace platform {

ComApartment::ComApartment() {
  checkResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx");
}

ComApartment::~ComApartment() { ::CoUninitialize(); }

}  // namespace platform
