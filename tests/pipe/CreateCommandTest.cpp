#include "pipe/CreateCommand.h"

#include "host/HostError.h"
#include "host/ToolState.h"
#include "pipe/PipeWindow.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "tests/support/ScriptedObject.h"
#include "tests/support/ErrorAssert.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/NumericLocale.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::CallKind;
using pipes::EditBox;

// The fake window, also noting which boxes were read, what the caption was when the selection
// was refreshed, and how many focus moves came before each message.
class ObservedWindow : public testsupport::FakePipeWindow {
 public:
  // Noted in reading order, so a test can tell which box a click looked at first and which it
  // never reached.
  std::string boxText(EditBox box) const override {
    boxesRead.push_back(box);
    return FakePipeWindow::boxText(box);
  }
  void showMessage(const std::string& text) override {
    // Taken before the base class shows the message: a count of 0 means the focus moved only after
    // the message, if it moved.
    focusMovesBeforeMessage.push_back(focusedBoxes.size());
    FakePipeWindow::showMessage(text);
  }
  void updateSurfaceSelections() override {
    // The caption is noted before the possible throw, so a failing refresh is on record too, while
    // the base class does not see that call.
    captionsAtRefresh.push_back(createCaption());
    if (failsRefresh) throw host::HostError(RefreshFailure);
    FakePipeWindow::updateSurfaceSelections();
  }

  void setBoxes(std::string value, std::string sectors, std::string bendAngle) {
    boxTexts[EditBox::RLBox] = std::move(value);
    boxTexts[EditBox::SectorsBox] = std::move(sectors);
    boxTexts[EditBox::BendAngleBox] = std::move(bendAngle);
  }

  static constexpr char RefreshFailure[] = "The host has gone away";

  // Mutable because boxText is const in the interface yet has to note each read.
  mutable std::vector<EditBox> boxesRead;
  std::vector<std::size_t> focusMovesBeforeMessage;
  std::vector<std::string> captionsAtRefresh;
  bool failsRefresh = false;
};

// The surfaces of the one sector of the test level.
enum TestSurface {
  // The values double as surface numbers in sector 0, so their order must match the order in which
  // makeTestSectors adds the surfaces.
  VerticalSquare,
  TiltedSquare,
  Vertical24,
  Vertical25,
  Tilted25,
  NoVertices,
};

// A new surface: a ring of `count` new vertices round the origin, in the plane of x and `up`.
void addRing(standin::Sector& sector, int count, standin::Vec3 up) {
  standin::Surface surface;
  for (int k = 0; k < count; ++k) {
    // With a count of 4 and `up` of (0, 0, 1) the ring is (4, 0, 0), (0, 0, 4), (-4, 0, 0), (0, 0,
    // -4), give or take rounding. It stands upright, so its normal runs along y and has no z part.
    const double angle = 2 * std::numbers::pi * k / count;
    // The index is taken before the vertex is added, so it names the vertex of the next line.
    // Rings share no vertices.
    surface.vertices.push_back(static_cast<int>(sector.vertices.size()));
    sector.vertices.push_back({4 * std::cos(angle), 4 * std::sin(angle) * up.y,
                               4 * std::sin(angle) * up.z});
  }
  sector.surfaces.push_back(std::move(surface));
}

std::vector<standin::Sector> makeTestSectors() {
  constexpr standin::Vec3 Upright{0, 0, 1};
  // A plane through x and (0, 0.5, 1) has a unit normal of (0, -1, 0.5) / sqrt(1.25) or its
  // opposite. Its z is about 0.447 in magnitude, far above the tolerance for a vertical surface.
  constexpr standin::Vec3 Leaning{0, 0.5, 1};
  standin::Sector sector;
  addRing(sector, 4, Upright);
  addRing(sector, 4, Leaning);
  addRing(sector, 24, Upright);
  addRing(sector, 25, Upright);
  addRing(sector, 25, Leaning);
  // A surface without vertices, for the lower bound of the count.
  sector.surfaces.push_back({});
  return {sector};
}

