#include "tests/standin/LevelSnapshot.h"
#include "tests/standin/com/ComServerSession.h"
#include "standin/LevelFile.h"
#include "standin/SampleLevel.h"
#include "standin/com/ServerClass.h"

#include <objbase.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace standintest;

// Both flags together are what a script engine sends when its syntax cannot tell a property from a
// method without arguments. That is why AddSector, a method, can be called with Get below.
constexpr WORD Get = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
constexpr WORD Method = DISPATCH_METHOD;
constexpr WORD Put = DISPATCH_PROPERTYPUT;
// Ends in a backslash so that a key's name can be appended directly.
constexpr wchar_t ClassesKey[] = L"Software\\Classes\\";

using ComServer = ComServerSession;

// The selection, read through GetCurSF by reference.
std::pair<LONG, LONG> selectionOf(IDispatch* application) {
  // No surface or sector has the number -1, so a result that was not written is noticed.
  LONG sector = -1;
  LONG surface = -1;
  const InvokeOutcome outcome =
      invokeByName(application, L"GetCurSF", Method, {integerRef(sector), integerRef(surface)});
  EXPECT_EQ(outcome.result, S_OK);
  return {sector, surface};
}

// Reads the default value of a key below the machine's classes. A value that is missing or too
// long for the buffer gives nullopt, which keeps it apart from a value that is present but empty.
std::optional<std::wstring> registryText(const std::wstring& key) {
  wchar_t text[1024] = {};
  // The size is counted in bytes, not characters, both going in and coming out.
  DWORD size = sizeof text;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, (ClassesKey + key).c_str(), nullptr, RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return text;
}

// The subsystem a program file's header names.
WORD subsystemOf(const std::filesystem::path& program) {
  // The DOS header at the start of the file holds, in e_lfanew, the offset of the NT headers,
  // which name the subsystem. The 64-bit layout is assumed.
  std::ifstream file(program, std::ios::binary);
  IMAGE_DOS_HEADER start{};
  file.read(reinterpret_cast<char*>(&start), sizeof start);
  IMAGE_NT_HEADERS64 headers{};
  file.seekg(start.e_lfanew);
  file.read(reinterpret_cast<char*>(&headers), sizeof headers);
  // A failed open, seek or short read leaves the stream in a failed state, so one check here
  // covers them all. The 0 it then gives differs from the window subsystem the test expects.
  return file ? headers.OptionalHeader.Subsystem : WORD{0};
}

std::wstring guidText(const GUID& guid) {
  // A GUID's text has 32 hexadecimal digits, 4 hyphens and 2 braces, 38 characters in all, and the
  // terminator makes 39.
  wchar_t text[39];
  ::StringFromGUID2(guid, text, 39);
  return text;
}

std::wstring classKey() { return L"CLSID\\" + guidText(standin::StandinClassId); }

// The interface the type information an object gives describes.
GUID describedInterfaceOf(IDispatch* object) {
  UINT count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  // An object that offers type information answers 1, and one that has none answers 0.
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  if (object->GetTypeInfo(0, LOCALE_NEUTRAL, &info) != S_OK) return GUID_NULL;
  TYPEATTR* attributes = nullptr;
  GUID described = GUID_NULL;
  if (info->GetTypeAttr(&attributes) == S_OK) {
    // The attributes belong to the type information, so the GUID is copied out before they are
    // given back, and they are given back before the type information is released.
    described = attributes->guid;
    info->ReleaseTypeAttr(attributes);
  }
  info->Release();
  return described;
}

// Asks for version 1.0 through the registry, so it succeeds only if the registered entry also
// leads to a library that loads.
bool isTypeLibraryRegistered() {
  ITypeLib* library = nullptr;
  if (::LoadRegTypeLib(LIBID_JED, 1, 0, LOCALE_NEUTRAL, &library) != S_OK) return false;
  library->Release();
  return true;
}

