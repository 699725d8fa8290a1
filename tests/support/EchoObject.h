#pragma once

#include "platform/Dispatch.h"

#include <memory>
#include <vector>

namespace platformtest {

// A small served object. Its operations, by name in any ASCII case:
//   Double     doubles each by-reference Integer or Double argument in place
//   Echo       returns its first argument
//   Child      returns a new EchoObject
//   LiveChildren  how many objects made by Child are still held, by anyone
//   Value      a property (get / put) that holds no objects
//   Fail       fails with status::Exception and a description
//   Throw      throws a plain std::runtime_error
// Any other name fails with status::UnknownName.
class EchoObject : public platform::Dispatch {
 public:
  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override;

  const platform::Variant& value() const { return value_; }

 private:
  void store(const platform::Variant& value);

  platform::Variant value_ = std::int32_t{0};
  std::vector<std::weak_ptr<platform::Dispatch>> children_;
};

}  // namespace platformtest
