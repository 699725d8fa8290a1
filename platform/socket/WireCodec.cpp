/*
 * Translates between the protocol's lines, each one JSON object with a newline at its end, and the
 * request and reply structs. Decoding parses a line into a JsonDocument, collects the top members
 * in one pass and lets MessageReader check and convert them. Encoding writes through a JsonWriter
 * into a string. Objects cross as integer handles, which the HandleMap swaps for references in
 * both directions. A line that breaks the protocol throws ProtocolError, which carries the
 * message's id once that has been read.
 */
#include "platform/socket/WireCodec.h"

#include "platform/AutomationError.h"
#include "platform/socket/JsonDocument.h"
#include "platform/socket/JsonWriter.h"
#include "platform/socket/WireTexts.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

using Kind = JsonDocument::Kind;
using Index = JsonDocument::Index;

using namespace wiretext;

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// The error leaves here without an id. decodeRequest() and decodeReply() throw it again with the
// id when they have one.
[[noreturn]] void fail(std::string_view text, std::string_view detail = {}) {
  throw ProtocolError(std::string(text) + std::string(detail));
}

// Reads one line into `document` and gives its top object.
void parseLine(std::string_view line, JsonDocument& document) {
  // One newline is taken off, and a line that comes without it is read just the same.
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  // A NUL byte would end the text for most JSON readers; no line may hold one.
  if (line.find('\0') != std::string_view::npos || !document.parse(line)) {
    fail(NotJson);
  }
  if (document.kind(JsonDocument::Root) != Kind::Object) {
    fail(NotObject);
  }
}

// The members of a message's top object that the protocol reads, found in one pass over it;
// as with any repeated name, the last one counts.
struct TopMembers {
  // Each member holds the index of the value, not of its name, and stays empty when the line lacks
  // it.
  std::optional<Index> id;
  std::optional<Index> release;
  std::optional<Index> object;
  std::optional<Index> name;
  std::optional<Index> kind;
  std::optional<Index> args;
  std::optional<Index> error;
  std::optional<Index> result;
  std::optional<Index> refs;
};

// Names that are not in the table are passed over, so an unknown member does not make a line fail.
TopMembers topMembers(const JsonDocument& document) {
  using Slot = std::optional<Index> TopMembers::*;
  static constexpr std::array<std::pair<std::string_view, Slot>, 9> Names{{
      {"id", &TopMembers::id},
      {"release", &TopMembers::release},
      {"object", &TopMembers::object},
      {"name", &TopMembers::name},
      {"kind", &TopMembers::kind},
      {"args", &TopMembers::args},
      {"error", &TopMembers::error},
      {"result", &TopMembers::result},
      {"refs", &TopMembers::refs},
  }};
  TopMembers found;
  const Index top = JsonDocument::Root;
  // In an object each name is followed by its value: `entry` is the name, `entry + 1` the value,
  // and after() on the value leads to the next name.
  for (Index entry = JsonDocument::first(top); entry != document.end(top);
       entry = document.after(entry + 1)) {
    for (const auto& [name, slot] : Names) {
      if (document.textEquals(entry, name)) {
        found.*slot = entry + 1;
        break;
      }
    }
  }
  return found;
}

// Reads the members of one message in the order the protocol checks them.
class MessageReader {
 public:
  MessageReader(const JsonDocument& document, HandleMap& handles)
      : document_(document), handles_(handles) {}

  // Each takes a member as found (or not) and its name, for the failure's text.
  static Index required(std::optional<Index> member, std::string_view name) {
    if (!member) {
      fail(MissingMember, name);
    }
    return *member;
  }

  // An integer in [min, max]; nothing when the JSON is no integer or lies outside.
  std::optional<std::int64_t> integerIn(Index value, std::int64_t min, std::int64_t max) const {
    if (document_.kind(value) != Kind::Number) {
      return std::nullopt;
    }
    const std::optional<std::int64_t> number = document_.integerValue(value);
    if (!number || *number < min || *number > max) {
      return std::nullopt;
    }
    return number;
  }

  // A value of the wrong kind and a number out of range fail alike with BadMember. An id of 0, for
  // example, fails because readId() asks for at least 1.
  std::int64_t integerMember(std::optional<Index> member, std::string_view name, std::int64_t min,
                             std::int64_t max) const {
    const auto number = integerIn(required(member, name), min, max);
    if (!number) {
      fail(BadMember, name);
    }
    return *number;
  }

