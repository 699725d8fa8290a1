#pragma once

#include "platform/Dispatch.h"
#include "standin/CallArguments.h"

#include <functional>
#include <string_view>
#include <vector>

namespace standin {

// How an operation may be called: a method answers "get" and "method" calls alike.
enum class Access { Method, PropertyGet, PropertyPut };

struct Operation {
  std::string_view name;
  Access access;
  std::vector<Parameter> parameters;
  // Throws LevelError when the level refuses; that becomes a failure with its text.
  std::function<platform::Variant(CallArguments&)> run;
};

// An automation object made of named operations, resolved at every call ignoring ASCII case.
// Unknown name: status::UnknownName; no operation of that name for the call's kind:
// status::MemberNotFound; then status::BadParamCount, status::TypeMismatch (an
// ArgumentTypeError naming the first argument that does not fit), status::Exception.
class OperationTable : public platform::Dispatch {
 public:
  explicit OperationTable(std::vector<Operation> operations);

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override;
  bool hasName(std::string_view name) const override;

 private:
  const Operation& resolve(std::string_view name, platform::CallKind kind) const;

  std::vector<Operation> operations_;
};

}  // namespace standin
