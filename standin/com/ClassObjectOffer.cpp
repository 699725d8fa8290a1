/*
 * Keeps a class factory registered with COM for as long as the offer object lives.
 */
#include "standin/com/ClassObjectOffer.h"

#include "platform/com/ComCheck.h"

#include <objbase.h>

namespace standin {

ClassObjectOffer::ClassObjectOffer(const CLSID& classId, IClassFactory& factory) {
  platform::checkResult(::CoRegisterClassObject(classId, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                      &cookie_),
              "CoRegisterClassObject");
}

// Runs only if the constructor finished, so the cookie comes from a completed registration.
ClassObjectOffer::~ClassObjectOffer() { ::CoRevokeClassObject(cookie_); }

}  // namespace standin