// What the user has set up before a click: the mode, the selected surface and the three boxes.
struct ClickInput {
  std::string mode;
  TestSurface surface;
  std::string value, sectors, bendAngle;
};

// None of the inputs below yields these numbers, so a field that still holds one was not written
// by the click.
constexpr double OldRLValue = 7.0;
constexpr std::int32_t OldSectorCount = 77;
constexpr double OldBendAngle = 33.0;
constexpr double OldNormal = 9.0;

// The stand-in editor behind a recording host, with the tool's state as a selection refresh
// leaves it and remembered numbers from an earlier click.
class CreateCommand : public ::testing::Test {
 protected:
  CreateCommand() {
    // The application handle has to be in place first, since select() fetches the level through
    // it.
    state.JedApp.assign(host.createObject("JED.App"));
    select(VerticalSquare);
    rememberEarlierNumbers();
  }

  void rememberEarlierNumbers() {
    state.RLValue = OldRLValue;
    state.SectorCount = OldSectorCount;
    state.BendAngle = OldBendAngle;
    state.NormalX = state.NormalY = state.NormalZ = OldNormal;
  }

  // What the selection refresh does, without its window part.
  void select(int surface, int sector = 0) {
    // The two numbers are set before the calls because they are passed by reference from the state
    // itself.
    state.CurSC = sector;
    state.CurSF = surface;
    host::HostHandle levelObject;
    levelObject.receive(state.JedApp, "Level", CallKind::Get);
    state.CurSector.receive(levelObject, "GetSector", CallKind::Method, {host::byRef(state.CurSC)});
    state.CurSurface.receive(levelObject, "GetSurface", CallKind::Method,
                             {host::byRef(state.CurSC), host::byRef(state.CurSF)});
    // Drops the calls made here, so that what the host has on record afterwards comes from the
    // click alone.
    host.clear();
  }

  void click() { pipes::CreateButtonClick(window, state); }

  // A click in a fresh window, after an earlier click left its numbers behind.
  ObservedWindow clickWith(const ClickInput& input) {
    // The window is new for each call, but the level and the tool state are the fixture's. Sectors
    // made by an earlier run stay in the level, so callers that run the generator compare sector
    // counts before and after.
    ObservedWindow fresh;
    fresh.mode = input.mode;
    fresh.setBoxes(input.value, input.sectors, input.bendAngle);
    rememberEarlierNumbers();
    // Goes last before the click: it returns the state to sector 0, which a run may have left, and
    // clears the recorded calls.
    select(input.surface);
    pipes::CreateButtonClick(fresh, state);
    return fresh;
  }

  standin::Vec3 normal() const { return {state.NormalX, state.NormalY, state.NormalZ}; }
  // Read straight from the level and not through the host, so the comparison adds no recorded
  // call.
  standin::Vec3 hostNormal() const { return level.surface(state.CurSC, state.CurSF).normal; }

  // The sector count of 1 is that of the untouched level, so this holds only in tests where no
  // earlier click has run the generator.
  void expectNoRun() {
    EXPECT_TRUE(window.paintedCaptions.empty());
    EXPECT_EQ(window.createCaption(), pipes::CreateCaption);
    EXPECT_EQ(level.sectors().size(), 1u);
  }

  // The order of these members matters. The host is built from the level, so the level comes
  // first; on destruction the state lets go of its handles before the host and the level go away.
  standin::Level level{makeTestSectors(), standin::Selection{0, VerticalSquare}};
  testsupport::RecordingHost host{standin::makeApplicationObject(level)};
  host::ToolState state;
  ObservedWindow window;
};

// The host calls of a refused click, in order. The normal is fetched before the vertex count, and
// a tilted surface in RADIUS mode is refused between the two, which leaves the normal's call
// alone.
const std::vector<std::string> SurfaceChecks{"GetNormal", "NVertices"};
const std::vector<std::string> NormalOnly{"GetNormal"};

// One refused click. The two numbers are what the state must hold afterwards, either the
// remembered one or what the click wrote before it was refused; `focus` is empty where no box is
// to blame.
struct RefusalCase {
  const char* name;
  ClickInput input;
  std::string message;
  std::optional<EditBox> focus;
  double rlValue;
  std::int32_t sectorCount;
  std::vector<std::string> hostCalls = SurfaceChecks;
};