TEST_F(ComServer, isCreatedByProgIdAndServesTheSampleRoom) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  const InvokeOutcome version = invokeByName(application.get(), L"Version", Get);
  ASSERT_EQ(version.result, S_OK);
  // The type is asserted before the value is read, because the V_ macros read a union member
  // without checking which one is in use.
  ASSERT_EQ(V_VT(version.value->get()), VT_R8);
  EXPECT_EQ(V_R8(version.value->get()), 8.5);
  EXPECT_EQ(selectionOf(application.get()), std::make_pair(0L, 3L));

  // This call and the one for LEVEL spell the names in another case, since lookup by name must
  // ignore case. The variables begin as 0, so the 3 read back for the surface must have been
  // written by the call.
  VARIANT sector = integerValue(0);
  VARIANT surface = integerValue(0);
  ASSERT_EQ(invokeByName(application.get(), L"getcursf", Method,
                         {variantRef(sector), variantRef(surface)})
                .result,
            S_OK);
  EXPECT_EQ(V_VT(&surface), VT_I4);
  EXPECT_EQ(V_I4(&surface), 3);

  const ComRef level = objectOf(invokeByName(application.get(), L"LEVEL", Get));
  ASSERT_NE(level.get(), nullptr);
  // Here the numbers go by reference although GetSurface only reads them, as a typed client may
  // pass them.
  LONG sectorNumber = 0;
  LONG surfaceNumber = 3;
  const ComRef wall = objectOf(invokeByName(level.get(), L"GetSurface", Method,
                                            {integerRef(sectorNumber), integerRef(surfaceNumber)}));
  ASSERT_NE(wall.get(), nullptr);
  const InvokeOutcome count = invokeByName(wall.get(), L"NVertices", Get);
  EXPECT_EQ(V_VT(count.value->get()), VT_I4);
  EXPECT_EQ(V_I4(count.value->get()), 4);
  // No component of the wall's normal is 9, so each one must have been written.
  double normal[3] = {9, 9, 9};
  ASSERT_EQ(invokeByName(wall.get(), L"GetNormal", Method,
                         {realRef(normal[0]), realRef(normal[1]), realRef(normal[2])})
                .result,
            S_OK);
  EXPECT_EQ(normal[0], -1.0);
  EXPECT_EQ(normal[1], 0.0);
  EXPECT_EQ(normal[2], 0.0);
  // The sample has one sector, number 0, so the added one is number 1.
  const InvokeOutcome added = invokeByName(level.get(), L"AddSector", Get);
  EXPECT_EQ(V_I4(added.value->get()), 1);
  // Each object must describe its own interface, not one shared by all three.
  EXPECT_EQ(describedInterfaceOf(application.get()), IID_IJedApplication);
  EXPECT_EQ(describedInterfaceOf(level.get()), IID_IJedLevel);
  EXPECT_EQ(describedInterfaceOf(wall.get()), IID_IJedSurface);

  // A put followed by a get shows that the value is kept in the server between calls.
  ASSERT_EQ(invokeByName(application.get(), L"MapMode", Put, {integerValue(1)}).result, S_OK);
  const InvokeOutcome mapMode = invokeByName(application.get(), L"MapMode", DISPATCH_PROPERTYGET);
  EXPECT_EQ(V_I4(mapMode.value->get()), 1);
}

