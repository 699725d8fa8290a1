/*
 * Turns requests, replies and values into single lines of JSON and back, with nlohmann::json
 * parsing and printing. A value travels as an object with one member, whose key names the type and
 * whose payload holds the content; object references travel as numbers that the HandleMap gives
 * out and resolves. Decoding checks the shape step by step and reports bad input as ProtocolError,
 * adding the message's id once that has been read. Unexpected extra members are ignored in
 * messages but rejected in values and arguments.
 */
#include "tests/support/NlohmannWireCodec.h"

#include "platform/AutomationError.h"
#include "platform/socket/WireTexts.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platformtest {

using namespace platform;
using nlohmann::json;

namespace {

using namespace wiretext;

[[noreturn]] void fail(std::string_view text, std::string_view detail = {}) {
  throw ProtocolError(std::string(text) + std::string(detail));
}

json parseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  // The last argument turns parser exceptions off, so bad text comes back as a discarded value and
  // can be reported as a ProtocolError like other bad input.
  json message = json::parse(line.begin(), line.end(), nullptr, false);
  if (message.is_discarded()) {
    fail(NotJson);
  }
  if (!message.is_object()) {
    fail(NotObject);
  }
  return message;
}

std::string toLine(const json& message) {
  // An indent of -1 keeps the output on one line, and newlines inside strings are escaped, so the
  // added one is the only line end. Invalid UTF-8 is replaced rather than making dump throw.
  return message.dump(-1, ' ', false, json::error_handler_t::replace) + '\n';
}

// The result refers into `message`, so it must not outlive it.
const json& memberOf(const json& message, std::string_view name) {
  const auto found = message.find(name);
  if (found == message.end()) {
    fail(MissingMember, name);
  }
  return *found;
}

// An integer in [min, max]; nothing when the JSON is no integer or lies outside.
std::optional<std::int64_t> integerIn(const json& value, std::int64_t min, std::int64_t max) {
  // The parser reads 5.0, and integers too large for 64 bits, as floating point, so they are
  // turned away here.
  if (!value.is_number_integer()) {
    return std::nullopt;
  }
  // Large unsigned numbers must be caught before the signed read: 9223372036854775808 would turn
  // negative and could pass a range that reaches below zero, as Currency's does. The cast requires
  // that `max` is not negative.
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
    return std::nullopt;
  }
  const auto number = value.get<std::int64_t>();
  if (number < min || number > max) {
    return std::nullopt;
  }
  return number;
}

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

std::int64_t integerMember(const json& message, std::string_view name, std::int64_t min,
                           std::int64_t max) {
  const auto number = integerIn(memberOf(message, name), min, max);
  if (!number) {
    fail(BadMember, name);
  }
  return *number;
}

// Ids start at 1, so zero and negative ones fail just as a missing id does.
std::int64_t readId(const json& message) { return integerMember(message, "id", 1, Int64Max); }

// JSON has no literal for NaN or the infinities, and the library would print them as null, so they
// travel as strings that decodeDouble maps back.
json encodeDouble(double number) {
  if (std::isnan(number)) {
    return NotANumberName;
  }
  if (std::isinf(number)) {
    return number > 0 ? InfinityName : MinusInfinityName;
  }
  return number;
}

double decodeDouble(const json& payload) {
  if (payload.is_string()) {
    const auto& name = payload.get_ref<const std::string&>();
    if (name == NotANumberName) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    if (name == InfinityName) {
      return std::numeric_limits<double>::infinity();
    }
    if (name == MinusInfinityName) {
      return -std::numeric_limits<double>::infinity();
    }
    fail(BadPayload, "double");
  }
  if (payload.is_number_float()) {
    // A finite literal beyond the double's range reads as infinity: it names no double.
    const auto number = payload.get<double>();
    if (!std::isfinite(number)) {
      fail(BadPayload, "double");
    }
    return number;
  }
  // A literal without a fraction is accepted too: 3 becomes 3.0. Beyond 2^53 an integer may be
  // rounded to the nearest double.
  if (payload.is_number_integer()) {
    return payload.get<double>();
  }
  fail(BadPayload, "double");
}

// The caller tests the JSON type and passes the outcome as `fits`; without that check a mismatch
// would surface as the library's own exception, which the handlers for ProtocolError do not catch.
template <class Payload>
Payload payloadAs(const json& payload, std::string_view type, bool fits) {
  if (!fits) {
    fail(BadPayload, type);
  }
  return payload.get<Payload>();
}

std::int64_t integerPayload(const json& payload, std::string_view type, std::int64_t min,
                            std::int64_t max) {
  const auto number = integerIn(payload, min, max);
  if (!number) {
    fail(BadPayload, type);
  }
  return *number;
}

