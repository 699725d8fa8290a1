#pragma once

#include <oaidl.h>

#include <initializer_list>

namespace standin {

// One result an operation writes back through a VARIANT* argument, and the value it writes.
struct WrittenBack {
  VARIANT* target;
  VARIANT value;
};

// Writes each value where its caller's argument leads: through a reference to a 32-bit integer
// or a double (a typed client's variable, which the system passed inside the VARIANT), converted
// to that type by the system's rules; otherwise (a script's variable, or the copy the system
// made of a value passed by value) in place of what the VARIANT holds. Either every value is
// written or, when one cannot be (a reference to another type, a value out of its range),
// none is and that failure's code is returned.
HRESULT writeBack(std::initializer_list<WrittenBack> results);

VARIANT integerVariant(LONG value);
VARIANT realVariant(double value);

}  // namespace standin