// Many rows hold more than one bad input, and the message shows which check came first. A number
// is stored once its text is read, before its range is checked: a value of "0e7" leaves 0.0, and
// "-2.5" followed by the bad sectors text "3.0" leaves 2.5. The sectors text "$80000000" is
// -2147483648, whose magnitude does not fit 32 bits, so it is refused and stays negative.
TEST_F(CreateCommand, refusesTheFirstFailureWithItsMessageAndFocusLeavingEarlierFieldsWritten) {
  constexpr std::int32_t MostNegative = std::numeric_limits<std::int32_t>::min();
  const std::vector<RefusalCase> cases{
      {"tilted in RADIUS", {"RADIUS", TiltedSquare, "1", "10", "90"},
       "SURFACE MUST BE PERPENDICULAR TO X-Y PLANE", {}, OldRLValue, OldSectorCount, NormalOnly},
      {"mode compared exactly", {"radius", TiltedSquare, "x", "10", "90"},
       "INVALID radius NUMBER", EditBox::RLBox, OldRLValue, OldSectorCount},
      {"tilted and 25 vertices", {"RADIUS", Tilted25, "1", "10", "90"},
       "SURFACE MUST BE PERPENDICULAR TO X-Y PLANE", {}, OldRLValue, OldSectorCount, NormalOnly},
      {"25 vertices", {"LENGTH", Vertical25, "x", "0", "90"},
       "INVALID SURFACE - MORE THAN 24 VERTICES", {}, OldRLValue, OldSectorCount},
      {"no vertices", {"RADIUS", NoVertices, "1", "10", "90"},
       "INVALID SURFACE - NO VERTICES", {}, OldRLValue, OldSectorCount},
      {"value text", {"LENGTH", TiltedSquare, "x", "0", "90"},
       "INVALID LENGTH NUMBER", EditBox::RLBox, OldRLValue, OldSectorCount},
      {"value too large", {"INCREMENT", VerticalSquare, "1e400", "10", "90"},
       "INVALID INCREMENT NUMBER", EditBox::RLBox, OldRLValue, OldSectorCount},
      {"value blank", {"INCREMENT", VerticalSquare, "   ", "10", "90"},
       "INVALID INCREMENT NUMBER", EditBox::RLBox, OldRLValue, OldSectorCount},
      {"value zero", {"RADIUS", VerticalSquare, "0e7", "x", "x"},
       "CANNOT HAVE A ZERO RADIUS", EditBox::RLBox, 0.0, OldSectorCount},
      {"value a lone decimal symbol", {"LENGTH", VerticalSquare, ".", "10", "90"},
       "CANNOT HAVE A ZERO LENGTH", EditBox::RLBox, 0.0, OldSectorCount},
      {"value underflows to zero", {"RADIUS", VerticalSquare, "1e-400", "10", "90"},
       "CANNOT HAVE A ZERO RADIUS", EditBox::RLBox, 0.0, OldSectorCount},
      {"value negative zero", {"INCREMENT", VerticalSquare, "-0", "10", "90"},
       "CANNOT HAVE A ZERO INCREMENT", EditBox::RLBox, -0.0, OldSectorCount},
      {"sectors text", {"RADIUS", VerticalSquare, "-2.5", "3.0", "x"},
       "INVALID SECTORS NUMBER", EditBox::SectorsBox, 2.5, OldSectorCount},
      {"sectors zero", {"LENGTH", VerticalSquare, "4", "-0", "90"},
       "INVALID NUMBER OF SECTORS", EditBox::SectorsBox, 4.0, 0},
      {"sectors without a positive counterpart",
       {"RADIUS", VerticalSquare, "4", "$80000000", "90"},
       "INVALID NUMBER OF SECTORS", EditBox::SectorsBox, 4.0, MostNegative},
      {"bend angle text", {"RADIUS", VerticalSquare, "3", "-6", "ninety"},
       "INVALID BEND ANGLE NUMBER", EditBox::BendAngleBox, 3.0, 6},
      {"bend angle empty", {"RADIUS", VerticalSquare, "3", "6", ""},
       "INVALID BEND ANGLE NUMBER", EditBox::BendAngleBox, 3.0, 6},
  };
  for (const RefusalCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const ObservedWindow caseWindow = clickWith(testCase.input);

    EXPECT_EQ(caseWindow.messages, std::vector<std::string>{testCase.message});
    // A single entry of 0 says that there was one message and that no focus move came before it.
    EXPECT_EQ(caseWindow.focusMovesBeforeMessage, std::vector<std::size_t>{0});
    std::vector<EditBox> expectedFocus;
    if (testCase.focus) expectedFocus.push_back(*testCase.focus);
    EXPECT_EQ(caseWindow.focusedBoxes, expectedFocus);
    EXPECT_TRUE(caseWindow.paintedCaptions.empty());
    EXPECT_EQ(caseWindow.createCaption(), pipes::CreateCaption);
    EXPECT_EQ(host.callNames(), testCase.hostCalls);
    // The normal is stored even by a refused click, and with its sign unchanged, since it is the
    // generator that negates it.
    EXPECT_EQ(normal(), hostNormal());
    // The signs are compared separately because -0.0 == 0.0 would hide the difference in the "-0"
    // row.
    EXPECT_EQ(std::signbit(state.RLValue), std::signbit(testCase.rlValue));
    EXPECT_EQ(state.RLValue, testCase.rlValue);
    EXPECT_EQ(state.SectorCount, testCase.sectorCount);
    EXPECT_EQ(state.BendAngle, OldBendAngle);
    EXPECT_EQ(level.sectors().size(), 1u);
  }
}