// A script hands its variables over as references to VARIANTs, whatever they hold, and its
// literals by value; a typed client hands references to its integers and doubles.
TEST_F(ComServer, writesResultsBackIntoEveryKindOfArgumentACallerPasses) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  const ComRef level = objectOf(invokeByName(application.get(), L"Level", Get));
  LONG sectorNumber = 0;
  const ComRef sector =
      objectOf(invokeByName(level.get(), L"GetSector", Method, {integerRef(sectorNumber)}));
  ASSERT_NE(sector.get(), nullptr);
  // What a variable held before must not affect the result: the call replaces its type along with
  // its value, even where it held text. None of the starting values equals an expected result.
  std::vector<std::pair<const char*, VARIANT>> held = {
      {"Empty", VARIANT{}},
      {"a 16-bit integer", shortValue(7)},
      {"an integer", integerValue(7)},
      {"a double", realValue(7.5)},
      {"text", textValue(L"seven")},
  };
  for (const auto& [name, start] : held) {
    SCOPED_TRACE(name);
    // Every call gets fresh variables made from the starting value, because the server overwrites
    // them. They are cleared at the end of each pass, and the starting values themselves after the
    // loop.
    VARIANT s = copyOf(start), f = copyOf(start);
    ASSERT_EQ(
        invokeByName(application.get(), L"GetCurSF", Method, {variantRef(s), variantRef(f)}).result,
        S_OK);
    EXPECT_EQ(V_VT(&s), VT_I4);
    EXPECT_EQ(V_I4(&s), 0);
    EXPECT_EQ(V_VT(&f), VT_I4);
    EXPECT_EQ(V_I4(&f), 3);
    VARIANT x = copyOf(start), y = copyOf(start), z = copyOf(start);
    // Vertex 6 is the corner of the sample room at (8, 8, 4). Its number is passed by value and
    // only the coordinates come back, as doubles.
    ASSERT_EQ(invokeByName(sector.get(), L"GetVertex", Method,
                           {integerValue(6), variantRef(x), variantRef(y), variantRef(z)})
                  .result,
              S_OK);
    EXPECT_EQ(V_VT(&x), VT_R8);
    EXPECT_EQ(V_VT(&z), VT_R8);
    EXPECT_EQ(std::make_tuple(V_R8(&x), V_R8(&y), V_R8(&z)), std::make_tuple(8.0, 8.0, 4.0));
    for (VARIANT* written : {&s, &f, &x, &y, &z}) ::VariantClear(written);
  }
  for (auto& [name, start] : held) ::VariantClear(&start);

  // References to doubles keep their type, so the integers 0 and 3 arrive as 0.0 and 3.0.
  double realSector = -1, realSurface = -1;
  ASSERT_EQ(invokeByName(application.get(), L"GetCurSF", Method,
                         {realRef(realSector), realRef(realSurface)})
                .result,
            S_OK);
  EXPECT_EQ(std::make_pair(realSector, realSurface), std::make_pair(0.0, 3.0))
      << "doubles take integers";

  // Functions rather than values, so that each argument of each call is a newly made VARIANT and
  // no two share a string.
  const std::vector<std::pair<const char*, std::function<VARIANT()>>> literals = {
      {"16-bit", [] { return shortValue(1); }},
      {"integer", [] { return integerValue(1); }},
      {"double", [] { return realValue(1.5); }},
      {"text", [] { return textValue(L"1"); }},
  };
  for (const auto& [name, literal] : literals) {
    SCOPED_TRACE(name);
    // Results for arguments passed by value have nowhere to go, yet the call must succeed, as it
    // does for a script that passes literals.
    EXPECT_EQ(invokeByName(application.get(), L"GetCurSF", Method, {literal(), literal()}).result,
              S_OK);
    // The first argument is also read as the vertex number. The literal 1.5 becomes 2, which the
    // sector has, so the call is not refused for its number.
    EXPECT_EQ(invokeByName(sector.get(), L"GetVertex", Method,
                           {literal(), literal(), literal(), literal()})
                  .result,
              S_OK);
  }
  EXPECT_EQ(selectionOf(application.get()), std::make_pair(0L, 3L));
}

