/*
 * Checks the COM client against fake servers: how values convert in both directions, how
 * arguments, flags and references travel, and how often DISPIDs and type information are asked
 * for. A test registers members on a RecordingDispatch, wraps it in a client with clientOf, calls
 * through invoke and then compares the result with what the server recorded. The ComTest fixture
 * shares one apartment among the clients of a test. Tests of arguments written back call invoke
 * directly, since the call helper works on its own copy of the arguments.
 */
#include "platform/com/ComObject.h"

#include "platform/AutomationError.h"
#include "platform/com/ComApartment.h"
#include "tests/platform/com/DescribedServer.h"
#include "tests/platform/com/RecordingDispatch.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace platform;
using comtest::clientOf;
using comtest::returningObject;
using comtest::RecordingDispatch;
using platformtest::expectAutomationError;

// A quiet NaN whose low bits carry a payload. The signalling one below has the top mantissa bit
// clear; a conversion that does arithmetic on it, or passes it through an x87 register, would set
// that bit.
constexpr std::uint64_t PayloadNaN = 0x7FF8000000000123;
constexpr std::uint64_t SignallingNaN = 0x7FF0000000000001;

// Gives back the last argument, dereferenced; a property put has no result to give it in.
HRESULT echo(DISPPARAMS& params, VARIANT* result, EXCEPINFO*) {
  // A missing argument leaves the result as the client prepared it, which it reads as an empty
  // value.
  if (result == nullptr || params.cArgs == 0) return S_OK;
  // VariantCopyInd follows VT_BYREF. A plain copy would return a pointer into the argument storage
  // instead of a value.
  return ::VariantCopyInd(result, &params.rgvarg[0]);
}

// Writes each UTF-16 unit as four hex digits and a space, so "a", zero, "b" becomes "0061 0000
// 0062 ". The length comes from SysStringLen, so a zero inside does not end the text, and a null
// BSTR gives an empty string.
std::string utf8Of(BSTR text) {
  std::string narrow;
  for (UINT index = 0; index < ::SysStringLen(text); ++index) {
    char unit[8];
    std::snprintf(unit, sizeof unit, "%04x ", static_cast<unsigned>(text[index]));
    narrow += unit;
  }
  return narrow;
}

// A VARIANT as the server sees it: its type and its exact contents.
std::string describe(const VARIANT& value) {
  char text[64];
  switch (V_VT(&value)) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I4: std::snprintf(text, sizeof text, "I4 %ld", V_I4(&value)); return text;
    // Shows the bits rather than a decimal number, which keeps -0.0 apart from 0.0 and one NaN
    // from another; 0.85 reads 3feb333333333333.
    case VT_R8:
      std::snprintf(text, sizeof text, "R8 %016llx",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(V_R8(&value))));
      return text;
    case VT_CY: std::snprintf(text, sizeof text, "CY %lld", V_CY(&value).int64); return text;
    case VT_BOOL: std::snprintf(text, sizeof text, "BOOL %d", V_BOOL(&value)); return text;
    case VT_BSTR: return "BSTR " + utf8Of(V_BSTR(&value));
    // Other types, by-reference ones included, show their type number and no contents.
    default: std::snprintf(text, sizeof text, "VT %u", V_VT(&value)); return text;
  }
}

struct ComTest : ::testing::Test {
  std::shared_ptr<ComApartment> apartment = std::make_shared<ComApartment>();
  RecordingDispatch server;
  std::vector<std::string> seen;

  // The result of a call whose server fills its result with `fill`.
  Variant resultOf(const std::function<void(VARIANT&)>& fill) {
    // Outlives the temporary client in the return statement, which drops its reference before the
    // server goes.
    RecordingDispatch answering;
    answering.on(L"Get", [&](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
      fill(*result);
      return S_OK;
    });
    return clientOf(apartment, answering)->invoke("Get", CallKind::Method, {});
  }

  // Notes the arguments in the order of rgvarg, which holds the last one first. The lambda keeps
  // this, so it must not be called after the fixture is gone.
  RecordingDispatch::Member recordingEcho() {
    return [this](DISPPARAMS& params, VARIANT* result, EXCEPINFO* info) {
      for (UINT index = 0; index < params.cArgs; ++index) seen.push_back(describe(params.rgvarg[index]));
      return echo(params, result, info);
    };
  }
};