struct RunCase {
  const char* name;
  ClickInput input;
  double rlValue;
  std::int32_t sectorCount;
  double bendAngleAfterRun;
};

// The generator keeps the bend angle's magnitude and leaves the normal negated in RADIUS mode.
TEST_F(CreateCommand, runsTheGeneratorWithTheNumbersMadePositive) {
  // Signs are dropped after reading: "-5" runs with 5.0, and "$FFFFFFFF", which is -1, with 1
  // sector. An exponent without digits is accepted, so "2e" is 2.0. Bad bend angle text does no
  // harm outside RADIUS mode, where that box is not read.
  const std::vector<RunCase> cases{
      {"negative length", {"LENGTH", VerticalSquare, "-5", "3", "ninety"}, 5.0, 3, OldBendAngle},
      {"blanks and hex", {"INCREMENT", TiltedSquare, " 12.5 ", "$A", ""}, 12.5, 10, OldBendAngle},
      {"hex minus one", {"LENGTH", VerticalSquare, "2e", "$FFFFFFFF", "x"}, 2.0, 1, OldBendAngle},
      {"24 vertices", {"RADIUS", Vertical24, "+.5", "-3", "-90"}, 0.5, 3, 90.0},
      {"zero bend", {"RADIUS", VerticalSquare, "1e3", "007", "0"}, 1000.0, 7, 0.0},
      {"wide bend", {"RADIUS", VerticalSquare, "1", " 2", "720"}, 1.0, 2, 720.0},
  };
  for (const RunCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Taken from the level before the click, as the state's copy may be negated by the run.
    const standin::Vec3 surfaceNormal = level.surface(0, testCase.input.surface).normal;
    // The level keeps growing from row to row: from 1 sector to 4, 14, 15, 18, 25 and at last 27.
    const std::size_t sectorsBefore = level.sectors().size();

    const ObservedWindow caseWindow = clickWith(testCase.input);

    EXPECT_TRUE(caseWindow.messages.empty());
    // Exactly two captions are painted, WAIT before DONE, so a second WAIT or a missing one fails
    // as well.
    EXPECT_EQ(caseWindow.paintedCaptions, (std::vector<std::string>{"WAIT", "DONE"}));
    EXPECT_EQ(level.sectors().size(), sectorsBefore + testCase.sectorCount);
    EXPECT_EQ(state.RLValue, testCase.rlValue);
    EXPECT_EQ(state.SectorCount, testCase.sectorCount);
    EXPECT_EQ(state.BendAngle, testCase.bendAngleAfterRun);
    const bool isRadius = testCase.input.mode == "RADIUS";
    const std::vector<EditBox> boxesRead =
        isRadius ? std::vector{EditBox::RLBox, EditBox::SectorsBox, EditBox::BendAngleBox}
                 : std::vector{EditBox::RLBox, EditBox::SectorsBox};
    EXPECT_EQ(caseWindow.boxesRead, boxesRead);
    const double sign = isRadius ? -1.0 : 1.0;
    EXPECT_EQ(normal(), (standin::Vec3{sign * surfaceNormal.x, sign * surfaceNormal.y,
                                       sign * surfaceNormal.z}));
  }
}

