#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

#include <memory>

namespace platform {

class ComApartment;

// One VARIANT, cleared when it goes: a string in it is freed, an object in it released.
class ComVariant {
 public:
  ComVariant() { ::VariantInit(&value_); }
  ComVariant(const ComVariant&) = delete;
  ComVariant& operator=(const ComVariant&) = delete;
  ~ComVariant() { ::VariantClear(&value_); }

  VARIANT* get() { return &value_; }

 private:
  VARIANT value_;
};

// Fills an empty VARIANT: text as a new BSTR, an object as one more reference to its interface.
// Only objects of a COM server can be passed; any other fails with status::TypeMismatch.
void storeComValue(const Variant& value, VARIANT& target);

// The program's value of a VARIANT. An object reference is taken over, leaving `source` empty;
// a type the program has no value for fails with status::TypeMismatch.
Variant takeComValue(VARIANT& source, const std::shared_ptr<ComApartment>& apartment);

}  // namespace platform