// Takes args by value: what a server writes into by-reference arguments is lost to the caller.
Variant call(const ObjectRef& object, std::string_view name, std::vector<Argument> args = {},
             CallKind kind = CallKind::Method) {
  return object->invoke(name, kind, args);
}

TEST_F(ComTest, valuesKeepTheirKindAndContentsBothWays) {
  server.on(L"Echo", recordingEcho());
  const ObjectRef client = clientOf(apartment, server);
  struct Case {
    const char* name;
    Variant value;
    std::string onTheWire;
  };
  // Each value is checked twice, as the server sees it and as it comes back. The text case covers
  // a character beyond 16 bits: U+1D11E less 0x10000 is 0xD11E, whose upper bits give d834 and
  // lower ten bits dd1e. The text with a zero needs its length spelled out, as a string built from
  // the bare literal would stop after "a".
  const Case cases[] = {
      {"empty", Variant(), "EMPTY"},
      {"null", NullValue{}, "NULL"},
      {"integer", std::int32_t{-7}, "I4 -7"},
      {"lowest integer", std::numeric_limits<std::int32_t>::min(), "I4 -2147483648"},
      {"double", 0.85, "R8 3feb333333333333"},
      {"currency in ten-thousandths", Currency{8500}, "CY 8500"},
      {"largest currency", Currency{std::numeric_limits<std::int64_t>::max()},
       "CY 9223372036854775807"},
      {"true", true, "BOOL -1"},
      {"false", false, "BOOL 0"},
      {"text in UTF-16", "Gr\xC3\xB6\xC3\x9F" "e \xF0\x9D\x84\x9E", "BSTR 0047 0072 00f6 00df 0065 0020 d834 dd1e "},
      {"text with a zero inside", std::string("a\0b", 3), "BSTR 0061 0000 0062 "},
      {"empty text", "", "BSTR "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case recorded, so that exactly one entry is expected.
    seen.clear();
    EXPECT_EQ(call(client, "Echo", {{c.value, false}}), c.value);
    EXPECT_EQ(seen, std::vector<std::string>{c.onTheWire});
  }
}

TEST_F(ComTest, doublesCrossBitForBitBothWays) {
  server.on(L"Echo", echo);
  const ObjectRef client = clientOf(apartment, server);
  using Limits = std::numeric_limits<double>;
  // Negating the NaN flips its sign bit alone. The smallest normal double divided by 3 is
  // subnormal, so a path that flushes such values to zero fails here.
  const double values[] = {std::bit_cast<double>(PayloadNaN), -std::bit_cast<double>(PayloadNaN),
                           std::bit_cast<double>(SignallingNaN), -0.0, Limits::denorm_min(),
                           -Limits::denorm_min(), Limits::min() / 3, Limits::infinity(),
                           Limits::lowest()};
  for (double value : values) {
    // Compared as integers because a NaN is unequal to itself and -0.0 equals 0.0, so comparing
    // doubles would reject right answers and accept wrong ones.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    SCOPED_TRACE(bits);
    // Passed by reference, so one call checks two paths: the echoed result and the storage written
    // back into byRef.
    std::vector<Argument> byRef{{value, true}};
    const Variant result = client->invoke("Echo", CallKind::Method, byRef);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result.as<double>()), bits);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(byRef[0].value.as<double>()), bits);
  }
}