TEST_F(CreateCommand, acceptsTwentyFourVerticesAndRefusesTwentyFiveInEveryMode) {
  for (const char* mode : {"RADIUS", "LENGTH", "INCREMENT"}) {
    SCOPED_TRACE(mode);
    // The two clicks differ only in the surface. Both surfaces are upright, so in RADIUS mode too
    // it is the vertex count that decides.
    const ObservedWindow accepting = clickWith({mode, Vertical24, "1", "1", "90"});
    EXPECT_TRUE(accepting.messages.empty());
    EXPECT_EQ(accepting.createCaption(), "DONE");

    const std::size_t sectorsBefore = level.sectors().size();
    const ObservedWindow refusing = clickWith({mode, Vertical25, "1", "1", "90"});
    EXPECT_EQ(refusing.messages,
              std::vector<std::string>{"INVALID SURFACE - MORE THAN 24 VERTICES"});
    EXPECT_TRUE(refusing.paintedCaptions.empty());
    EXPECT_EQ(level.sectors().size(), sectorsBefore);
  }
}

// A surface answering with exactly this normal, whose count then decides the message.
host::HostHandle scriptedSurface(double normalZ, platform::Variant vertexCount) {
  auto surface = std::make_shared<testsupport::ScriptedObject>();
  // The normal is returned through the arguments, as (1, 0, normalZ), and the call itself yields
  // an empty variant.
  surface->on("GetNormal", [normalZ](std::span<platform::Argument> args) {
    args[0].value = 1.0;
    args[1].value = 0.0;
    args[2].value = normalZ;
    return platform::Variant();
  });
  surface->on("NVertices", [vertexCount](std::span<platform::Argument>) { return vertexCount; });
  return host::HostHandle(std::move(surface));
}

// The count of 25 given to the scripted surface ends each click at the next check, so its message
// shows that the tilt check let the normal through. The other modes do not look at the tilt and
// get that message for each z.
TEST(CreateCommandNormal, takesOnlyAnAbsoluteZStrictlyBelowTheToleranceInRadiusMode) {
  constexpr char Tilted[] = "SURFACE MUST BE PERPENDICULAR TO X-Y PLANE";
  constexpr char PassedOn[] = "INVALID SURFACE - MORE THAN 24 VERTICES";
  struct NormalCase {
    const char* name;
    double z;
    const char* radiusMessage;
  };
  // The bound itself is refused, and the nearest double below it is accepted. A NaN is refused in
  // RADIUS mode because it is not below the tolerance; a test for "at or above" would let it
  // through, as comparisons with NaN are false.
  const std::vector<NormalCase> cases{
      {"well inside", 0.0009, PassedOn},
      {"just inside", std::nextafter(pipes::VerticalTolerance, 0.0), PassedOn},
      {"negative zero", -0.0, PassedOn},
      {"at the bound", 0.001, Tilted},
      {"at the negative bound", -0.001, Tilted},
      {"steep", 0.5, Tilted},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), Tilted},
  };
  for (const NormalCase& testCase : cases) {
    for (const char* mode : {"RADIUS", "LENGTH", "INCREMENT"}) {
      SCOPED_TRACE(std::string(testCase.name) + " in " + mode);
      host::ToolState state;
      state.CurSurface = scriptedSurface(testCase.z, 25);
      testsupport::FakePipeWindow window;
      window.mode = mode;
      pipes::CreateButtonClick(window, state);
      const bool isRadius = std::string(mode) == "RADIUS";
      EXPECT_EQ(window.messages,
                std::vector<std::string>{isRadius ? testCase.radiusMessage : PassedOn});
      // Compared as bits, since a NaN is unequal to itself and -0.0 equals 0.0.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(state.NormalZ),
                std::bit_cast<std::uint64_t>(testCase.z));
    }
  }
}

