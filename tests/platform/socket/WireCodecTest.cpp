/*
 * Checks how calls, releases and replies are turned into lines of JSON and back. Values travel
 * inside whole request or reply lines, so the tests go through encodeRequest, decodeRequest,
 * encodeReply and decodeReply and not through a smaller step. One handle map with handles chosen
 * by the test serves both directions, which lets a line written by one be read by the other. Exact
 * texts pin the written form and the wording of refusals, while the last two tests hold the codec
 * against a reference codec built on a JSON tree.
 */
#include "platform/socket/WireCodec.h"

#include "tests/support/ErrorAssert.h"
#include "tests/support/EchoObject.h"
#include "tests/support/NlohmannWireCodec.h"
#include "tests/support/WireReading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>
#include <map>

namespace {

using namespace platform;
using nlohmann::json;
using platformtest::expectThrowsWithText;

// Sends objects by a handle fixed in advance, the way neither real side does, so that both
// directions can be checked against each other.
class FixedHandles : public HandleMap {
 public:
  // Adding under a handle that is already taken replaces its object.
  void add(Handle handle, ObjectRef object) { objects_[handle] = std::move(object); }

  // Searches by object, walking the map in ascending order of handles: an object added under both
  // 3 and 7 would be sent as 3.
  Handle handleOf(const ObjectRef& object) override {
    for (const auto& [handle, known] : objects_) {
      if (known == object) {
        return handle;
      }
    }
    // No handle is given out on demand, so a test must add an object before sending it. A null
    // reference would end here as well, as no test adds one; the null ObjectRef() among the values
    // of the writing test therefore passes only if it is written without a lookup.
    throw ProtocolError("unknown object");
  }
  ObjectRef objectOf(Handle handle) override {
    const auto found = objects_.find(handle);
    if (found == objects_.end()) {
      // The tests expect this text to come through the codec unchanged, and for a request the
      // codec adds the id to the error, so changing the words here breaks the tables below.
      throw ProtocolError("unknown handle");
    }
    return found->second;
  }