TEST_F(ComTest, takesTheResultsTheProgramHasValuesFor) {
  struct Case {
    const char* name;
    void (*fill)(VARIANT&);
    Variant expected;
  };
  // Where the wire type has no exact twin, the expected value shows the rule. A boolean of 1
  // counts as true although COM's own true is -1, an unpaired surrogate becomes U+FFFD, and a
  // float keeps its widened value, about 0.85000002, instead of being rounded to 0.85.
  const Case cases[] = {
      {"any non-zero boolean is true", [](VARIANT& v) { V_VT(&v) = VT_BOOL; V_BOOL(&v) = 1; }, true},
      {"no object", [](VARIANT& v) { V_VT(&v) = VT_DISPATCH; V_DISPATCH(&v) = nullptr; },
       ObjectRef()},
      {"text with an unpaired surrogate",
       [](VARIANT& v) { V_VT(&v) = VT_BSTR; V_BSTR(&v) = ::SysAllocString(L"a\xD800"); },
       "a\xEF\xBF\xBD"},
      {"nothing stored", [](VARIANT&) {}, Variant()},
      {"no object as IUnknown", [](VARIANT& v) { V_VT(&v) = VT_UNKNOWN; V_UNKNOWN(&v) = nullptr; },
       ObjectRef()},
      {"float widened exactly", [](VARIANT& v) { V_VT(&v) = VT_R4; V_R4(&v) = 0.85f; },
       double{0.85f}},
      {"lowest 64-bit integer",
       [](VARIANT& v) { V_VT(&v) = VT_I8; V_I8(&v) = std::numeric_limits<std::int64_t>::min(); },
       std::numeric_limits<std::int64_t>::min()},
      {"negative decimal",
       [](VARIANT& v) {
         // A DECIMAL lies over the whole VARIANT, with its reserved first word on the type. Its
         // fields are therefore set one by one; assigning a complete DECIMAL after this line would
         // overwrite the type.
         V_VT(&v) = VT_DECIMAL;
         V_DECIMAL(&v).sign = DECIMAL_NEG;
         V_DECIMAL(&v).scale = 28;
         V_DECIMAL(&v).Hi32 = 0xFFFFFFFF;
         V_DECIMAL(&v).Lo64 = 1;
       },
       Decimal{0xFFFFFFFF, 1, 28, true}},
      {"integer by reference",
       [](VARIANT& v) {
         // Static because the client reads through the pointer after this function has returned.
         static SHORT count = -7;
         V_VT(&v) = VT_BYREF | VT_I2;
         V_I2REF(&v) = &count;
       },
       std::int32_t{-7}},
      {"text by reference",
       [](VARIANT& v) {
         // The string belongs to this variable: clearing a by-reference VARIANT does not free what
         // it points to.
         static BSTR text = ::SysAllocString(L"0.85");
         V_VT(&v) = VT_BYREF | VT_BSTR;
         V_BSTRREF(&v) = &text;
       },
       "0.85"},
      {"a value in a VARIANT by reference",
       [](VARIANT& v) {
         // One level of VARIANT reference is followed. The value is above the int32 range, so it
         // has to arrive as a 64-bit unsigned integer and not as -1.
         static VARIANT inner = [] {
           VARIANT value;
           V_VT(&value) = VT_UI4;
           V_UI4(&value) = 4294967295u;
           return value;
         }();
         V_VT(&v) = VT_BYREF | VT_VARIANT;
         V_VARIANTREF(&v) = &inner;
       },
       std::uint64_t{4294967295u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resultOf(c.fill), c.expected);
  }
}

// An object that is no automation object.
class PlainUnknown : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    // Refusing IDispatch is what makes the client's attempt to use the object fail with
    // E_NOINTERFACE.
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Never deletes, as the object lives on the test's stack; the count only tells whether
  // references were given back.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  ULONG references = 0;
};

TEST_F(ComTest, takesObjectsAsIUnknownAndByReference) {
  RecordingDispatch given;
  given.on(L"Name", [](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_I4;
    V_I4(result) = 42;
    return S_OK;
  });
  // The test's own reference. The by-reference result merely lends it, so the client has to add
  // one of its own to keep the object.
  IDispatch* referenced = given.newReference();
  server.on(L"Unknown", [&](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_UNKNOWN;
    V_UNKNOWN(result) = given.newReference();
    return S_OK;
  });
  server.on(L"ByReference", [&](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(result) = &referenced;
    return S_OK;
  });
  const ObjectRef client = clientOf(apartment, server);
  for (const char* name : {"Unknown", "ByReference"}) {
    SCOPED_TRACE(name);
    const Variant object = call(client, name);
    ASSERT_TRUE(object.is<ObjectRef>());
    EXPECT_EQ(call(object.as<ObjectRef>(), "Name"), Variant(std::int32_t{42}));
  }
  // Gives back the test's reference. A count of zero afterwards means the client returned each one
  // it took or was handed, including the one received as IUnknown.
  referenced->Release();
  EXPECT_EQ(given.references(), 0u);
}