TEST(CreateCommandVertexCount, comparesTheCountAsANumberWithTheBounds) {
  constexpr char TooMany[] = "INVALID SURFACE - MORE THAN 24 VERTICES";
  constexpr char Empty[] = "INVALID SURFACE - NO VERTICES";
  constexpr char PassedOn[] = "INVALID LENGTH NUMBER";
  struct CountCase {
    const char* name;
    platform::Variant count;
    const char* message;
  };
  // The fractions show that the count is not rounded first: 24.25 is already too many and 0.5 is
  // already none. The text "25" is compared as the number 25.
  const std::vector<CountCase> cases{
      {"24", 24, PassedOn},
      {"25", 25, TooMany},
      {"a little over 24", 24.25, TooMany},
      {"numeric text", platform::Variant(std::string("25")), TooMany},
      {"1", 1, PassedOn},
      {"0", 0, Empty},
      {"below 1", 0.5, Empty},
      {"negative", -1, Empty},
  };
  for (const CountCase& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    host::ToolState state;
    state.CurSurface = scriptedSurface(0.0, testCase.count);
    testsupport::FakePipeWindow window;
    window.mode = "LENGTH";
    // Text that is no number makes the value check fail, so its message shows that the count was
    // accepted.
    window.boxTexts[EditBox::RLBox] = "x";
    pipes::CreateButtonClick(window, state);
    EXPECT_EQ(window.messages, std::vector<std::string>{testCase.message});
  }
}

// An empty variant cannot be compared with the bounds, so the click ends in an exception instead
// of either count message.
TEST(CreateCommandVertexCount, failsAsAHostErrorForACountThatIsNoNumber) {
  host::ToolState state;
  state.CurSurface = scriptedSurface(0.0, platform::Variant());
  testsupport::FakePipeWindow window;
  platformtest::expectThrowsWithText<host::HostError>(
      [&] { pipes::CreateButtonClick(window, state); }, "Invalid variant operation");
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.createCaption(), pipes::CreateCaption);
}

TEST_F(CreateCommand, letsAFailingSurfaceCallThroughWithTheCaptionStillCreate) {
  for (const char* operation : {"GetNormal", "NVertices"}) {
    SCOPED_TRACE(operation);
    testsupport::RecordingHost failingHost{standin::makeApplicationObject(level)};
    // A second recording host over the same level, made anew for each operation, so that a failure
    // set for one call does not carry over to the other.
    state.JedApp.assign(failingHost.createObject("JED.App"));
    select(VerticalSquare);
    failingHost.failEvery(operation, {0x80020009, "Surface is gone"});
    window.setBoxes("1", "1", "90");
    platformtest::expectThrowsWithText<host::HostError>([&] { click(); }, "Surface is gone");
    EXPECT_TRUE(window.messages.empty());
    // The surface is queried before the boxes, so a failure there leaves them unread although they
    // hold valid numbers.
    EXPECT_TRUE(window.boxesRead.empty());
    EXPECT_EQ(failingHost.callNames().back(), operation);
    expectNoRun();
  }
}

TEST_F(CreateCommand, failsOnAnEmptySurfaceHandle) {
  // Without a surface the first query, for the normal, already fails, so the boxes need no text
  // here.
  state.CurSurface.release();
  platformtest::expectThrowsWithText<host::HostError>(
      [&] { click(); }, "Variant does not reference an automation object");
  EXPECT_TRUE(window.messages.empty());
  expectNoRun();
}