 private:
  std::map<Handle, ObjectRef> objects_;
};

// The text a value is written as, cut from the request line that carries it.
std::string valueText(const Variant& value, HandleMap& handles) {
  // The argument goes by value because a by-reference one would carry a "ref" member inside the
  // text that is cut out.
  const std::string line = encodeRequest(
      CallRequest{1, RootHandle, "Echo", CallKind::Method, {Argument{value, false}}}, handles);
  // The cut relies on "args" being the last member of the line and on there being one argument.
  // For 0.1 the line ends in "args":[{"double":0.1}]} and a newline; dropping the opening and the
  // three closing characters leaves {"double":0.1}.
  const std::string_view before = R"("args":[)";
  const std::size_t start = line.find(before) + before.size();
  return line.substr(start, line.size() - start - std::string_view("]}\n").size());
}

// A value read from the text another writer may send, as the result of a reply.
Variant readValue(const std::string& text, HandleMap& handles) {
  // The text is pasted in unchecked, so it may be malformed on purpose: what decodeReply throws
  // passes straight to the caller. The id of 1 is merely a valid one, so that a refusal can come
  // from the value alone.
  return std::get<SuccessReply>(decodeReply(R"({"id":1,"result":)" + text + "}", handles)).result;
}

// A value sent as a whole request line and read back from it, so that the JSON text is
// really written and parsed.
Variant throughTheWire(const Variant& value, HandleMap& handles) {
  const std::string line = encodeRequest(
      CallRequest{1, RootHandle, "Echo", CallKind::Method, {Argument{value, false}}}, handles);
  // Here at() is used so that a lost argument fails the test with an exception instead of reading
  // past the end.
  return std::get<CallRequest>(decodeRequest(line, handles)).args.at(0).value;
}

TEST(WireCodec, roundTripsEveryValueType) {
  FixedHandles handles;
  const ObjectRef object = std::make_shared<platformtest::EchoObject>();
  // The same map writes and reads, so the object leaves as handle 7 and comes back as the very
  // same reference, which is what the comparison of the "object" row needs.
  handles.add(7, object);
  // The integer and currency rows sit on the limits of their 32 and 64 bits. A currency at the
  // 64-bit limit would lose digits if it passed through a double on its way, as a double holds 53
  // significant bits.
  const struct {
    const char* name;
    Variant value;
  } cases[] = {
      {"empty", Variant()},
      {"null", NullValue{}},
      {"smallest int", std::numeric_limits<std::int32_t>::min()},
      {"largest int", std::numeric_limits<std::int32_t>::max()},
      {"double", 1.5},
      {"smallest currency", Currency{std::numeric_limits<std::int64_t>::min()}},
      {"largest currency", Currency{std::numeric_limits<std::int64_t>::max()}},
      {"string", "Sektor \xC3\xBC \"quoted\"\n"},
      {"empty string", ""},
      {"true", true},
      {"false", false},
      {"object", object},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A failed row is reported under its name and the loop goes on, so one run shows every type
    // that breaks.
    EXPECT_EQ(throughTheWire(row.value, handles), row.value);
  }
}

// Compares bit patterns, because == calls 0.0 and -0.0 equal and would let a lost sign pass.
TEST(WireCodec, keepsDoublesBitForBit) {
  FixedHandles handles;
  // The rows take the ends of the subnormal and the normal range, where printing and parsing are
  // most easily off by one unit, and the infinities, for which JSON has no number. From 2^53 on
  // not every integer is a double; 2^53 + 2 is one and must stay exactly that.
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"0.1", 0.1},
      {"one third", 1.0 / 3.0},
      {"minus zero", -0.0},
      {"zero", 0.0},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
      {"largest subnormal", std::nextafter(std::numeric_limits<double>::min(), 0.0)},
      {"smallest normal", std::numeric_limits<double>::min()},
      {"largest double", std::numeric_limits<double>::max()},
      {"most negative double", -std::numeric_limits<double>::max()},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"minus infinity", -std::numeric_limits<double>::infinity()},
      {"2^53 + 2", 9007199254740994.0},
      {"0.85", 0.85},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Variant back = throughTheWire(row.value, handles);
    // Stops the test before as<double>() is asked for a type the value does not hold.
    ASSERT_TRUE(back.is<double>());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.as<double>()),
              std::bit_cast<std::uint64_t>(row.value));
  }
  // NaN stands apart from the table because its bits are not promised: it is written as the word
  // "NaN", which has no room for a payload, so it suffices that some NaN comes back.
  const Variant nan = throughTheWire(std::numeric_limits<double>::quiet_NaN(), handles);
  ASSERT_TRUE(nan.is<double>());
  EXPECT_TRUE(std::isnan(nan.as<double>()));
}

TEST(WireCodec, writesDoublesInTheirShortestForm) {
  FixedHandles handles;
  // Shortest means the fewest digits that still read back as the same double, so 0.1 is not
  // written with seventeen digits. A whole number keeps its ".0" and minus zero its sign. NaN and
  // the infinities become strings, since JSON has no number literals for them.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, R"({"double":0.1})"},
      {-0.0, R"({"double":-0.0})"},
      {1.0, R"({"double":1.0})"},
      {std::numeric_limits<double>::max(), R"({"double":1.7976931348623157e+308})"},
      {std::numeric_limits<double>::denorm_min(), R"({"double":5e-324})"},
      {std::numeric_limits<double>::quiet_NaN(), R"({"double":"NaN"})"},
      {std::numeric_limits<double>::infinity(), R"({"double":"Infinity"})"},
      {-std::numeric_limits<double>::infinity(), R"({"double":"-Infinity"})"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    // Text is compared here, not value: a longer spelling of the same double would pass the round
    // trip but fail this.
    EXPECT_EQ(valueText(row.value, handles), row.text);
  }
}

