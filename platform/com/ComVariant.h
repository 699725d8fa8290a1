#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

#include <functional>
#include <optional>

namespace platform {

// One VARIANT, cleared when it goes: a string in it is freed, an object in it released.
class ComVariant {
 public:
  ComVariant() { ::VariantInit(&value_); }
  ComVariant(const ComVariant&) = delete;
  ComVariant& operator=(const ComVariant&) = delete;
  ~ComVariant() { ::VariantClear(&value_); }

  VARIANT* get() { return &value_; }
  const VARIANT* get() const { return &value_; }

 private:
  VARIANT value_;
};

// The COM face of an automation object, with one reference for the receiver. The client hands
// a server's object back to it; the server makes a face for each of its own objects.
using DispatchMaker = std::function<IDispatch*(const ObjectRef&)>;

// What becomes of text that is not valid UTF-16 (a lone surrogate): the client shows what it
// was given as best it can, the server refuses what no operation can be called with.
enum class BrokenText { Replaced, Refused };

// The automation value of a VARIANT held by value, other than an object: every integer, float,
// currency, decimal, text, boolean, empty and null type; nullopt for any other type (objects,
// errors, dates, arrays, records and by-reference VARIANTs among them).
std::optional<Variant> comValueOf(const VARIANT& source, BrokenText brokenText);

// The value of a by-reference argument: a 32-bit integer, a double, or a VARIANT holding a value
// comValueOf takes; nullopt for any other, whose variable no one could store the answer back in.
std::optional<Variant> referencedComValueOf(const VARIANT& reference, BrokenText brokenText);

// Fills an empty VARIANT: text as a new BSTR, an object as the face `makeDispatch` gives it.
// Throws std::bad_alloc, and whatever `makeDispatch` throws.
void storeComValue(const Variant& value, VARIANT& target, const DispatchMaker& makeDispatch);

// The index in DISPPARAMS::rgvarg of the argument at `callIndex` in call order: IDispatch takes
// its arguments last first.
inline std::size_t positionOf(std::size_t count, std::size_t callIndex) {
  return count - 1 - callIndex;
}

}  // namespace platform