  std::int64_t readId(const TopMembers& top) const { return integerMember(top.id, "id", 1, Int64Max); }

  Index arrayMember(std::optional<Index> member, std::string_view name) const {
    const Index array = required(member, name);
    if (document_.kind(array) != Kind::Array) {
      fail(BadMember, name);
    }
    return array;
  }

  std::string stringMember(std::optional<Index> member, std::string_view name) const {
    const Index string = required(member, name);
    if (document_.kind(string) != Kind::String) {
      fail(BadMember, name);
    }
    return std::string(document_.text(string, scratch_));
  }

  Variant value(Index value) const {
    // The test counts distinct names, not members: {"int":1,"int":2} passes and reads as 2, while
    // {} and {"int":1,"bool":true} are refused.
    if (document_.kind(value) != Kind::Object || document_.distinctNames(value) != 1) {
      fail(NotValue);
    }
    // Every member has the one name; as with any repeated name, the last one counts.
    Index payload = 0;
    for (Index name = JsonDocument::first(value); name != document_.end(value);
         name = document_.after(name + 1)) {
      payload = name + 1;
    }
    // The type is copied because typed() may hand scratch_ to text() again while it still needs
    // the name.
    std::string type(document_.text(payload - 1, scratch_));
    return typed(type, payload);
  }

  // An argument is a value with an optional flag beside it, so value() cannot read it: that
  // accepts a single name only.
  Argument argument(Index argument) const {
    if (document_.kind(argument) != Kind::Object) {
      fail(NotValue);
    }
    const std::optional<Index> ref = document_.member(argument, RefMember);
    const bool hasRef = ref.has_value();
    if (hasRef && !isBoolean(*ref)) {
      fail(BadMember, RefMember);
    }
    // With the flag there must be exactly one other name, the type, and without it just the type.
    if (document_.distinctNames(argument) != (hasRef ? 2U : 1U)) {
      fail(NotValue);
    }
    std::optional<Index> payload;
    // The flag may stand before or after the type, so the loop looks for the name that is not the
    // flag.
    for (Index name = JsonDocument::first(argument); name != document_.end(argument);
         name = document_.after(name + 1)) {
      if (!document_.textEquals(name, RefMember)) {
        payload = name + 1;
      }
    }
    if (!payload) {
      fail(NotValue);
    }
    std::string type(document_.text(*payload - 1, scratch_));
    // A flag of false is accepted and means the same as no flag: the argument goes by value.
    return Argument{typed(type, *payload), hasRef && document_.kind(*ref) == Kind::True};
  }

  CallKind kind(std::optional<Index> member) const {
    const Index kind = required(member, "kind");
    if (document_.kind(kind) != Kind::String) {
      fail(BadMember, "kind");
    }
    const std::string_view name = document_.text(kind, scratch_);
    // Names are compared with callKindName(), which encodeCall() also writes, so both directions
    // agree. A kind added to the enumeration must be added to this list too.
    for (const CallKind candidate : {CallKind::Get, CallKind::Method, CallKind::Put}) {
      if (name == callKindName(candidate)) {
        return candidate;
      }
    }
    fail(UnknownKind, echoed(name));
  }

  const JsonDocument& document() const { return document_; }

 private:
  bool isBoolean(Index value) const {
    return document_.kind(value) == Kind::True || document_.kind(value) == Kind::False;
  }

  // A double comes as a JSON number or, for the values JSON has no number for, as one of three
  // names. writeDouble() is the counterpart.
  double real(Index payload) const {
    switch (document_.kind(payload)) {
      case Kind::String: return namedDouble(payload);
      case Kind::Number: return document_.realValue(payload);
      case Kind::Null:
      case Kind::False:
      case Kind::True:
      case Kind::Array:
      case Kind::Object: break;
    }
    fail(BadPayload, "double");
  }

