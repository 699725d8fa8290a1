#include "tests/standin/com/ComServerSession.h"
#include "standin/Level.h"
#include "standin/LevelFile.h"

#include <string>

namespace {

using namespace standintest;

// The system's script host runs the tours in docs/scripting, with its own VBScript and JScript
// engines as clients that no one here wrote, against jed-standin.exe as COM starts it.
class ScriptClient : public ComServerSession {
 protected:
  // What the script host writes running `script`, against a server that saves its level at
  // its end into the file that level() reads.
  std::string runScript(const wchar_t* script) {
    registerServer(L"--save-on-exit " + quotedPath(file("after.json")));
    const ProgramRun run = runProgramReading(std::wstring(L"cscript.exe //nologo \"") +
                                             KESTROW_SCRIPTS_DIR + script + L"\"");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(waitUntilNoStandinRuns());
    return run.output;
  }

  standin::Level level() const { return standin::loadLevel(file("after.json")); }
};

// The sector each tour adds, a triangle, and the selection it leaves on it.
void expectTheAddedTriangle(const standin::Level& level) {
  ASSERT_EQ(level.sectors().size(), 2u);
  const standin::Sector& added = level.sectors()[1];
  EXPECT_EQ(added.vertices, (std::vector<standin::Vec3>{{0, 0, 0}, {1.5, 0, 0}, {0, 2.5, 0}}));
  ASSERT_EQ(added.surfaces.size(), 1u);
  EXPECT_EQ(added.surfaces[0].vertices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(level.selection(), (standin::Selection{1, 0})) << "text and a half, rounded to even";
}

TEST_F(ScriptClient, vbscriptReadsTheSelectionBuildsASectorAndMeetsEachBadCallWithItsError) {
  const std::string transcript = runScript(L"tour.vbs");
  EXPECT_EQ(transcript,
            "Version 8.5 (Double)\r\n"
            "MapMode 1\r\n"
            "Selected: sector 0, surface 3 (Long)\r\n"
            "Corner 0: vertex 1 at (8, 0, 0)\r\n"
            "Corner 1: vertex 5 at (8, 0, 4)\r\n"
            "Corner 2: vertex 6 at (8, 8, 4)\r\n"
            "Corner 3: vertex 2 at (8, 8, 0)\r\n"
            "Normal (-1, 0, 0)\r\n"
            "Added sector 1 with surface 0 of 3 vertices\r\n"
            "Selected: sector 1, surface 0\r\n"
            "An unknown name: error 438 from Microsoft VBScript runtime error: Object doesn't "
            "support this property or method\r\n"
            "  and then: Version 8.5\r\n"
            "A sector that does not exist: error -2147352567 from JED.App: Sector 99 does not "
            "exist.\r\n"
            "  and then: Version 8.5\r\n"
            "Text that is no number: error 13 from Microsoft VBScript runtime error: Type "
            "mismatch\r\n"
            "  and then: Version 8.5\r\n"
            "A missing argument: error 450 from Microsoft VBScript runtime error: Wrong number "
            "of arguments or invalid property assignment\r\n"
            "  and then: Version 8.5\r\n");
  expectTheAddedTriangle(level());
}

// JScript passes every argument by value: what an operation writes back stays with the server.
TEST_F(ScriptClient, jscriptReadsTheEditorBuildsASectorAndMeetsEachBadCallWithItsError) {
  const std::string transcript = runScript(L"tour.js");
  EXPECT_EQ(transcript,
            "Version 8.5 (number)\r\n"
            "MapMode 1\r\n"
            "Selected: sector undefined, surface undefined\r\n"
            "Corners: vertices 1, 5, 6, 2\r\n"
            "Normal (undefined, undefined, undefined)\r\n"
            "Added sector 1 with surface 0 of 3 vertices\r\n"
            "An unknown name: error 0x800a01b6: Object doesn't support this property or method\r\n"
            "  and then: Version 8.5\r\n"
            "A sector that does not exist: error 0x80004005: Sector 99 does not exist.\r\n"
            "  and then: Version 8.5\r\n"
            "Text that is no number: error 0x80020005: \r\n"
            "  and then: Version 8.5\r\n"
            "A missing argument: error 0x8002000e: \r\n"
            "  and then: Version 8.5\r\n");
  expectTheAddedTriangle(level());
}

}  // namespace
