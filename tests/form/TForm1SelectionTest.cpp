/*
 * Checks the refresh that reads the host's current selection into the tool state and the panel:
 * which calls it makes, in what order, with which arguments, and when it lets go of the objects it
 * fetched. A refresh puts MapMode, reads sector and surface numbers through GetCurSF, then fetches
 * Level twice, once for the sector object and once for the surface object, and writes the panel
 * last. That order decides what survives a failure, which the later tests pin down. Some tests use
 * the sample level behind a recorder, others a scripted host that can report numbers the level
 * does not contain.
 */
#include "form/TForm1.h"

#include "tests/form/FormSession.h"
#include "tests/support/ScriptedObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace formtest {
namespace {

using platform::Argument;
using platform::CallKind;
using platform::ObjectRef;
using platform::Variant;
using testsupport::ScriptedObject;

// Argument pairs a value with its by-reference flag; these two helpers keep the tables of expected
// calls readable.
Argument byValue(Variant value) { return {std::move(value), false}; }
Argument byRef(Variant value) { return {std::move(value), true}; }

// The arguments as they went in and as they stood after the call, so that values written back by
// the host show up. Both lists need the same length, because they are read with one index.
struct ExpectedCall {
  int object;
  const char* name;
  CallKind kind;
  std::vector<Argument> before;
  std::vector<Argument> after;
};

void expectCalls(const std::vector<testsupport::RecordedCall>& calls,
                 const std::vector<ExpectedCall>& expected) {
  // A differing count ends this function at once; the loop would otherwise read past the end of
  // the expected calls.
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(calls[i].object, expected[i].object);
    EXPECT_EQ(calls[i].name, expected[i].name);
    EXPECT_EQ(calls[i].kind, expected[i].kind);
    EXPECT_EQ(calls[i].before.size(), expected[i].before.size());
    // Bounded by both sizes, since the size check above reports a difference but lets the loop go
    // on.
    for (std::size_t a = 0; a < calls[i].before.size() && a < expected[i].before.size(); ++a) {
      EXPECT_EQ(calls[i].before[a].value, expected[i].before[a].value);
      EXPECT_EQ(calls[i].before[a].isByRef, expected[i].before[a].isByRef);
      EXPECT_EQ(calls[i].after[a].value, expected[i].after[a].value);
    }
  }
}

// Objects are numbered as the host hands them out: the application 0, then each result.
TEST(UpdateSurfaceSelections, makesItsCallsInOrderWithTheirKindsAndReferences) {
  FormSession session;
  // Start-up stores surface 2. The refresh under test passes the stored numbers by reference, so
  // GetCurSF goes in with 0 and 2 and comes back with 0 and 4.
  session.level.select({0, 2});
  session.open();
  session.recorder.clear();
  session.level.select({0, 4});
  session.form->UpdateSurfaceSelections();

  // Numbering runs on across the clear: start-up was given level 1, sector 2, level 3 and surface
  // 4, so this refresh gets level 5, sector 6, level 7 and surface 8. GetSector is therefore
  // called on 5 and GetSurface on 7.
  expectCalls(session.recorder.calls(),
              {
                  {0, "MapMode", CallKind::Put, {byValue(1)}, {byValue(1)}},
                  {0, "GetCurSF", CallKind::Method, {byRef(0), byRef(2)}, {byRef(0), byRef(4)}},
                  {0, "Level", CallKind::Get, {}, {}},
                  {5, "GetSector", CallKind::Method, {byRef(0)}, {byRef(0)}},
                  {0, "Level", CallKind::Get, {}, {}},
                  {7, "GetSurface", CallKind::Method, {byRef(0), byRef(4)}, {byRef(0), byRef(4)}},
              });
  // The sector held before goes once the new one is in, then the first level; likewise the
  // surface, then the second level.
  EXPECT_EQ(session.recorder.releases(), (std::vector<int>{2, 5, 4, 7}));
  EXPECT_EQ(session.state.CurSC, 0);
  EXPECT_EQ(session.state.CurSF, 4);
  EXPECT_TRUE(session.state.CurSector.hasObject());
  EXPECT_TRUE(session.state.CurSurface.hasObject());
  EXPECT_EQ(session.view.panelText, "0 4");
  EXPECT_EQ(session.level.mapMode(), 1);
}

// A host that reports a given selection, and notes at each fetch of Level whether the level
// object fetched before is still held by the program.
class SelectionHost {
 public:
  // Version answers 8.5 so that start-up goes on to its refresh. The Level handler keeps a pointer
  // to this object, which must therefore stay in place for as long as the root is used.
  SelectionHost(std::int32_t sector, std::int32_t surface) {
    auto application = std::make_shared<ScriptedObject>();
    application->on("Version", [](auto) { return Variant(8.5); })
        .on("MapMode", [](auto) { return Variant(); })
        .on("GetCurSF",
            [sector, surface](std::span<Argument> args) {
              // The selection is returned through the two arguments, not through the result, which
              // stays empty.
              args[0].value = sector;
              args[1].value = surface;
              return Variant();
            })
        .on("Level", [this](auto) { return Variant(fetchLevel()); });
    root_ = application;
  }