// Other writers need not use the shortest form: any correctly rounded reading must come back.
TEST(WireCodec, readsLongDoubleLiteralsToTheNearestDouble) {
  FixedHandles handles;
  // The smallest subnormal is about 4.94e-324, and 2.4703282292062328e-324 lies just above half of
  // it, so it must round up and not to zero. 9007199254740993 is 2^53 + 1, halfway between two
  // doubles, and goes to the one with the even significand, 9007199254740992. The row "3" shows
  // that a number without a fraction is accepted for a double.
  const struct {
    const char* literal;
    double value;
  } cases[] = {
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"2.2250738585072009e-308", std::nextafter(std::numeric_limits<double>::min(), 0.0)},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0.1000000000000000055511151231257827", 0.1},
      {"-0.0", -0.0},
      {"3", 3.0},
      {"9007199254740993", 9007199254740992.0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.literal);
    // The literals are put in as text: writing them with encodeRequest would shorten them first
    // and leave nothing to test.
    const Variant value = readValue(std::string(R"({"double":)") + row.literal + "}", handles);
    ASSERT_TRUE(value.is<double>());
    // Bits again, for the sake of the -0.0 row.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.as<double>()),
              std::bit_cast<std::uint64_t>(row.value));
  }
}

TEST(WireCodec, refusesValuesThatDoNotFitTheirType) {
  FixedHandles handles;
  // The numbers are the first ones out of range: 2147483648 is 2^31, one past the largest int, and
  // 9223372036854775808 is 2^63, one past the largest currency. Nothing is converted to make a
  // value fit: 1.0 is no int, 1 is no bool, and "nan" is refused because just the spelling "NaN"
  // counts. A handle of -1 does not fit its type, while 3 fits but is not in the empty map, so
  // that row gets the text of FixedHandles.
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {R"({"int":2147483648})", "A value does not fit its type: int"},
      {R"({"int":-2147483649})", "A value does not fit its type: int"},
      {R"({"int":1.0})", "A value does not fit its type: int"},
      {R"({"int":"1"})", "A value does not fit its type: int"},
      {R"({"double":"nan"})", "A value does not fit its type: double"},
      {R"({"double":true})", "A value does not fit its type: double"},
      {R"({"currency":9223372036854775808})", "A value does not fit its type: currency"},
      {R"({"currency":0.5})", "A value does not fit its type: currency"},
      {R"({"string":3})", "A value does not fit its type: string"},
      {R"({"bool":1})", "A value does not fit its type: bool"},
      {R"({"empty":0})", "A value does not fit its type: empty"},
      {R"({"null":false})", "A value does not fit its type: null"},
      {R"({"object":-1})", "A value does not fit its type: object"},
      {R"({"object":3})", "unknown handle"},
      {R"({"integer":1})", "A value has an unknown type: integer"},
      {R"({"int":1,"double":1.0})", "A value must be an object with exactly one member, its type"},
      {R"({})", "A value must be an object with exactly one member, its type"},
      {R"(12)", "A value must be an object with exactly one member, its type"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.value);
    // The result of readValue is dropped, as the row is about the error and its text.
    expectThrowsWithText<ProtocolError>([&] { readValue(row.value, handles); }, row.text);
  }
}

// Only a COM server answers in these; nothing may put one on the socket, nor in the reference
// codec.
TEST(WireCodec, refusesValuesTheProtocolDoesNotCarry) {
  FixedHandles handles;
  // These are types a Variant can hold but a line has no name for, so the refusal has to come
  // while writing, before a line exists.
  const Variant values[] = {std::int64_t{1}, std::uint64_t{1}, Decimal{0, 85, 2, false}};
  for (const Variant& value : values) {
    SCOPED_TRACE(std::string(typeName(value.type())));
    // The sender's own value is at fault here, so the error is an AutomationError with the code
    // TypeMismatch and not the ProtocolError raised for a bad line.
    platformtest::expectAutomationError([&] { valueText(value, handles); }, status::TypeMismatch,
                                        "");
    // The reference codec must refuse the same values, or it would be no measure for the
    // comparisons further down.
    platformtest::expectAutomationError(
        [&] { platformtest::referenceEncodeValue(value, handles); }, status::TypeMismatch, "");
  }
}