// What the level only reads is converted by the system: an integer from any number or numeric
// text, a float rounded to the nearest integer with ties to even.
TEST_F(ComServer, convertsWhatTheLevelReadsByTheSystemsRules) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  // The references in the table point at these variables, so they must outlive the loop. They are
  // checked afterwards for having been left alone.
  LONG integer = 3;
  double real = 1.5;
  VARIANT heldText = textValue(L"4");
  // A zeroed VARIANT is Empty, which converts to the number 0.
  VARIANT heldEmpty{};
  struct Case {
    const char* name;
    VARIANT surface;
    LONG selected;
  };
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, the text 0.5 gives 0 and the
  // referenced 1.5 gives 2. The expected numbers stay within 0 to 5, the surfaces the sample
  // sector has, so SetCurSF accepts each of them.
  const std::vector<Case> cases = {
      {"a 16-bit integer", shortValue(1), 1},
      {"a double halfway below an even integer", realValue(2.5), 2},
      {"a double halfway above an even integer", realValue(3.5), 4},
      {"a double just below halfway", realValue(4.4999), 4},
      {"numeric text", textValue(L"5"), 5},
      {"the text of a float", textValue(L"0.5"), 0},
      {"an integer by reference", integerRef(integer), 3},
      {"a double by reference", realRef(real), 2},
      {"a script's variable holding text", variantRef(heldText), 4},
      {"a script's variable holding Empty", variantRef(heldEmpty), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection is read back through GetCurSF, since SetCurSF itself returns nothing that
    // shows which number it understood.
    ASSERT_EQ(
        invokeByName(application.get(), L"SetCurSF", Method, {shortValue(0), c.surface}).result,
        S_OK);
    EXPECT_EQ(selectionOf(application.get()), std::make_pair(0L, c.selected));
  }
  EXPECT_EQ(integer, 3);
  EXPECT_EQ(real, 1.5) << "what the level only reads is not written back";
  // The text was converted for the call only; the script's variable still holds a string.
  EXPECT_EQ(V_VT(&heldText), VT_BSTR);
  ::VariantClear(&heldText);

  // The value of a property put is converted by the same rules as a method's argument.
  ASSERT_EQ(invokeByName(application.get(), L"MapMode", Put, {textValue(L"2")}).result, S_OK);
  EXPECT_EQ(V_I4(invokeByName(application.get(), L"MapMode", Get).value->get()), 2);
  const ComRef level = objectOf(invokeByName(application.get(), L"Level", Get));
  const LONG addedNumber = V_I4(invokeByName(level.get(), L"AddSector", Get).value->get());
  const ComRef added =
      objectOf(invokeByName(level.get(), L"GetSector", Method, {integerValue(addedNumber)}));
  ASSERT_NE(added.get(), nullptr);
  // One coordinate each as text, a 16-bit integer and a double. All three values are exact in
  // binary, so the comparison below needs no tolerance.
  ASSERT_EQ(invokeByName(added.get(), L"AddVertex", Method,
                         {textValue(L"1.5"), shortValue(2), realValue(3.25)})
                .result,
            S_OK);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(invokeByName(added.get(), L"GetVertex", Method,
                         {shortValue(0), realRef(x), realRef(y), realRef(z)})
                .result,
            S_OK);
  EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(1.5, 2.0, 3.25));
}