  const ObjectRef& root() const { return root_; }
  // One entry for each fetch of Level, so two for a complete refresh.
  const std::vector<bool>& wasPreviousLevelHeld() const { return wasPreviousLevelHeld_; }

 private:
  ObjectRef fetchLevel() {
    // Asked before the new level is made and remembered. At the first fetch the weak pointer is
    // still empty, which counts as expired and gives false.
    wasPreviousLevelHeld_.push_back(!previousLevel_.expired());
    auto level = std::make_shared<ScriptedObject>();
    level->on("GetSector", [](auto) { return Variant(ObjectRef(std::make_shared<ScriptedObject>())); })
        .on("GetSurface", [](auto) { return Variant(ObjectRef(std::make_shared<ScriptedObject>())); });
    previousLevel_ = level;
    return level;
  }

  ObjectRef root_;
  // Weak, so that remembering a level does not itself keep it alive and spoil the answer.
  std::weak_ptr<platform::Dispatch> previousLevel_;
  std::vector<bool> wasPreviousLevelHeld_;
};

TEST(UpdateSurfaceSelections, showsTheSelectionAsTwoNumbersAndOneSpace) {
  // The last row spans the whole 32-bit range. The lowest value is written as a subtraction
  // because 2147483648 does not fit an int as a literal.
  const struct {
    std::int32_t sector;
    std::int32_t surface;
    const char* panel;
  } rows[] = {
      {0, 0, "0 0"},
      {12, 3, "12 3"},
      {-4, -17, "-4 -17"},
      {2147483647, -2147483647 - 1, "2147483647 -2147483648"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.panel);
    SelectionHost scripted(row.sector, row.surface);
    testsupport::RecordingHost recorder(scripted.root());
    host::ToolState state;
    testsupport::FakeFormView view;
    // Declared last and so destroyed first, while the view, the state and the recorder it was
    // given still exist.
    forms::TForm1 form(view, state, recorder);
    form.handle(&forms::TForm1::FormCreate);
    EXPECT_EQ(view.panelText, row.panel);
    EXPECT_EQ(state.CurSC, row.sector);
    EXPECT_EQ(state.CurSF, row.surface);
    EXPECT_TRUE(view.messages.shown.empty());
  }
}

TEST(UpdateSurfaceSelections, releasesTheFirstLevelBeforeFetchingTheSecond) {
  SelectionHost scripted(12, 3);
  testsupport::RecordingHost recorder(scripted.root());
  host::ToolState state;
  testsupport::FakeFormView view;
  forms::TForm1 form(view, state, recorder);
  form.handle(&forms::TForm1::FormCreate);
  form.UpdateSurfaceSelections();
  // Two fetches from start-up's refresh and two from the direct one. The third entry also shows
  // that no level is held over from one refresh to the next.
  EXPECT_EQ(scripted.wasPreviousLevelHeld(), (std::vector<bool>{false, false, false, false}));
}

// A failing call ends the refresh there through the default error box; what was stored before
// stays, the handle meant for the failed result is empty, and the panel keeps its text.
TEST(UpdateSurfaceSelections, failingCallEndsTheRefreshKeepingWhatWasStored) {
  // callsMade includes the failing call: MapMode is the first of the refresh, GetSector the fourth
  // and GetSurface the sixth.
  const struct {
    const char* name;
    const char* failing;
    std::string shown;
    std::size_t callsMade;
    bool hasSector;
    bool hasSurface;
  } rows[] = {
      {"MapMode", "MapMode", "JED has closed.", 1, true, true},
      {"GetSector", "GetSector", "JED has closed.", 4, false, true},
      {"GetSurface", "GetSurface", "JED has closed.", 6, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FormSession session;
    session.open();
    session.recorder.clear();
    // Start-up stored surface 3, so a 1 in the state below can only come from the refresh that
    // fails.
    session.level.select({0, 1});
    // The three trailing dots come out as one full stop in the box.
    session.recorder.failEvery(row.failing, {0x80020009, "JED has closed..."});
    session.switchBack();

    EXPECT_EQ(session.recorder.calls().size(), row.callsMade);
    EXPECT_EQ(session.shown(),
              (std::vector<ShownMessage>{{MessageKind::Error, row.shown}}));
    // A failure at MapMode comes before GetCurSF and leaves the old 3. The later two come after
    // it, so the new 1 is already stored.
    EXPECT_EQ(session.state.CurSF, row.callsMade > 1 ? 1 : 3);
    // When GetSector fails, the sector handle is empty but the surface of the earlier refresh is
    // still held. When GetSurface fails, the new sector is already in and only the surface is
    // empty.
    EXPECT_EQ(session.state.CurSector.hasObject(), row.hasSector);
    EXPECT_EQ(session.state.CurSurface.hasObject(), row.hasSurface);
    EXPECT_EQ(session.view.panelText, "0 3");
  }
}

TEST(UpdateSurfaceSelections, unknownNameIsReportedByName) {
  FormSession session;
  session.open();
  // Here the lookup of the name fails, not the call, and the message is made from the name that
  // was asked for.
  session.recorder.forgetName("GetCurSF");
  session.switchBack();
  EXPECT_EQ(session.shown(),
            (std::vector<ShownMessage>{
                {MessageKind::Error, "Method 'GetCurSF' not supported by automation object."}}));
}

}  // namespace
}  // namespace formtest
