#include "host/HostError.h"
#include "host/VariantConversion.h"
#include "platform/com/ComApartment.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "tests/platform/com/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <cwchar>
#include <optional>
#include <string>

namespace {

using namespace platform;
using comtest::clientOf;
using comtest::RecordingDispatch;

// Every automation type a host may answer a number in.
constexpr VARTYPE NumberTypes[] = {VT_I1, VT_I2,  VT_I4,  VT_INT, VT_UI1, VT_UI2,  VT_UI4,  VT_UINT,
                                   VT_I8, VT_UI8, VT_R4,  VT_R8,  VT_CY,  VT_DECIMAL, VT_BSTR};

// Halves, the edges of each type and of the 32-bit range, and just beyond them.
constexpr const wchar_t* NumberTexts[] = {
    L"0",           L"2.5",          L"3.5",         L"-2.5",         L"-0.5",
    L"127",         L"-128",         L"255",         L"32767",        L"-32768",
    L"65535",       L"2147483646.5", L"2147483647",  L"2147483647.5", L"2147483648",
    L"-2147483648", L"-2147483648.5", L"-2147483649", L"4294967295",  L"922337203685477.5807",
    L"9223372036854775807",          L"18446744073709551615",         L"1e20"};

// The value the system makes of the text in that type, nothing when the type cannot hold it.
std::optional<VARIANT> systemValue(const wchar_t* text, VARTYPE type) {
  VARIANT source;
  V_VT(&source) = VT_BSTR;
  V_BSTR(&source) = ::SysAllocString(text);
  VARIANT value;
  ::VariantInit(&value);
  const HRESULT outcome = ::VariantChangeType(&value, &source, 0, type);
  ::VariantClear(&source);
  if (FAILED(outcome)) return std::nullopt;
  return value;
}

// The integer the system rounds the value to, or "overflow". VariantChangeType copies the bits
// of a 32-bit unsigned value into the signed one (4294967295 becomes -1); the program takes the
// number the value holds, as the system's own VarI4FromUI4 does.
std::string systemInteger(VARIANT& value) {
  VARIANT integer;
  ::VariantInit(&integer);
  V_VT(&integer) = VT_I4;
  const bool isUnsigned32 = V_VT(&value) == VT_UI4 || V_VT(&value) == VT_UINT;
  const HRESULT outcome = isUnsigned32 ? ::VarI4FromUI4(V_UI4(&value), &V_I4(&integer))
                                       : ::VariantChangeType(&integer, &value, 0, VT_I4);
  if (outcome == DISP_E_OVERFLOW) return "overflow";
  if (FAILED(outcome)) return "failed " + std::to_string(outcome);
  return std::to_string(V_I4(&integer));
}

std::string programInteger(const Variant& value) {
  try {
    return std::to_string(host::toInteger(value));
  } catch (const host::HostError& error) {
    if (std::string(error.what()).starts_with("Overflow while converting")) return "overflow";
    return error.what();
  }
}

// The host answers each number in each type; the program must round it where an integer is
// needed, ties to even, and find it out of range, exactly where the system's own conversion does.
TEST(ComResultTypes, roundToTheIntegerTheSystemRoundsTo) {
  const auto apartment = std::make_shared<ComApartment>();
  VARIANT answer;
  ::VariantInit(&answer);
  RecordingDispatch server;
  server.on(L"Number", [&](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    return ::VariantCopy(result, &answer);
  });
  const ObjectRef client = clientOf(apartment, server);
  int compared = 0;
  for (const VARTYPE type : NumberTypes) {
    for (const wchar_t* text : NumberTexts) {
      std::optional<VARIANT> value = systemValue(text, type);
      if (!value) continue;
      SCOPED_TRACE("type " + std::to_string(type) + " from " +
                   std::string(text, text + ::wcslen(text)));
      answer = *value;
      std::vector<Argument> none;
      EXPECT_EQ(programInteger(client->invoke("Number", CallKind::Get, none)),
                systemInteger(answer));
      ::VariantClear(&answer);
      ++compared;
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