  double namedDouble(Index payload) const {
    const std::string_view name = document_.text(payload, scratch_);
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

  std::int64_t integerPayload(Index payload, std::string_view type, std::int64_t min,
                              std::int64_t max) const {
    const auto number = integerIn(payload, min, max);
    if (!number) {
      fail(BadPayload, type);
    }
    return *number;
  }

  // The type name decides which kind of JSON the payload must be, and a mismatch fails with that
  // name in the text. The names are those writeValueMember() writes, so a new type needs a branch
  // in both.
  Variant typed(const std::string& type, Index payload) const {
    const Kind kind = document_.kind(payload);
    if (type == "empty" || type == "null") {
      if (kind != Kind::Null) {
        fail(BadPayload, type);
      }
      return type == "empty" ? Variant() : Variant(NullValue{});
    }
    if (type == "int") {
      // The range is checked before the cast, so 2147483648 is refused instead of wrapping round
      // to a negative number.
      return static_cast<std::int32_t>(integerPayload(payload, type,
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
    }
    if (type == "double") {
      return real(payload);
    }
    if (type == "currency") {
      // The integer counts ten-thousandths, so 12500 stands for 1.25 and no rounding takes place.
      return Currency{integerPayload(payload, type, std::numeric_limits<std::int64_t>::min(), Int64Max)};
    }
    if (type == "string") {
      if (kind != Kind::String) {
        fail(BadPayload, type);
      }
      return std::string(document_.text(payload, scratch_));
    }
    if (type == "bool") {
      if (!isBoolean(payload)) {
        fail(BadPayload, type);
      }
      return kind == Kind::True;
    }
    if (type == "object") {
      // Negative handles are refused here. Whether any other one refers to an object is for the
      // map to decide.
      return handles_.objectOf(integerPayload(payload, type, RootHandle, Int64Max));
    }
    fail(UnknownType, echoed(type));
  }

  // Both are borrowed, so the document and the map must outlive the reader.
  const JsonDocument& document_;
  HandleMap& handles_;
  // All text() calls share this room, so a view they return is copied or used up before the next
  // call. It is mutable because the reading methods are const.
  mutable std::string scratch_;
};

// The fields are checked in a fixed order, so a line with several mistakes reports the first one
// in that order: object, name, kind, then args.
CallRequest decodeCallFields(const MessageReader& reader, const TopMembers& top, std::int64_t id) {
  CallRequest call;
  call.id = id;
  call.object = reader.integerMember(top.object, "object", RootHandle, Int64Max);
  call.name = reader.stringMember(top.name, "name");
  call.kind = reader.kind(top.kind);
  const JsonDocument& document = reader.document();
  const Index args = reader.arrayMember(top.args, "args");
  // Array elements have no names between them, so after() is applied to the element itself, not to
  // the index behind it as in objects.
  for (Index argument = JsonDocument::first(args); argument != document.end(args);
       argument = document.after(argument)) {
    call.args.push_back(reader.argument(argument));
  }
  // A put carries the new value and nothing else, so none or two arguments are refused. The kind
  // has to be known by now, which is why args are read last.
  if (call.kind == CallKind::Put && call.args.size() != 1) {
    fail(PutArguments);
  }
  return call;
}

SuccessReply decodeSuccess(const MessageReader& reader, const TopMembers& top, std::int64_t id) {
  SuccessReply reply;
  reply.id = id;
  // The result is required even when the call gives nothing back, which is then sent as
  // {"empty":null}.
  reply.result = reader.value(MessageReader::required(top.result, "result"));
  // A reply without the list is normal: encodeSuccess() leaves it out when no argument went by
  // reference.
  if (!top.refs) {
    return reply;
  }
  const JsonDocument& document = reader.document();
  const Index refs = reader.arrayMember(top.refs, "refs");
  for (Index ref = JsonDocument::first(refs); ref != document.end(refs); ref = document.after(ref)) {
    // A null holds the place of an argument passed by value, so positions match those of the call.
    // [null,{"int":7}] gives an empty first entry and 7 for the second argument.
    reply.refs.push_back(document.kind(ref) == Kind::Null ? std::nullopt
                                                          : std::optional<Variant>(reader.value(ref)));
  }
  return reply;
}

// The code is required, but the description may be missing. When there is one, it must be a
// string.
FailureReply decodeFailure(const MessageReader& reader, Index error, std::int64_t id) {
  const JsonDocument& document = reader.document();
  if (document.kind(error) != Kind::Object) {
    fail(BadMember, "error");
  }
  FailureReply reply;
  reply.id = id;
  // The range ends at 4294967295, so the cast to 32 unsigned bits loses nothing.
  reply.code = static_cast<std::uint32_t>(reader.integerMember(
      document.member(error, "code"), "code", 0, std::numeric_limits<std::uint32_t>::max()));
  const std::optional<Index> description = document.member(error, "description");
  if (!description) {
    return reply;
  }
  reply.description = reader.stringMember(description, "description");
  return reply;
}

// JSON has no number for NaN or the infinities, so they go out as strings, which namedDouble()
// turns back.
void writeDouble(JsonWriter& writer, double number) {
  if (std::isnan(number)) {
    writer.string(NotANumberName);
    return;
  }
  if (std::isinf(number)) {
    writer.string(number > 0 ? InfinityName : MinusInfinityName);
    return;
  }
  writer.finiteDouble(number);
}

// A value's one member, without the braces around it, so that an argument can add its "ref".
void writeValueMember(JsonWriter& writer, const Variant& value, HandleMap& handles) {
  switch (value.type()) {
    case VariantType::Empty: writer.raw("\"empty\":null"); return;
    case VariantType::Null: writer.raw("\"null\":null"); return;
    case VariantType::Integer:
      writer.raw("\"int\":");
      writer.integer(value.as<std::int32_t>());
      return;
    case VariantType::Double:
      writer.raw("\"double\":");
      writeDouble(writer, value.as<double>());
      return;
    case VariantType::Currency:
      writer.raw("\"currency\":");
      writer.integer(value.as<Currency>().tenThousandths);
      return;
    case VariantType::String:
      writer.raw("\"string\":");
      writer.string(value.as<std::string>());
      return;
    case VariantType::Boolean: writer.raw(value.as<bool>() ? "\"bool\":true" : "\"bool\":false"); return;
    case VariantType::Object: {
      const ObjectRef& object = value.as<ObjectRef>();
      // An empty reference has no handle to send. It travels as null, so the other side reads a
      // NullValue and not an object.
      if (!object) {
        writer.raw("\"null\":null");
        return;
      }
      writer.raw("\"object\":");
      // Asking for a handle may enter the object in the map, so encoding is not free of effects.
      // RequestReader takes such handles back when the encoding fails with a ProtocolError.
      writer.integer(handles.handleOf(object));
      return;
    }
    // The protocol carries no such value, and nothing on this side makes one.
    case VariantType::Int64:
    case VariantType::UInt64:
    case VariantType::Decimal:
      throw AutomationError(status::TypeMismatch, {});
  }
}

void writeValue(JsonWriter& writer, const Variant& value, HandleMap& handles) {
  writer.raw("{");
  writeValueMember(writer, value, handles);
  writer.raw("}");
}

void writeRef(JsonWriter& writer, const Variant* value, HandleMap& handles) {
  if (value == nullptr) {
    writer.raw("null");
    return;
  }
  writeValue(writer, *value, handles);
}

// `refOf(index)` is the final value of the index-th argument, or null for one by value.
template <class RefOf>
void writeSuccess(std::string& line, std::int64_t id, const Variant& result, std::size_t refCount,
                  const RefOf& refOf, HandleMap& handles) {
  // The string is reused from line to line, so clearing also drops what an encoding that threw
  // halfway left in it.
  line.clear();
  JsonWriter writer(line);
  writer.raw("{\"id\":");
  writer.integer(id);
  writer.raw(",\"result\":");
  writeValue(writer, result, handles);
  // An empty list is left out altogether, and decodeSuccess() reads its absence as no entries.
  if (refCount != 0) {
    writer.raw(",\"refs\":[");
    for (std::size_t index = 0; index < refCount; ++index) {
      if (index != 0) {
        writer.raw(",");
      }
      writeRef(writer, refOf(index), handles);
    }
    writer.raw("]");
  }
  writer.raw("}\n");
}

}  // namespace

bool hasByRefArgument(std::span<const Argument> args) {
  for (const auto& argument : args) {
    if (argument.isByRef) {
      return true;
    }
  }
  return false;
}

void encodeCall(std::string& line, std::int64_t id, Handle object, std::string_view name,
                CallKind kind, std::span<const Argument> args, HandleMap& handles) {
  line.clear();
  JsonWriter writer(line);
  writer.raw("{\"id\":");
  writer.integer(id);
  writer.raw(",\"object\":");
  writer.integer(object);
  writer.raw(",\"name\":");
  writer.string(name);
  writer.raw(",\"kind\":\"");
  // The kind name is written raw between quotes set by hand, so it must hold nothing that JSON
  // would need escaped.
  writer.raw(callKindName(kind));
  writer.raw("\",\"args\":[");
  for (std::size_t index = 0; index < args.size(); ++index) {
    // The braces are written here and not by writeValue(), so that the flag lands in the same
    // object: 5 by reference becomes {"int":5,"ref":true}, and by value {"int":5}.
    writer.raw(index == 0 ? "{" : ",{");
    writeValueMember(writer, args[index].value, handles);
    writer.raw(args[index].isByRef ? ",\"ref\":true}" : "}");
  }
  writer.raw("]}\n");
}

// The line has no id, which is how decodeRequest() tells a release from a call.
void encodeRelease(std::string& line, Handle handle) {
  line.clear();
  JsonWriter writer(line);
  writer.raw("{\"release\":");
  writer.integer(handle);
  writer.raw("}\n");
}

void encodeSuccess(std::string& line, std::int64_t id, const Variant& result,
                   std::span<const Argument> args, HandleMap& handles) {
  // One argument by reference makes the list as long as the arguments. For by value, by reference,
  // by value it holds null, the value, null.
  const std::size_t refCount = hasByRefArgument(args) ? args.size() : 0;
  writeSuccess(line, id, result, refCount, [&](std::size_t index) {
    return args[index].isByRef ? &args[index].value : nullptr;
  }, handles);
}

// A failure carries no objects, so it needs no HandleMap and cannot hand out a handle.
void encodeFailure(std::string& line, const FailureReply& failure) {
  line.clear();
  JsonWriter writer(line);
  writer.raw("{\"id\":");
  writer.integer(failure.id);
  writer.raw(",\"error\":{\"code\":");
  writer.unsignedInteger(failure.code);
  writer.raw(",\"description\":");
  writer.string(failure.description);
  writer.raw("}}\n");
}

std::string encodeRequest(const Request& request, HandleMap& handles) {
  std::string line;
  if (const auto* release = std::get_if<ReleaseRequest>(&request)) {
    encodeRelease(line, release->handle);
    return line;
  }
  const auto& call = std::get<CallRequest>(request);
  encodeCall(line, call.id, call.object, call.name, call.kind, call.args, handles);
  return line;
}

std::string encodeReply(const Reply& reply, HandleMap& handles) {
  std::string line;
  if (const auto* failure = std::get_if<FailureReply>(&reply)) {
    encodeFailure(line, *failure);
    return line;
  }
  const auto& success = std::get<SuccessReply>(reply);
  // The size of the list decides here, so entries that are all empty still go out as a list of
  // nulls, where encodeSuccess() would write no list.
  writeSuccess(line, success.id, success.result, success.refs.size(), [&](std::size_t index) {
    return success.refs[index] ? &*success.refs[index] : nullptr;
  }, handles);
  return line;
}

Request decodeRequest(std::string_view line, HandleMap& handles, JsonDocument& document) {
  parseLine(line, document);
  const MessageReader reader(document, handles);
  const TopMembers top = topMembers(document);
  // A line with both members is read as a call, because the id wins. A line with neither goes on
  // to readId() and fails there.
  if (!top.id && top.release) {
    // Handle 0 passes here, and what its release means is left to the caller.
    return ReleaseRequest{reader.integerMember(top.release, "release", RootHandle, Int64Max)};
  }
  // The id is read outside the try block, so a bad one throws an error without an id, on which
  // RequestReader ends the connection. Later errors carry the id and can be answered.
  const std::int64_t id = reader.readId(top);
  try {
    return decodeCallFields(reader, top, id);
  } catch (const ProtocolError& error) {
    throw ProtocolError(error.what(), id);
  }
}

Reply decodeReply(std::string_view line, HandleMap& handles, JsonDocument& document) {
  parseLine(line, document);
  const MessageReader reader(document, handles);
  const TopMembers top = topMembers(document);
  const std::int64_t id = reader.readId(top);
  try {
    // When a reply holds both an error and a result, the error counts and the result is not looked
    // at.
    if (top.error) {
      return decodeFailure(reader, *top.error, id);
    }
    return decodeSuccess(reader, top, id);
  } catch (const ProtocolError& problem) {
    throw ProtocolError(problem.what(), id);
  }
}

// The document may go when this returns, because the decoded texts are copied out of it. The
// overload that takes a document spares a caller with many lines from building a new one each
// time.
Request decodeRequest(std::string_view line, HandleMap& handles) {
  JsonDocument document;
  return decodeRequest(line, handles, document);
}

Reply decodeReply(std::string_view line, HandleMap& handles) {
  JsonDocument document;
  return decodeReply(line, handles, document);
}

}  // namespace platform