TEST_F(CreateCommand, readsTheNormalAfreshAtEveryClick) {
  select(VerticalSquare);
  const standin::Vec3 surfaceNormal = hostNormal();
  window.setBoxes("4", "2", "90");
  click();
  ASSERT_EQ(window.createCaption(), "DONE");
  // The run has negated the stored normal. A click that reused it would start from the wrong sign.
  ASSERT_EQ(normal(), (standin::Vec3{-surfaceNormal.x, -surfaceNormal.y, -surfaceNormal.z}));

  // Without this the next click would find DONE and refresh the selection instead of reading the
  // surface.
  window.showCreateCaption("CREATE");
  select(VerticalSquare);
  // The bad value stops the second click after the normal is stored but before the generator could
  // negate it again.
  window.boxTexts[EditBox::RLBox] = "x";
  click();
  EXPECT_EQ(normal(), surfaceNormal);
}

TEST_F(CreateCommand, doesNothingUnlessTheCaptionIsExactlyCreateOrDone) {
  for (const char* caption : {"WAIT", "create", "Done", ""}) {
    SCOPED_TRACE(caption);
    window.showCreateCaption(caption);
    // Each box holds input that would be refused, so a click that went on to the checks would give
    // itself away with a message.
    window.setBoxes("x", "0", "x");
    click();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(window.boxesRead.empty());
    EXPECT_TRUE(window.paintedCaptions.empty());
    EXPECT_EQ(window.selectionUpdates, 0);
    EXPECT_EQ(state.NormalX, OldNormal);
  }
}

TEST_F(CreateCommand, refreshesTheSelectionOnDoneThenShowsCreate) {
  window.showCreateCaption("DONE");
  window.setBoxes("x", "0", "x");
  click();
  // The refresh still sees DONE, so the caption changes only afterwards. That order is what lets a
  // failed refresh be tried again with another click.
  EXPECT_EQ(window.captionsAtRefresh, std::vector<std::string>{"DONE"});
  EXPECT_EQ(window.selectionUpdates, 1);
  EXPECT_EQ(window.paintedCaptions, std::vector<std::string>{"CREATE"});
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(window.boxesRead.empty());
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(CreateCommand, keepsDoneWhenTheRefreshFails) {
  window.showCreateCaption("DONE");
  window.failsRefresh = true;
  platformtest::expectThrowsWithText<host::HostError>([&] { click(); },
                                                      ObservedWindow::RefreshFailure);
  // The exception leaves before the caption is changed, so DONE stays and nothing is painted.
  EXPECT_EQ(window.createCaption(), "DONE");
  EXPECT_TRUE(window.paintedCaptions.empty());
}

TEST_F(CreateCommand, readsTheValueWithTheLocalesDecimalSymbol) {
  testsupport::NumericLocale locale;
  if (!locale.use(testsupport::decimalCommaLocales())) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  window.mode = "LENGTH";
  // With a decimal comma in force the point is no part of a number, so "1.5" is refused. The
  // refusal leaves the caption at CREATE, which lets the same window be clicked again with "1,5".
  window.setBoxes("1.5", "1", "90");
  click();
  EXPECT_EQ(window.messages, std::vector<std::string>{"INVALID LENGTH NUMBER"});

  window.setBoxes("1,5", "1", "90");
  click();
  EXPECT_EQ(state.RLValue, 1.5);
  EXPECT_EQ(window.createCaption(), "DONE");
}

TEST_F(CreateCommand, readsFractionsWithADecimalSymbolOfTwoBytes) {
  testsupport::NumericLocale locale;
  if (!locale.use(testsupport::arabicSeparatorLocales())) {
    GTEST_SKIP() << "no locale with U+066B as its decimal symbol is installed";
  }
  // U+066B takes two bytes in UTF-8, so code that expects a decimal symbol of one char would stop
  // inside it. The bend angle goes through the same reading and loses its sign, from -12.75 to
  // 12.75.
  window.setBoxes("2\u066B5", "1", "-12\u066B75");
  click();
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(state.RLValue, 2.5);
  EXPECT_EQ(state.BendAngle, 12.75);
  EXPECT_EQ(window.createCaption(), "DONE");
}

}  // namespace
