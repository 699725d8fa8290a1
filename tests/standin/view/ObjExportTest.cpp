/*
 * Checks the OBJ text made from a level's sectors against exact expected output, then the writing
 * of that text to a file and the error when the file cannot be created.
 */
#include "standin/ObjExport.h"

#include "standin/LevelFile.h"
#include "tests/standin/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

standin::Level twoSectorLevel() {
  standin::Sector triangle;
  triangle.vertices = {{0, 0, 0}, {1.5, 0, 0}, {0, 2, -0.25}};
  // The surface with two vertices, like the empty one in the square, is there to be left out:
  // neither has a face line in the expected text.
  triangle.surfaces = {{{0, 1, 2}, {}}, {{2, 0}, {}}};
  standin::Sector square;
  square.vertices = {{10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
  square.surfaces = {{{3, 2, 1, 0}, {}}, {{}, {}}, {{0, 1, 2}, {}}};
  return standin::Level({triangle, square}, {1, 0});
}

// Face numbers start at 1 and run on across sectors. The triangle takes 1 to 3, so the square's
// vertex 0 becomes 4 and its surface 3, 2, 1, 0 becomes 7 6 5 4.
constexpr std::string_view TwoSectorObj =
    "# Level of the stand-in level editor, z up\n"
    "o sector0\n"
    "v 0 0 0\n"
    "v 1.5 0 0\n"
    "v 0 2 -0.25\n"
    "f 1 2 3\n"
    "o sector1\n"
    "v 10 0 0\n"
    "v 11 0 0\n"
    "v 11 1 0\n"
    "v 10 1 0\n"
    "f 7 6 5 4\n"
    "f 4 5 6\n";

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ObjExport, writesEachSectorAsAGroupWithFacesNumberedAcrossTheFile) {
  EXPECT_EQ(standin::objText(twoSectorLevel().sectors()), TwoSectorObj);
}

TEST(ObjExport, writesCoordinatesThatReadBackAsTheSameDoubles) {
  standin::Sector sector;
  sector.vertices = {{0.1, -1e-300, 123456789.125}};
  sector.surfaces = {{{0}, {}}};
  const standin::Level level({sector}, {0, 0});
  EXPECT_EQ(standin::objText(level.sectors()),
            "# Level of the stand-in level editor, z up\no sector0\nv 0.1 -1e-300 123456789.125\n");
}

TEST(ObjExport, exportWritesTheFileOrNamesItInTheError) {
  const standintest::TemporaryFolder folder;
  const standin::Level level = twoSectorLevel();
  const std::filesystem::path file = folder.path() / "level.obj";
  standin::exportObj(level, file);
  EXPECT_EQ(contentsOf(file), TwoSectorObj);

  // The folder "missing" is not created, so opening the file fails.
  const std::filesystem::path nowhere = folder.path() / "missing" / "level.obj";
  try {
    standin::exportObj(level, nowhere);
    ADD_FAILURE() << "exported into a missing folder";
  } catch (const standin::LevelFileError& error) {
    const std::string text = error.what();
    // Searching from position 0 matches only at the start; the reason after the colon is left
    // open.
    EXPECT_EQ(text.rfind("Cannot export the level to \"" + nowhere.string() + "\": ", 0), 0u)
        << text;
  }
}

}  // namespace