TEST_F(ComServer, refusesBadCallsWithThePlatformsCodesAndChangesNothing) {
  // Replaces the plain registration from SetUp. The file written at exit is how the test sees the
  // level of the other process once all the refused calls are done.
  registerServer(L"--save-on-exit " + quotedPath(file("after.json")));
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  // Near misses: a name cut short, a member that belongs to the surface object, no name at all and
  // a name with a trailing space. A lookup that matched prefixes or trimmed spaces would fail
  // here.
  for (const wchar_t* name : {L"Versio", L"NVertices", L"", L"Version "}) {
    SCOPED_TRACE(testing::Message() << "\"" << name << "\"");
    const auto [result, member] = memberIdOf(application.get(), name);
    EXPECT_EQ(result, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(member, DISPID_UNKNOWN);
  }
  // Calls by number without looking up a name, so the refusal has to come from the call itself.
  EXPECT_EQ(invokeMember(application.get(), 999, Get).result, DISP_E_MEMBERNOTFOUND);

  // Serves two cases in turn: GetCurSF must leave the 40 alone although its other argument cannot
  // be written, and SetCurSF then reads the same 40 as a sector that does not exist.
  LONG sector = 40;
  LONG surface = 0;
  BSTR text = ::SysAllocString(L"kept");
  struct Case {
    const char* name;
    const wchar_t* member;
    WORD flags;
    std::vector<VARIANT> arguments;
    HRESULT result;
    SCODE exceptionCode;
    std::wstring description;
  };
  // A call whose arguments do not fit comes back with its error as the plain result. An error met
  // in carrying out the member comes back as DISP_E_EXCEPTION, with the actual code in the
  // exception's data. The 3e10 overflows because a 32-bit integer ends at 2147483647.
  const std::vector<Case> cases = {
      {"text that is no number", L"SendKey", Method, {textValue(L"A"), integerValue(0)},
       DISP_E_TYPEMISMATCH, 0, L""},
      {"a number no integer holds", L"SetCurSF", Method, {realValue(3e10), integerValue(0)},
       DISP_E_OVERFLOW, 0, L""},
      {"an argument missing", L"SendKey", Method, {integerValue(0)}, DISP_E_BADPARAMCOUNT, 0, L""},
      {"an index to a property that is no collection", L"Version", Get, {integerValue(1)},
       DISP_E_NOTACOLLECTION, 0, L""},
      {"put of a get", L"Version", Put, {realValue(1)}, DISP_E_MEMBERNOTFOUND, 0, L""},
      {"a put of text that is no number", L"MapMode", Put, {textValue(L"one")}, DISP_E_TYPEMISMATCH,
       0, L""},
      {"a reference to text to write an integer to", L"GetCurSF", Method,
       {integerRef(sector), textRef(text)}, DISP_E_EXCEPTION, DISP_E_TYPEMISMATCH, L""},
      {"no such sector", L"SetCurSF", Method, {integerRef(sector), integerRef(surface)},
       DISP_E_EXCEPTION, DISP_E_EXCEPTION, L"Sector 40 does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InvokeOutcome outcome = invokeByName(application.get(), c.member, c.flags, c.arguments);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.exceptionCode, c.exceptionCode);
    EXPECT_EQ(outcome.description, c.description);
    // The source is expected only where there is a description to go with it.
    EXPECT_EQ(outcome.source, c.description.empty() ? L"" : L"JED.App");
  }
  EXPECT_EQ(sector, 40) << "a call that cannot write every result writes none";
  // The refused put of text must have left the mode at its starting value.
  EXPECT_EQ(V_I4(invokeByName(application.get(), L"MapMode", Get).value->get()), 0);
  EXPECT_EQ(std::wstring(text), L"kept");
  ::SysFreeString(text);

  EXPECT_EQ(selectionOf(application.get()), std::make_pair(0L, 3L)) << "it still serves";
  // Waits for the server's process to end, so the file is complete when it is loaded. Comparing it
  // with a new sample level covers what the calls above do not read back.
  releaseLast(application);
  const standin::Level after = standin::loadLevel(file("after.json"));
  EXPECT_EQ(LevelSnapshot(after), LevelSnapshot(standin::makeSampleLevel()));
}

// An early-bound client calls the interfaces themselves, which COM marshals by the registered
// type library. (The error object of a refusal does not cross processes under wine 8, so only
// the late-bound EXCEPINFO, filled in the server's process, is checked for its text.)
TEST_F(ComServer, servesEarlyBoundClientsThroughItsInterfaces) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  IJedApplication* typed = nullptr;
  // QueryInterface adds a reference of its own, which is given back below once the level has been
  // fetched; the application object keeps the first one.
  ASSERT_EQ(
      application.get()->QueryInterface(IID_IJedApplication, reinterpret_cast<void**>(&typed)),
      S_OK);
  // Both begin as Empty, so their integer values can only come from the call.
  VARIANT sector{}, surface{};
  EXPECT_EQ(typed->GetCurSF(&sector, &surface), S_OK);
  EXPECT_EQ(std::make_pair(V_I4(&sector), V_I4(&surface)), std::make_pair(0L, 3L));
  IJedLevel* levelObject = nullptr;
  ASSERT_EQ(typed->get_Level(&levelObject), S_OK);
  typed->Release();
  // Takes over the reference that get_Level handed out, so only the typed pointers need a Release
  // by hand.
  const ComRef level(levelObject);
  IJedLevel* typedLevel = nullptr;
  ASSERT_EQ(level.get()->QueryInterface(IID_IJedLevel, reinterpret_cast<void**>(&typedLevel)),
            S_OK);
  IJedSector* missing = nullptr;
  // The refusal arrives as the method's own HRESULT, and the output pointer must be null so that a
  // client does not release an object it never got.
  EXPECT_EQ(typedLevel->GetSector(99, &missing), DISP_E_EXCEPTION);
  EXPECT_EQ(missing, nullptr);
  typedLevel->Release();

  ISupportErrorInfo* support = nullptr;
  ASSERT_EQ(level.get()->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)),
            S_OK);
  // S_OK tells a client that an error object found after a failed call on this interface belongs
  // to that call.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IJedLevel), S_OK);
  support->Release();
}

