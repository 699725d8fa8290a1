#pragma once

#include "platform/Decimal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

class Dispatch;

struct EmptyValue {
  bool operator==(const EmptyValue&) const = default;
};

struct NullValue {
  bool operator==(const NullValue&) const = default;
};

// Fixed point with four decimals: 8500 is 0.85.
struct Currency {
  std::int64_t tenThousandths = 0;
  bool operator==(const Currency&) const = default;
};

// A reference to an automation object; the last copy to go releases it.
using ObjectRef = std::shared_ptr<Dispatch>;

// The order matches the alternatives of Variant::Storage.
enum class VariantType {
  Empty,
  Null,
  Integer,
  Double,
  Currency,
  String,
  Boolean,
  Object,
  Int64,
  UInt64,
  Decimal
};

// One automation value. The automation protocol carries the first eight kinds; the wide integers
// and the decimal are what a COM server may answer beyond them, kept exact so that each is
// rounded once, to the type it is converted to.
class Variant {
 public:
  using Storage = std::variant<EmptyValue, NullValue, std::int32_t, double, Currency, std::string,
                               bool, ObjectRef, std::int64_t, std::uint64_t, Decimal>;

  Variant() = default;
  Variant(NullValue value) : storage_(value) {}
  Variant(std::int32_t value) : storage_(value) {}
  Variant(double value) : storage_(value) {}
  Variant(Currency value) : storage_(value) {}
  Variant(std::string value) : storage_(std::move(value)) {}
  Variant(const char* value) : storage_(std::string(value)) {}
  Variant(bool value) : storage_(value) {}
  Variant(ObjectRef value) : storage_(std::move(value)) {}
  Variant(std::int64_t value) : storage_(value) {}
  Variant(std::uint64_t value) : storage_(value) {}
  Variant(Decimal value) : storage_(value) {}

  VariantType type() const { return static_cast<VariantType>(storage_.index()); }
  bool isEmpty() const { return type() == VariantType::Empty; }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(storage_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(storage_);
  }
  const Storage& storage() const { return storage_; }

  bool operator==(const Variant&) const = default;

 private:
  Storage storage_;
};

// The type's name as error texts show it: "Integer", "Double", "String", ...
std::string_view typeName(VariantType type);

}  // namespace platform