TEST(WireCodec, writesCallsAndReleasesAsTheProtocolShowsThem) {
  FixedHandles handles;
  // The first argument is by reference and gets "ref":true; the second is by value and gets no
  // "ref" member at all, not "ref":false.
  std::vector<Argument> args{{std::int32_t{12}, true}, {0.5, false}};
  EXPECT_EQ(encodeRequest(CallRequest{17, 3, "GetSector", CallKind::Method, args}, handles),
            R"({"id":17,"object":3,"name":"GetSector","kind":"method",)"
            R"("args":[{"int":12,"ref":true},{"double":0.5}]})"
            "\n");
  // A release carries no id, just the handle. Both kinds of request end in a newline, which marks
  // the end of the line.
  EXPECT_EQ(encodeRequest(ReleaseRequest{9}, handles), "{\"release\":9}\n");
}

TEST(WireCodec, readsBackTheCallsItWrites) {
  FixedHandles handles;
  const std::vector<Argument> args{{std::int32_t{12}, true}, {"x", false}};
  // std::get throws if the line is read as a release, so the checks below can rely on having a
  // call. The call is a put and therefore carries exactly one argument; the reader refuses a put
  // with any other number.
  const auto call = std::get<CallRequest>(
      decodeRequest(encodeRequest(CallRequest{17, 3, "GetSector", CallKind::Put, {args[0]}},
                                  handles),
                    handles));
  EXPECT_EQ(call.id, 17);
  EXPECT_EQ(call.object, 3);
  EXPECT_EQ(call.name, "GetSector");
  EXPECT_EQ(call.kind, CallKind::Put);
  // Must stop the test on failure, because the next lines index the first argument.
  ASSERT_EQ(call.args.size(), 1U);
  EXPECT_EQ(call.args[0].value, Variant(std::int32_t{12}));
  EXPECT_TRUE(call.args[0].isByRef);

  // The line is read with its newline still on, as encodeRequest leaves it.
  const auto release = std::get<ReleaseRequest>(decodeRequest("{\"release\":9}\n", handles));
  EXPECT_EQ(release.handle, 9);
}