TEST_F(ComTest, refusesResultsOfOtherTypesAndFreesThem) {
  PlainUnknown plain;
  // Declared outside the cases so that it is still there when the client looks through the
  // reference to it.
  SCODE referencedError = DISP_E_PARAMNOTFOUND;
  struct Case {
    const char* name;
    std::function<void(VARIANT&)> fill;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"error", [](VARIANT& v) { V_VT(&v) = VT_ERROR; V_ERROR(&v) = DISP_E_PARAMNOTFOUND; },
       status::TypeMismatch},
      {"date", [](VARIANT& v) { V_VT(&v) = VT_DATE; V_DATE(&v) = 2.5; }, status::TypeMismatch},
      {"array",
       [](VARIANT& v) {
         V_VT(&v) = VT_ARRAY | VT_I4;
         V_ARRAY(&v) = ::SafeArrayCreateVector(VT_I4, 0, 3);
       },
       status::TypeMismatch},
      {"decimal beyond the largest scale",
       [](VARIANT& v) {
         V_VT(&v) = VT_DECIMAL;
         // The largest scale a DECIMAL may have is 28, so this is the first value out of range.
         V_DECIMAL(&v).scale = 29;
         V_DECIMAL(&v).Lo64 = 1;
       },
       status::TypeMismatch},
      {"object that is no automation object",
       [&](VARIANT& v) {
         V_VT(&v) = VT_UNKNOWN;
         // A result carries a reference that the receiver must release. The check after the loop
         // finds it if the refusal forgets to.
         plain.AddRef();
         V_UNKNOWN(&v) = &plain;
       },
       static_cast<std::uint32_t>(E_NOINTERFACE)},
      {"reference to a reference to a VARIANT",
       [](VARIANT& v) {
         static VARIANT number = [] {
           VARIANT value;
           V_VT(&value) = VT_I4;
           V_I4(&value) = 1;
           return value;
         }();
         // Builds a chain of two references, v to inner to number. A single step is accepted, as
         // the previous test shows, but a VARIANT reached by reference may not be one itself.
         static VARIANT inner = [] {
           VARIANT value;
           V_VT(&value) = VT_BYREF | VT_VARIANT;
           V_VARIANTREF(&value) = &number;
           return value;
         }();
         V_VT(&v) = VT_BYREF | VT_VARIANT;
         V_VARIANTREF(&v) = &inner;
       },
       status::TypeMismatch},
      {"error by reference",
       [&](VARIANT& v) {
         V_VT(&v) = VT_BYREF | VT_ERROR;
         V_ERRORREF(&v) = &referencedError;
       },
       status::TypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectAutomationError([&] { resultOf(c.fill); }, c.code, "");
  }
  EXPECT_EQ(plain.references, 0u);
}

TEST_F(ComTest, passesArgumentsLastFirstAndWritesByReferenceStorageBack) {
  // The three arguments arrive reversed: 20 in rgvarg[2], 2 in rgvarg[1] and 1.5 in rgvarg[0]. The
  // member stores 20 * 2 + 2 = 42 in the first and -0.0 in the last.
  server.on(L"Store", [](DISPPARAMS& params, VARIANT*, EXCEPINFO*) {
    *V_I4REF(&params.rgvarg[2]) = *V_I4REF(&params.rgvarg[2]) * 2 + V_I4(&params.rgvarg[1]);
    *V_R8REF(&params.rgvarg[0]) = -0.0;
    return S_OK;
  });
  const ObjectRef client = clientOf(apartment, server);
  std::vector<Argument> args{{std::int32_t{20}, true}, {std::int32_t{2}, false}, {1.5, true}};
  EXPECT_EQ(client->invoke("Store", CallKind::Method, args), Variant());
  EXPECT_EQ(server.invokes().at(0).types,
            (std::vector<VARTYPE>{VT_BYREF | VT_R8, VT_I4, VT_BYREF | VT_I4}));
  EXPECT_EQ(args[0].value, Variant(std::int32_t{42}));
  EXPECT_EQ(args[1].value, Variant(std::int32_t{2}));
  // Compares bits, since a plain comparison would also accept 0.0.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(args[2].value.as<double>()),
            std::bit_cast<std::uint64_t>(-0.0));
}

TEST_F(ComTest, writesNothingBackWhenTheCallFails) {
  // The server overwrites its storage with 99 before failing. The caller still finds 1, so that
  // storage must be separate from the argument and be copied back on success alone.
  server.on(L"Store", [](DISPPARAMS& params, VARIANT*, EXCEPINFO*) {
    *V_I4REF(&params.rgvarg[0]) = 99;
    return E_FAIL;
  });
  const ObjectRef client = clientOf(apartment, server);
  std::vector<Argument> args{{std::int32_t{1}, true}};
  expectAutomationError([&] { client->invoke("Store", CallKind::Method, args); },
                        static_cast<std::uint32_t>(E_FAIL), "");
  EXPECT_EQ(args[0].value, Variant(std::int32_t{1}));
}

