/*
 * Turns a variant's kind into fixed text; the views point at string literals, so they stay valid
 * for the whole run.
 */
#include "platform/Variant.h"

namespace platform {

std::string_view typeName(VariantType type) {
  switch (type) {
    case VariantType::Empty: return "Empty";
    case VariantType::Null: return "Null";
    case VariantType::Integer: return "Integer";
    case VariantType::Double: return "Double";
    case VariantType::Currency: return "Currency";
    case VariantType::String: return "String";
    case VariantType::Boolean: return "Boolean";
    // The one name that differs from its enumerator.
    case VariantType::Object: return "Dispatch";
    case VariantType::Int64: return "Int64";
    case VariantType::UInt64: return "UInt64";
    case VariantType::Decimal: return "Decimal";
  }
  return "Unknown";
}

}  // namespace platform
