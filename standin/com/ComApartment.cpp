/*
 * Pairs a checked CoInitializeEx with one CoUninitialize, which does not run when the constructor
 * throws.
 */
#include "standin/com/ComApartment.h"

#include "standin/com/ComCheck.h"

#include <objbase.h>

namespace standin {

ComApartment::ComApartment() {
  checkResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx");
}

ComApartment::~ComApartment() { ::CoUninitialize(); }

}  // namespace standin