Variant decodeTyped(const std::string& type, const json& payload, HandleMap& handles) {
  // These two types have no content, so their payload must be JSON null; a number or text there is
  // an error, not ignored.
  if (type == "empty" || type == "null") {
    if (!payload.is_null()) {
      fail(BadPayload, type);
    }
    return type == "empty" ? Variant() : Variant(NullValue{});
  }
  if (type == "int") {
    return static_cast<std::int32_t>(integerPayload(payload, type,
                                                    std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
  }
  if (type == "double") {
    return decodeDouble(payload);
  }
  if (type == "currency") {
    return Currency{integerPayload(payload, type, std::numeric_limits<std::int64_t>::min(), Int64Max)};
  }
  if (type == "string") {
    return payloadAs<std::string>(payload, type, payload.is_string());
  }
  if (type == "bool") {
    return payloadAs<bool>(payload, type, payload.is_boolean());
  }
  if (type == "object") {
    return handles.objectOf(integerPayload(payload, type, RootHandle, Int64Max));
  }
  fail(UnknownType, echoed(type));
}

// An empty reference is written as null, so decodeTyped gives it back as a NullValue and not as an
// object reference.
json encodeObject(const ObjectRef& object, HandleMap& handles) {
  if (!object) {
    return {{"null", nullptr}};
  }
  return {{"object", handles.handleOf(object)}};
}

Argument decodeArgument(const json& argument, HandleMap& handles) {
  if (!argument.is_object()) {
    fail(NotValue);
  }
  const auto ref = argument.find(RefMember);
  const bool hasRef = ref != argument.end();
  if (hasRef && !ref->is_boolean()) {
    fail(BadMember, RefMember);
  }
  // Besides the optional flag there must be exactly one member, the typed value: two members with
  // the flag, one without. This ensures that the loop below finds a value to return, and that
  // {"int": 1, "bool": true} is refused.
  if (argument.size() != (hasRef ? 2U : 1U)) {
    fail(NotValue);
  }
  for (const auto& [type, payload] : argument.items()) {
    if (type != RefMember) {
      return Argument{decodeTyped(type, payload, handles), hasRef && ref->get<bool>()};
    }
  }
  fail(NotValue);
}

CallKind decodeKind(const json& message) {
  const auto& kind = memberOf(message, "kind");
  if (!kind.is_string()) {
    fail(BadMember, "kind");
  }
  const auto& name = kind.get_ref<const std::string&>();
  // Comparing with callKindName keeps the spelling the same as in encodeCall; the match is exact,
  // including case.
  for (const CallKind candidate : {CallKind::Get, CallKind::Method, CallKind::Put}) {
    if (name == callKindName(candidate)) {
      return candidate;
    }
  }
  fail(UnknownKind, echoed(name));
}

const json& arrayMember(const json& message, std::string_view name) {
  const auto& array = memberOf(message, name);
  if (!array.is_array()) {
    fail(BadMember, name);
  }
  return array;
}

// Fields are checked in the order object, name, kind, args, and the first bad one decides the
// error. The id comes from the caller, which needs it for the error even when this fails.
CallRequest decodeCallFields(const json& message, std::int64_t id, HandleMap& handles) {
  CallRequest call;
  call.id = id;
  call.object = integerMember(message, "object", RootHandle, Int64Max);
  const auto& name = memberOf(message, "name");
  if (!name.is_string()) {
    fail(BadMember, "name");
  }
  call.name = name.get<std::string>();
  call.kind = decodeKind(message);
  for (const auto& argument : arrayMember(message, "args")) {
    call.args.push_back(decodeArgument(argument, handles));
  }
  // The count can be checked only now, when both the kind and the arguments are known.
  if (call.kind == CallKind::Put && call.args.size() != 1) {
    fail(PutArguments);
  }
  return call;
}

json encodeCall(const CallRequest& call, HandleMap& handles) {
  json args = json::array();
  for (const auto& argument : call.args) {
    json value = referenceEncodeValue(argument.value, handles);
    // The flag is written only for by-reference arguments; decodeArgument reads its absence as
    // false.
    if (argument.isByRef) {
      value[RefMember] = true;
    }
    args.push_back(std::move(value));
  }
  return {{"id", call.id},
          {"object", call.object},
          {"name", call.name},
          {"kind", callKindName(call.kind)},
          {"args", std::move(args)}};
}

json encodeSuccess(const SuccessReply& reply, HandleMap& handles) {
  json message = {{"id", reply.id}, {"result", referenceEncodeValue(reply.result, handles)}};
  // An empty list is left out altogether, and decodeSuccess reads a missing member as an empty
  // list.
  if (reply.refs.empty()) {
    return message;
  }
  json refs = json::array();
  for (const auto& ref : reply.refs) {
    // An entry without a value still takes its place as null, so positions are kept: nothing
    // followed by Integer 42 becomes [null, {"int": 42}].
    refs.push_back(ref ? referenceEncodeValue(*ref, handles) : json(nullptr));
  }
  message["refs"] = std::move(refs);
  return message;
}

SuccessReply decodeSuccess(const json& message, std::int64_t id, HandleMap& handles) {
  SuccessReply reply;
  reply.id = id;
  reply.result = referenceDecodeValue(memberOf(message, "result"), handles);
  if (!message.contains("refs")) {
    return reply;
  }
  for (const auto& ref : arrayMember(message, "refs")) {
    // A bare null means no value at this position, whereas a Null value arrives as {"null": null},
    // so the two stay distinct.
    reply.refs.push_back(ref.is_null() ? std::nullopt
                                       : std::optional<Variant>(referenceDecodeValue(ref, handles)));
  }
  return reply;
}

FailureReply decodeFailure(const json& error, std::int64_t id) {
  if (!error.is_object()) {
    fail(BadMember, "error");
  }
  FailureReply reply;
  reply.id = id;
  // The range is checked on 64 bits first, so the cast loses nothing, and codes from 2147483648 up
  // are expected as positive numbers.
  reply.code = static_cast<std::uint32_t>(
      integerMember(error, "code", 0, std::numeric_limits<std::uint32_t>::max()));
  const auto description = error.find("description");
  // The description is optional; without it the reply keeps its default one.
  if (description == error.end()) {
    return reply;
  }
  if (!description->is_string()) {
    fail(BadMember, "description");
  }
  reply.description = description->get<std::string>();
  return reply;
}

}  // namespace

json referenceEncodeValue(const Variant& value, HandleMap& handles) {
  switch (value.type()) {
    // The double braces matter: a list of pairs that start with a string becomes a JSON object,
    // while a single pair of braces would make a two-element array.
    case VariantType::Empty: return {{"empty", nullptr}};
    case VariantType::Null: return {{"null", nullptr}};
    case VariantType::Integer: return {{"int", value.as<std::int32_t>()}};
    case VariantType::Double: return {{"double", encodeDouble(value.as<double>())}};
    case VariantType::Currency: return {{"currency", value.as<Currency>().tenThousandths}};
    case VariantType::String: return {{"string", value.as<std::string>()}};
    case VariantType::Boolean: return {{"bool", value.as<bool>()}};
    case VariantType::Object: return encodeObject(value.as<ObjectRef>(), handles);
    // These types have no form on the wire. The error is an AutomationError because the value is
    // at fault, not a received line.
    case VariantType::Int64:
    case VariantType::UInt64:
    case VariantType::Decimal:
      throw AutomationError(status::TypeMismatch, {});
  }
  return {{"empty", nullptr}};
}

Variant referenceDecodeValue(const json& value, HandleMap& handles) {
  // Exactly one member is allowed, so an argument that carries the by-reference flag is refused
  // here; decodeArgument handles those.
  if (!value.is_object() || value.size() != 1) {
    fail(NotValue);
  }
  return decodeTyped(value.begin().key(), value.begin().value(), handles);
}

std::string referenceEncodeRequest(const Request& request, HandleMap& handles) {
  if (const auto* release = std::get_if<ReleaseRequest>(&request)) {
    return toLine({{"release", release->handle}});
  }
  return toLine(encodeCall(std::get<CallRequest>(request), handles));
}

Request referenceDecodeRequest(std::string_view line, HandleMap& handles) {
  const json message = parseLine(line);
  // A release has no id. A message with both members is therefore decoded as a call.
  if (!message.contains("id") && message.contains("release")) {
    return ReleaseRequest{integerMember(message, "release", RootHandle, Int64Max)};
  }
  // Read outside the try block, because an error about the id itself has no id to carry.
  const std::int64_t id = readId(message);
  try {
    return decodeCallFields(message, id, handles);
  } catch (const ProtocolError& error) {
    // Thrown anew with the id, so that the catcher can tell which request was bad.
    throw ProtocolError(error.what(), id);
  }
}

std::string referenceEncodeReply(const Reply& reply, HandleMap& handles) {
  if (const auto* failure = std::get_if<FailureReply>(&reply)) {
    // The description is written even when empty, although decodeFailure would accept its absence.
    return toLine({{"id", failure->id},
                   {"error", {{"code", failure->code}, {"description", failure->description}}}});
  }
  return toLine(encodeSuccess(std::get<SuccessReply>(reply), handles));
}

Reply referenceDecodeReply(std::string_view line, HandleMap& handles) {
  const json message = parseLine(line);
  const std::int64_t id = readId(message);
  try {
    const auto error = message.find("error");
    // The presence of "error" alone decides the kind of reply; a "result" beside it is not looked
    // at.
    if (error != message.end()) {
      return decodeFailure(*error, id);
    }
    return decodeSuccess(message, id, handles);
  } catch (const ProtocolError& problem) {
    throw ProtocolError(problem.what(), id);
  }
}

}  // namespace platformtest
