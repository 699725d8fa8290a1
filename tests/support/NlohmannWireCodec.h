#pragma once

#include "platform/socket/WireCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

// The protocol's codec written on a JSON tree, as it was before the hand-written one: the
// reference the tests and the fuzzer hold the hand-written codec to, line for line.
namespace platformtest {

nlohmann::json referenceEncodeValue(const platform::Variant& value, platform::HandleMap& handles);
platform::Variant referenceDecodeValue(const nlohmann::json& value, platform::HandleMap& handles);

std::string referenceEncodeRequest(const platform::Request& request, platform::HandleMap& handles);
platform::Request referenceDecodeRequest(std::string_view line, platform::HandleMap& handles);
std::string referenceEncodeReply(const platform::Reply& reply, platform::HandleMap& handles);
platform::Reply referenceDecodeReply(std::string_view line, platform::HandleMap& handles);

}  // namespace platformtest