TEST_F(ComServer, answersVersionWithTheTypeItIsRegisteredWith) {
  struct Case {
    const wchar_t* options;
    VARTYPE type;
  };
  // The default type is a double, and the other types are chosen by option. Null and Empty carry
  // no value, so for them only the type is checked.
  const std::vector<Case> cases = {
      {L"--version 0.84", VT_R8},
      {L"--version-type currency --version 0.85", VT_CY},
      {L"--version-type string --version 0.85", VT_BSTR},
      {L"--version-type null", VT_NULL},
      {L"--version-type empty", VT_EMPTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options);
    // The options become part of the command line COM starts the server with, so they reach only a
    // newly started process. This is why each pass ends by waiting for the server's exit: one
    // still running would answer the next case with its old options.
    registerServer(c.options);
    ComRef application = createApplication();
    ASSERT_NE(application.get(), nullptr);
    const InvokeOutcome version = invokeByName(application.get(), L"Version", Get);
    const VARIANT& value = *version.value->get();
    EXPECT_EQ(V_VT(&value), c.type);
    if (c.type == VT_R8) {
      EXPECT_EQ(V_R8(&value), 0.84);
    }
    if (c.type == VT_CY) {
      // A currency value is a 64-bit integer counting ten-thousandths, so 0.85 is stored as 8500.
      EXPECT_EQ(V_CY(&value).int64, 8500);
    }
    if (c.type == VT_BSTR) {
      EXPECT_EQ(std::wstring(V_BSTR(&value)), L"0.85");
    }
    releaseLast(application);
  }
}

// The files' names lie outside the system's ANSI code page.
TEST_F(ComServer, servesItsLevelFileUntilTheLastObjectGoesAndThenSavesIt) {
  const std::filesystem::path before = file(L"\u043a\u043e\u043c\u043d\u0430\u0442\u0430 \u03a9.json");
  const std::filesystem::path after = file(L"\u0441\u043f\u0430\u0441\u0435\u043d\u043e \u03a9.json");
  standin::Level level = standin::makeSampleLevel();
  // The sample itself selects surface 3. Reading surface 1 back from the server therefore shows
  // that it loaded the file and did not fall back on the sample.
  level.select({0, 1});
  standin::saveLevel(level, before);
  registerServer(L"--level " + quotedPath(before) + L" --save-on-exit " + quotedPath(after));
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  EXPECT_EQ(selectionOf(application.get()), std::make_pair(0L, 1L));
  ComRef levelObject = objectOf(invokeByName(application.get(), L"Level", Get));
  ASSERT_NE(levelObject.get(), nullptr);
  // Made while the server is running, before the first of its two objects is released.
  const StandinServer server;
  application.reset();
  // The application object is gone, but the level reached through it must still answer and accept
  // changes.
  EXPECT_EQ(invokeByName(levelObject.get(), L"AddSector", Get).result, S_OK);
  EXPECT_TRUE(server.isRunning()) << "the level object still holds it";
  // The save belongs to the server's end, so no file may exist while an object is alive.
  EXPECT_FALSE(std::filesystem::exists(after));

  releaseLast(levelObject);
  const standin::Level saved = standin::loadLevel(after);
  // The sector from the file and the one added after the application object was released.
  EXPECT_EQ(saved.sectors().size(), 2u);
  EXPECT_EQ(saved.selection(), (standin::Selection{0, 1}));
}