// The id makes it possible to tie a refusal to its request. It is known as soon as the line is
// valid JSON with a usable id, even if other members are bad or missing.
TEST(WireCodec, tellsTheIdOfAMalformedRequestWhenItCanBeRead) {
  FixedHandles handles;
  // An id of 0 or a quoted "5" is not usable, so those rows expect none. Rows with broken JSON
  // expect none either, although "id":5 can be seen at their start: a line is judged as JSON as a
  // whole first. The number 1e400, beyond the range of a double, and the invalid UTF-8 byte 0xFF
  // count as broken JSON too.
  const struct {
    // A string_view with an explicit length lets one row hold a NUL. Its object is 53 characters
    // long, followed by the NUL and an x, hence 55; taken as a C string it would end at the NUL
    // and look valid.
    std::string_view line;
    std::optional<std::int64_t> id;
    const char* text;
  } cases[] = {
      {R"({"id":5,"object":0,"name":"X","kind":"call","args":[]})", 5,
       "The kind is not get, method or put: call"},
      {R"({"id":5,"object":0,"name":"X","kind":"get"})", 5, "A member is missing: args"},
      {R"({"id":5,"object":0,"name":"X","kind":"get","args":{}})", 5,
       "A member has the wrong type or range: args"},
      {R"({"id":5,"object":0,"name":7,"kind":"get","args":[]})", 5,
       "A member has the wrong type or range: name"},
      {R"({"id":5,"object":-2,"name":"X","kind":"get","args":[]})", 5,
       "A member has the wrong type or range: object"},
      {R"({"id":5,"object":0,"name":"X","kind":"get","args":[{"int":1,"ref":1}]})", 5,
       "A member has the wrong type or range: ref"},
      {R"({"id":5,"object":0,"name":"X","kind":"put","args":[]})", 5,
       "A put must carry exactly one argument"},
      {R"({"id":5,"object":0,"name":"X","kind":"get","args":[{"object":4}]})", 5,
       "unknown handle"},
      {R"({"id":0,"object":0,"name":"X","kind":"get","args":[]})", std::nullopt,
       "A member has the wrong type or range: id"},
      {R"({"id":"5","object":0,"name":"X","kind":"get","args":[]})", std::nullopt,
       "A member has the wrong type or range: id"},
      {R"({"object":0,"name":"X","kind":"get","args":[]})", std::nullopt,
       "A member is missing: id"},
      {R"({"release":-1})", std::nullopt, "A member has the wrong type or range: release"},
      {R"({"id":5,"object":0,)", std::nullopt, "The line is not well-formed JSON"},
      {R"([5])", std::nullopt, "A message must be a JSON object"},
      {R"({"id":5,"object":0,"name":"X","kind":"get","args":[{"double":1e400}]})", std::nullopt,
       "The line is not well-formed JSON"},
      {"{\"id\":5,\"name\":\"\xFF\"}", std::nullopt, "The line is not well-formed JSON"},
      {std::string_view("{\"id\":5,\"object\":0,\"name\":\"X\",\"kind\":\"get\",\"args\":[]}\0x", 55),
       std::nullopt, "The line is not well-formed JSON"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    try {
      decodeRequest(row.line, handles);
      // Reached only when nothing was thrown, so a line that is wrongly accepted does not pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const ProtocolError& error) {
      EXPECT_STREQ(error.what(), row.text);
      // Compares optionals, so a row without an id fails if an id is reported, and the other way
      // round.
      EXPECT_EQ(error.id(), row.id);
    }
  }
}

TEST(WireCodec, roundTripsReplies) {
  FixedHandles handles;
  // The refs hold one place per argument: nullopt, written as null, for one that has no value to
  // hand back, and the new value for the other. The null keeps the second value in second place.
  const SuccessReply success{17, 2.5, {std::nullopt, Variant(std::int32_t{24})}};
  const std::string successLine = encodeReply(success, handles);
  EXPECT_EQ(successLine, R"({"id":17,"result":{"double":2.5},"refs":[null,{"int":24}]})" "\n");
  const auto readSuccess = std::get<SuccessReply>(decodeReply(successLine, handles));
  EXPECT_EQ(readSuccess.id, 17);
  EXPECT_EQ(readSuccess.result, Variant(2.5));
  // Compares with the refs that were sent, so the nullopt must come back as nullopt and not as an
  // empty or null value.
  EXPECT_EQ(readSuccess.refs, success.refs);

  const std::string noRefs = encodeReply(SuccessReply{3, Variant(), {}}, handles);
  // Without refs the member is left out altogether, and reading a reply without it gives an empty
  // list again.
  EXPECT_EQ(noRefs, R"({"id":3,"result":{"empty":null}})" "\n");
  EXPECT_TRUE(std::get<SuccessReply>(decodeReply(noRefs, handles)).refs.empty());

  // The code is written as an unsigned decimal number: 0x80020009 is 2147614729. A signed 32-bit
  // reading would be negative, which the reader refuses.
  const std::string failureLine =
      encodeReply(FailureReply{17, 0x80020009, "Sector 40 does not exist."}, handles);
  EXPECT_EQ(failureLine,
            R"({"id":17,"error":{"code":2147614729,"description":"Sector 40 does not exist."}})"
            "\n");
  const auto failure = std::get<FailureReply>(decodeReply(failureLine, handles));
  EXPECT_EQ(failure.id, 17);
  EXPECT_EQ(failure.code, 0x80020009U);
  EXPECT_EQ(failure.description, "Sector 40 does not exist.");
}

TEST(WireCodec, refusesUnusableReplies) {
  FixedHandles handles;
  // 4294967296 is 2^32, one past the largest code. A reply with neither "error" nor "result" is
  // reported as lacking its result, so a failure is recognised by its "error" member being there.
  // An empty line counts as broken JSON, not as an empty message.
  const struct {
    const char* line;
    const char* text;
  } cases[] = {
      {R"({"id":1,"error":{"code":4294967296,"description":""}})",
       "A member has the wrong type or range: code"},
      {R"({"id":1,"error":{"code":-1}})", "A member has the wrong type or range: code"},
      {R"({"id":1,"error":{"code":1,"description":5}})",
       "A member has the wrong type or range: description"},
      {R"({"id":1,"error":"bad"})", "A member has the wrong type or range: error"},
      {R"({"id":1})", "A member is missing: result"},
      {R"({"id":1,"result":{"int":1},"refs":{}})", "A member has the wrong type or range: refs"},
      {R"({"result":{"int":1}})", "A member is missing: id"},
      {"", "The line is not well-formed JSON"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    expectThrowsWithText<ProtocolError>([&] { decodeReply(row.line, handles); }, row.text);
  }
}

// The hand-written codec reads every line as the JSON-tree codec it replaced did: the same
// message, or the same refusal with the same text and id.
TEST(WireCodec, readsLinesAsTheJsonTreeCodecDid) {
  FixedHandles handles;
  // Handle 7 is known and 8 is not, so the rows cover both a found object and a refused one.
  handles.add(7, std::make_shared<platformtest::EchoObject>());
  const char* const lines[] = {
      R"({"id":1,"object":0,"name":"Double","kind":"method","args":[{"int":21,"ref":true}]})",
      " \t{ \"args\" : [ { \"ref\" : false , \"double\" : -0 } ] , \"kind\":\"get\",\r\n"
      R"("name":"X","object":7,"id":9 }  )",
      "\xEF\xBB\xBF{\"release\":7}",
      R"({"release":7,"id":3,"object":0,"name":"X","kind":"get","args":[]})",
      R"({"id":2,"object":0,"name":"\u0041\u00e9\ud83d\ude00\n\/\"","kind":"\u0067et","args":[]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"\u0069nt":1}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"int":1,"int":2}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"int":1,"ref":true,"ref":false}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"int":1,"ref":true,"int":3}]})",
      R"({"id":2,"id":3,"object":0,"name":"Y","name":"X","kind":"get","args":[],"args":[{"bool":true}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"double":1e-400},{"double":-1e-400}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"double":18446744073709551616}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"double":-9223372036854775809}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"double":2.5E+3},{"double":"\u004eaN"}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"string":"\u0000"}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"currency":-9223372036854775808}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"object":7},{"null":null}],"extra":[[{}]]})",
      R"({"id":18446744073709551615,"object":0,"name":"X","kind":"get","args":[]})",
      R"({"id":1e2,"object":0,"name":"X","kind":"get","args":[]})",
      R"({"id":-0,"object":0,"name":"X","kind":"get","args":[]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"int":1,"ref":true,"x":1}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"ref":true}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"ref":true,"ref":false}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[5]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"\u00e9":1}]})",
      R"({"id":2,"object":"0","name":"X","kind":"get","args":[]})",
      R"({"id":2,"object":0,"name":"X","kind":"got","args":[]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[{"object":8}]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[]} x)",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[],})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[01]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[1.]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[.5]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[+1]})",
      R"({"id":2,"object":0,"name":"X","kind":"get","args":[tru]})",
      R"({"id":2,"object":0,"name":"\ud800","kind":"get","args":[]})",
      R"({"id":2,"object":0,"name":"\udc00\ud800","kind":"get","args":[]})",
      R"({"id":2,"object":0,"name":"\x","kind":"get","args":[]})",
      "{\"id\":2,\"name\":\"\t\"}",
      "{\"id\":2,\"name\":\"\xC0\x80\"}",
      "{\"id\":2,\"name\":\"\xED\xA0\x80\"}",
      "{\"id\":2,\"name\":\"\xF4\x90\x80\x80\"}",
      "{\"id\":2,\"object\":0,\"name\":\"\xF0\x9F\x98\x80\",\"kind\":\"get\",\"args\":[]}",
      "\xEF\xBB{}",
      "",
      "   ",
      "[[[[[[[[[[]]]]]]]]]]",
      R"({"a":{"b":[1,2,{"c":null}]},"release":0})",
      R"("id")",
      R"({"id":1,"result":{"object":7},"refs":[null,{"int":3}]})",
      R"({"id":1,"error":{"code":2147614729,"description":"S\u00e9ctor."}})",
      R"({"id":1,"error":{"description":"x","code":0},"result":{"int":1}})",
      R"({"id":1,"result":{"int":1},"refs":null})",
      R"({"id":1,"result":{"int":1,"ref":true}})",
      R"({"id":1,"result":{"int":1},"refs":[{"int":1,"ref":true}]})",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // Both outcomes are turned into text first, so that a message and a refusal can be compared
    // with the same check.
    EXPECT_EQ(platformtest::spelledReading([&] { return decodeRequest(line, handles); }),
              platformtest::spelledReading(
                  [&] { return platformtest::referenceDecodeRequest(line, handles); }));
    // Every line also goes through the reply readers, which turns the request lines into tests of
    // refused replies and the reply lines above into tests of refused requests.
    EXPECT_EQ(platformtest::spelledReading([&] { return decodeReply(line, handles); }),
              platformtest::spelledReading(
                  [&] { return platformtest::referenceDecodeReply(line, handles); }));
  }
}