TEST_F(ComTest, invokesEachKindOfCallWithItsFlags) {
  server.on(L"Version", echo).on(L"UpdateMap", echo).on(L"MapMode", echo);
  const ObjectRef client = clientOf(apartment, server);
  call(client, "Version", {{std::int32_t{1}, false}}, CallKind::Get);
  call(client, "UpdateMap", {{std::int32_t{1}, false}}, CallKind::Method);
  call(client, "MapMode", {{std::int32_t{1}, false}}, CallKind::Put);
  const auto& invokes = server.invokes();
  ASSERT_EQ(invokes.size(), 3u);
  // A Get also carries the method flag, so a server that implements the member as a method can
  // answer it too.
  EXPECT_EQ(invokes[0].flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_TRUE(invokes[0].hasResult);
  EXPECT_TRUE(invokes[0].namedArguments.empty());
  EXPECT_EQ(invokes[1].flags, DISPATCH_METHOD);
  EXPECT_TRUE(invokes[1].hasResult);
  EXPECT_TRUE(invokes[1].namedArguments.empty());
  EXPECT_EQ(invokes[2].flags, DISPATCH_PROPERTYPUT);
  // A put is given no result to fill, and its new value must be named DISPID_PROPERTYPUT, as
  // IDispatch requires.
  EXPECT_FALSE(invokes[2].hasResult);
  EXPECT_EQ(invokes[2].namedArguments, std::vector<DISPID>{DISPID_PROPERTYPUT});
  EXPECT_EQ(invokes[2].types, std::vector<VARTYPE>{VT_I4});
}

TEST_F(ComTest, asksForEachNamesDispidOncePerObject) {
  server.on(L"Version", echo).on(L"Level", echo);
  const ObjectRef client = clientOf(apartment, server);
  for (const char* name : {"Version", "Version", "Level", "Version"}) call(client, name);
  // Four calls but two questions: the repeated calls of Version use the DISPID kept from the
  // first. The calls below check that the kept number still goes with the right name.
  EXPECT_EQ(server.askedNames(), (std::vector<std::wstring>{L"Version", L"Level"}));
  ASSERT_EQ(server.invokes().size(), 4u);
  EXPECT_EQ(server.invokes()[2].member, 2);
  EXPECT_EQ(server.invokes()[3].member, 1);

  // A second client of the same server starts without known DISPIDs, which makes the third
  // question.
  call(clientOf(apartment, server), "Version");
  EXPECT_EQ(server.askedNames().size(), 3u);
}

// Walks a chain of sectors, replacing each by its sibling, so objects come and go while their
// DISPIDs have to stay known. Sector n answers n, its surface 100 + n and 1000 + n; a DISPID used
// on the wrong interface would show as a wrong number.
void expectDispidsAskedOncePerInterface(const std::shared_ptr<ComApartment>& apartment,
                                        comtest::DescribedServerLog& log, std::int32_t sectors) {
  ObjectRef sector = std::make_shared<ComObject>(apartment, comtest::newDescribedSector(log, 1));
  for (std::int32_t number = 1; number <= sectors; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(call(sector, "Number"), Variant(number));
    const ObjectRef surface = call(sector, "Surface").as<ObjectRef>();
    EXPECT_EQ(call(surface, "Number"), Variant(100 + number));
    EXPECT_EQ(call(surface, "Area"), Variant(1000 + number));
    sector = call(sector, "Sibling").as<ObjectRef>();
  }
  // All five questions fall in the first round. Number appears twice, once for the sector's
  // interface and once for the surface's.
  EXPECT_EQ(log.askedNames,
            (std::vector<std::wstring>{L"Number", L"Surface", L"Number", L"Area", L"Sibling"}));
  // The last sibling is fetched but never called, so it adds no request: four rounds make four,
  // not five.
  EXPECT_EQ(log.typeInfoRequests, sectors)
      << "once for each sector called, none for the surfaces they declare as theirs";
}

// Objects of two interfaces, both with a member Number under different DISPIDs: each name is
// asked for once per interface however many objects of it come and go, and each object goes
// to its own interface's member. An object handed out by a member that declares its interface
// is not asked for its type information; one handed out as any automation object is.
TEST_F(ComTest, asksForEachNamesDispidOncePerDescribedInterface) {
  constexpr std::int32_t Sectors = 4;
  for (const bool describesDispatchSide : {false, true}) {
    SCOPED_TRACE(describesDispatchSide ? "dispatch side" : "interface side");
    comtest::DescribedServerLog log;
    log.describesDispatchSide = describesDispatchSide;
    expectDispidsAskedOncePerInterface(apartment, log, Sectors);
    // The clients were locals of the helper and are gone by now, so an object still alive has a
    // leaked reference.
    EXPECT_EQ(log.liveObjects, 0);
  }
}

// A server that answers no type information has each object's DISPIDs asked for, and is asked
// for the type information of its first object only.
TEST_F(ComTest, asksAServerThatDescribesNothingForEachObjectsDispids) {
  RecordingDispatch level;
  level.on(L"AddSector", echo);
  server.on(L"Level", returningObject(level));
  const ObjectRef client = clientOf(apartment, server);
  // Each fetch makes a new client for the same level. Within a fetch the second call uses the kept
  // DISPID, so two fetches of two calls ask twice.
  for (int fetch = 0; fetch < 2; ++fetch) {
    const ObjectRef levelClient = call(client, "Level").as<ObjectRef>();
    for (int call_ = 0; call_ < 2; ++call_) call(levelClient, "AddSector");
  }
  EXPECT_EQ(level.askedNames(), (std::vector<std::wstring>{L"AddSector", L"AddSector"}));
  EXPECT_EQ(server.typeInfoRequests(), 1);
  // The objects a server hands out take over the finding that it describes nothing, and are not
  // asked themselves.
  EXPECT_EQ(level.typeInfoRequests(), 0);
}

// Type information of one method that names no interface, as the system makes it from a table.
ITypeInfo* anonymousTypeInfo() {
  static METHODDATA methods[] = {
      {const_cast<OLECHAR*>(L"AddSector"), nullptr, 1, 0, CC_STDCALL, 0, DISPATCH_METHOD, VT_EMPTY}};
  INTERFACEDATA table{methods, 1};
  ITypeInfo* info = nullptr;
  EXPECT_EQ(::CreateDispTypeInfo(&table, LOCALE_SYSTEM_DEFAULT, &info), S_OK);
  return info;
}

GUID interfaceIdOf(ITypeInfo* info) {
  TYPEATTR* attributes = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
  // Copied before the attributes are released, because the structure belongs to the type
  // information.
  const GUID id = attributes->guid;
  info->ReleaseTypeAttr(attributes);
  return id;
}

// Objects whose type information has no GUID share no DISPIDs, though the same information
// describes them.
TEST_F(ComTest, keepsEachObjectsDispidsWhenItsTypeInformationNamesNoInterface) {
  ITypeInfo* const info = anonymousTypeInfo();
  ASSERT_NE(info, nullptr);
  // Secures the premise: with a real GUID, sharing the DISPIDs would be right and the checks below
  // would be wrong.
  ASSERT_TRUE(IsEqualGUID(interfaceIdOf(info), GUID_NULL));
  RecordingDispatch levels[2];
  {
    // Both clients get the same store, so they could share DISPIDs through it. If the null GUID
    // were taken as a key, the second level would never be asked for AddSector.
    const auto interfaces = std::make_shared<InterfaceMemberIds>();
    for (RecordingDispatch& level : levels) {
      level.on(L"AddSector", echo).describeWith(info);
      const ObjectRef client = std::make_shared<ComObject>(apartment, level.newReference(),
                                                           MemberIdCache::Kept, interfaces);
      for (int call_ = 0; call_ < 2; ++call_) call(client, "AddSector");
    }
  }
  for (const RecordingDispatch& level : levels) {
    EXPECT_EQ(level.askedNames(), std::vector<std::wstring>{L"AddSector"});
    EXPECT_EQ(level.typeInfoRequests(), 1);
  }
  // Gives back the reference from anonymousTypeInfo, after the clients and their shared store have
  // gone.
  info->Release();
}

TEST_F(ComTest, asksForTheDispidAtEveryCallWhenItForgetsThem) {
  RecordingDispatch level;
  level.on(L"AddSector", echo);
  server.on(L"Level", returningObject(level));
  // Only the first client is told to forget; levelClient has to take the setting over from the
  // object that handed it out.
  const ObjectRef client =
      std::make_shared<ComObject>(apartment, server.newReference(), MemberIdCache::Forgotten);
  const ObjectRef levelClient = call(client, "Level").as<ObjectRef>();
  call(client, "Level");
  for (int run = 0; run < 2; ++run) call(levelClient, "AddSector");
  EXPECT_EQ(server.askedNames(), (std::vector<std::wstring>{L"Level", L"Level"}));
  EXPECT_EQ(level.askedNames(), (std::vector<std::wstring>{L"AddSector", L"AddSector"}))
      << "the objects it hands out forget alike";
}

// A failed lookup must not be remembered: both attempts reach the server, and neither gets as far
// as Invoke.
TEST_F(ComTest, asksAgainForANameItWasToldIsUnknown) {
  const ObjectRef client = clientOf(apartment, server);
  for (int attempt = 0; attempt < 2; ++attempt) {
    expectAutomationError([&] { call(client, "GetNormal"); }, status::UnknownName, "");
  }
  EXPECT_EQ(server.askedNames(), (std::vector<std::wstring>{L"GetNormal", L"GetNormal"}));
  EXPECT_TRUE(server.invokes().empty());
}

TEST_F(ComTest, releasesAnObjectResultOnceItsLastReferenceGoes) {
  RecordingDispatch sector;
  sector.on(L"Update", echo);
  server.on(L"GetSector", returningObject(sector));
  // The client of the server is a temporary and ends with this statement; the object it returned
  // has to stay usable without it.
  ObjectRef object = call(clientOf(apartment, server), "GetSector").as<ObjectRef>();
  ObjectRef copy = object;
  call(copy, "Update");
  object.reset();
  EXPECT_EQ(sector.releases(), 0u);
  copy.reset();
  // The one AddRef is the server's, made when it returned the object. The client takes that
  // reference over, and copies of the handle share it.
  EXPECT_EQ(sector.addRefs(), 1u);
  EXPECT_EQ(sector.releases(), 1u);
  EXPECT_EQ(sector.references(), 0u);
}

TEST_F(ComTest, givesAnObjectArgumentOneReferenceForTheCall) {
  RecordingDispatch surface;
  IDispatch* received = nullptr;
  server.on(L"Take", [&](DISPPARAMS& params, VARIANT*, EXCEPINFO*) {
    received = V_DISPATCH(&params.rgvarg[0]);
    // One reference belongs to the client in argument and one is added for the call. After the
    // call two have been added and one released, so argument still holds its own.
    EXPECT_EQ(surface.references(), 2u);
    return S_OK;
  });
  const ObjectRef client = clientOf(apartment, server);
  const ObjectRef argument = clientOf(apartment, surface);
  call(client, "Take", {{argument, false}});
  // The server gets the COM object itself, not a wrapper around the client's handle.
  EXPECT_EQ(received, &surface);
  EXPECT_EQ(server.invokes().at(0).types, std::vector<VARTYPE>{VT_DISPATCH});
  EXPECT_EQ(surface.addRefs(), 2u);
  EXPECT_EQ(surface.releases(), 1u);
}

TEST_F(ComTest, refusesArgumentsNoServerCanBeGivenBeforeCalling) {
  // Implements the program's own Dispatch interface with no COM object behind it, so there is no
  // IDispatch pointer to put into a VARIANT.
  struct LocalObject : Dispatch {
    Variant invoke(std::string_view, CallKind, std::span<Argument>) override { return {}; }
  };
  server.on(L"Take", echo);
  const ObjectRef client = clientOf(apartment, server);
  expectAutomationError([&] { call(client, "Take", {{ObjectRef(std::make_shared<LocalObject>()), false}}); },
                        status::TypeMismatch, "Only objects of a COM server can be passed to one");
  expectAutomationError([&] { call(client, "Take", {{"text", true}}); }, status::TypeMismatch,
                        "Only integers and doubles can be passed by reference");
  // Both refusals have to come before Invoke, so that the server never acts on a call that cannot
  // be made in full.
  EXPECT_TRUE(server.invokes().empty());
}

}  // namespace