// The server clears what saves cut short left beside its files as it starts, but not a save
// under way, which holds its file open and shared with no one, nor any other file.
TEST_F(ComServer, removesWhatSavesCutShortLeftButNoSaveUnderWay) {
  standin::saveLevel(standin::makeSampleLevel(), file("level.json"));
  // A leftover is named after the level file or the save file, followed by .saving- and six
  // letters or digits.
  const std::vector<std::string> leftovers = {"level.json.saving-Ab12Cd",
                                              "after.json.saving-x0Y1z2"};
  // Each of these differs from a leftover in one respect: the ending is no six letters or digits,
  // the middle is another word, or the file it is named after is not the server's. The last has a
  // leftover's name and is kept only because it is held open.
  const std::vector<std::string> others = {"level.json.saving-notes.txt", "level.json.backup",
                                           "other.json.saving-Ab12Cd", "level.json.saving-Zz9Yy8"};
  for (const auto& names : {leftovers, others}) {
    // The stream is a temporary, so the file is closed again at the end of the statement. The
    // exclusive open below would fail on a file still open here.
    for (const std::string& name : names) std::ofstream(file(name)) << "{";
  }
  // A share mode of 0 lets no other process open or delete the file until the handle is closed,
  // which is how a save under way looks to the server.
  const HANDLE underWay = ::CreateFileW(file("level.json.saving-Zz9Yy8").c_str(),
                                        GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(underWay, INVALID_HANDLE_VALUE);
  registerServer(L"--level " + quotedPath(file("level.json")) + L" --save-on-exit " +
                 quotedPath(file("after.json")));

  // The application object is available only after the server has started, so the clearing is over
  // when the files are checked.
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  for (const std::string& name : leftovers) {
    EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  }
  for (const std::string& name : others) {
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
  }
  ::CloseHandle(underWay);
  releaseLast(application);
  // The level file loaded and was saved in full, although files named after both lay beside them.
  EXPECT_EQ(standin::loadLevel(file("after.json")).sectors().size(), 1u);
}

// COM starts a console program with a console window of its own, whose closing would end the
// server without its save; a window-system program gets none. Its messages still reach the
// handles it is given.
TEST_F(ComServer, isAWindowSystemProgramThatWritesItsMessagesToTheHandlesItIsGiven) {
  EXPECT_EQ(subsystemOf(std::filesystem::path(standinPath())), IMAGE_SUBSYSTEM_WINDOWS_GUI);
  // The option's value is none the server knows, so it refuses it and leaves a message in the
  // output that the test captures.
  const ProgramRun refused = runStandinReading(L"/regserver --version-type sideways");
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_TRUE(refused.output.starts_with("jed-standin: ")) << refused.output;
}

TEST_F(ComServer, regserverWritesTheKeysAndUnregserverRemovesOnlyItsOwn) {
  // The space in the version shows whether quoting survives the whole way: from this command line
  // to the registry, and from there to the command line COM starts.
  registerServer(L"--version-type string --version \"0 .85\"");
  // The first six characters of classKey are the prefix with its backslash; what remains is the
  // GUID's text.
  EXPECT_EQ(registryText(L"JED.App\\CLSID"), classKey().substr(6));
  EXPECT_EQ(registryText(classKey() + L"\\ProgID"), L"JED.App");
  EXPECT_EQ(registryText(classKey() + L"\\VersionIndependentProgID"), L"JED.App");
  // The empty text means that the value is there; a missing one would give nullopt.
  EXPECT_EQ(registryText(classKey() + L"\\Programmable"), L"");
  EXPECT_EQ(registryText(classKey() + L"\\TypeLib"), guidText(LIBID_JED));
  EXPECT_TRUE(isTypeLibraryRegistered());
  const std::wstring interfaceKey = L"Interface\\" + guidText(IID_IJedSector) + L"\\TypeLib";
  EXPECT_EQ(registryText(interfaceKey), guidText(LIBID_JED)) << "its interfaces marshal by it";
  const std::optional<std::wstring> server = registryText(classKey() + L"\\LocalServer32");
  ASSERT_TRUE(server);
  // Searches for the end of the command line only, because the folder before the program's name
  // depends on where it was built. Each argument must have quotes of its own, or the version would
  // split in two at its space.
  EXPECT_NE(server->find(L"jed-standin.exe\" \"--version-type\" \"string\" \"--version\" \"0 .85\""),
            std::wstring::npos)
      << std::string(server->begin(), server->end());
  ComRef application = createApplication();
  const InvokeOutcome version = invokeByName(application.get(), L"Version", Get);
  ASSERT_EQ(V_VT(version.value->get()), VT_BSTR);
  EXPECT_EQ(std::wstring(V_BSTR(version.value->get())), L"0 .85");
  // The server must have ended before its registration is changed and removed below.
  releaseLast(application);

  EXPECT_EQ(runStandin(L"/regserver --version-type sideways"), 1u);
  // Compared with the text read earlier, so the refused call may neither remove the good
  // registration nor write over it.
  EXPECT_EQ(registryText(classKey() + L"\\LocalServer32"), server) << "a bad option registers nothing";

  EXPECT_EQ(runStandin(L"/unregserver"), 0u);
  EXPECT_EQ(registryText(L"JED.App\\CLSID"), std::nullopt);
  EXPECT_EQ(registryText(classKey() + L"\\LocalServer32"), std::nullopt);
  EXPECT_FALSE(isTypeLibraryRegistered());
  EXPECT_EQ(registryText(interfaceKey), std::nullopt);

  const std::wstring otherClass = L"{00000000-0000-0000-0000-000000000001}";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\JED.App\\CLSID", 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(otherClass.c_str()),
                   static_cast<DWORD>((otherClass.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  EXPECT_EQ(runStandin(L"/unregserver"), 0u);
  EXPECT_EQ(registryText(L"JED.App\\CLSID"), otherClass) << "another program's JED.App stays";
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\JED.App");
}

}  // namespace