// What the hand-written codec writes is valid JSON that reads as what the JSON tree wrote,
// strings with invalid UTF-8 replaced the same way, byte for byte.
TEST(WireCodec, writesWhatTheJsonTreeCodecWrote) {
  FixedHandles handles;
  const ObjectRef object = std::make_shared<platformtest::EchoObject>();
  handles.add(7, object);
  // After the plain strings come control characters and two-, three- and four-byte characters,
  // then broken UTF-8: stray and cut sequences, an encoded surrogate, an overlong form and a code
  // point that is too high. The last string is given its length so that it does not end at its
  // first NUL; 11 takes in the literal's closing NUL as well.
  const Variant values[] = {
      Variant(), NullValue{}, std::int32_t{-5}, 0.1, -0.0, 1e300, 5e-324, 123456789.0,
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
      Currency{-8500}, true, false, object, ObjectRef(),
      "plain", "\"\\/\b\f\n\r\t\x01\x1f\x7f", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
      "\xFF", "a\xC3", "\xE2\x82", "\xE2\x82z", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80",
      "\x80\x80", "\xF0\x9F\x98", std::string("nul\0inside", 11),
  };
  for (const Variant& value : values) {
    SCOPED_TRACE(platformtest::spelledValue(value));
    // Each value goes once by reference and once by value, so it is written both with and without
    // a "ref" member beside it.
    const std::vector<Argument> args{{value, true}, {value, false}};
    // The name has a valid two-byte character and an invalid byte, since names need the same
    // replacement as values. A put with two arguments can be written although decodeRequest would
    // refuse it: the number is checked on reading.
    const Request call = CallRequest{3, 7, "N\xC3\xA4me\xFF", CallKind::Put, args};
    // Both texts are parsed before comparing, so the order of members and the spelling of numbers
    // may differ. Parsing also shows that the line is valid, as json::parse throws on bad JSON or
    // bad UTF-8.
    EXPECT_EQ(json::parse(encodeRequest(call, handles)),
              json::parse(platformtest::referenceEncodeRequest(call, handles)));
    const Reply success = SuccessReply{4, value, {std::nullopt, value}};
    EXPECT_EQ(json::parse(encodeReply(success, handles)),
              json::parse(platformtest::referenceEncodeReply(success, handles)));
    // A description is a string, so this part applies to the string values alone.
    if (value.is<std::string>()) {
      const std::string& text = value.as<std::string>();
      // Here the bytes must match. The arguments of dump ask for compact text with non-ASCII
      // characters left as they are, and for U+FFFD in place of invalid bytes; with its default
      // handler dump would throw on those.
      EXPECT_EQ(encodeReply(FailureReply{5, 0x80020009, text}, handles),
                R"({"id":5,"error":{"code":2147614729,"description":)" +
                    json(text).dump(-1, ' ', false, json::error_handler_t::replace) + "}}\n");
    }
  }
}

}  // namespace
