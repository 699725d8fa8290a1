/*
 * Saves levels to JSON files and loads them again, and checks what happens when either cannot be
 * done. Every test works in a temporary folder of its own. Round trips compare the loaded level
 * with the one that was saved, while the refusal tests write a file by hand and expect a
 * LevelFileError that names the file and the fault. Saving is also checked for what it leaves in
 * the folder, whether it succeeds or fails.
 */
#include "standin/LevelFile.h"

#include "TemporaryFolder.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <limits>

namespace {

using standintest::TemporaryFolder;

// Binary mode keeps the bytes as given, so byte positions in error messages hold on every system.
// The stream is a temporary and closes at the end of the statement, so the file is complete before
// anyone reads it. Writing a std::string also carries a NUL inside the text.
void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Lists x, y and z of every vertex in order as bit patterns, which sets 0.0 and -0.0 apart where
// == does not.
std::vector<std::uint64_t> coordinateBits(const standin::Level& level) {
  std::vector<std::uint64_t> bits;
  for (const standin::Sector& sector : level.sectors()) {
    for (const standin::Vec3& v : sector.vertices) {
      for (double c : {v.x, v.y, v.z}) bits.push_back(std::bit_cast<std::uint64_t>(c));
    }
  }
  return bits;
}

TEST(LevelFile, savesAndLoadsSectorsAndSelectionExactly) {
  TemporaryFolder folder;
  standin::Level level = standin::makeSampleLevel();
  const int sector = level.addSector();
  // The numbers need exact printing and parsing: a negative zero, the smallest subnormal 5e-324,
  // the most negative double, and 8.000000000000002, the next double but one above 8 at most in a
  // short decimal.
  for (standin::Vec3 v : {standin::Vec3{0.1, -0.0, 1.0 / 3},
                          {1e-308, 5e-324, -1.7976931348623157e308},
                          {8.000000000000002, -2.0000000006, 123456789.125}}) {
    level.addVertex(sector, v);
  }
  level.addSurface(sector);
  for (int vertex : {2, 0, 1}) level.insertVertex(sector, 0, 0, vertex);
  // This second surface gets no vertices, so an empty outline has to survive as well.
  level.addSurface(sector);
  // Sectors are compared with their normals, and those of the loaded level are refreshed, so the
  // original must be brought up to date first or the comparison fails.
  level.updateSector(sector);
  // A sector without vertices or surfaces must not be dropped.
  level.addSector();
  level.select({sector, 1});

  const std::filesystem::path file = folder.path() / "level.json";
  standin::saveLevel(level, file);
  const standin::Level loaded = standin::loadLevel(file);
  EXPECT_EQ(coordinateBits(loaded), coordinateBits(level));
  EXPECT_EQ(loaded.sectors(), level.sectors()) << "outlines and refreshed normals";
  EXPECT_EQ(loaded.selection(), level.selection());
}

// Sectors are written in batches, formatted side by side: they must still come in order.
TEST(LevelFile, savesALevelOfManySectorsInTheirOrder) {
  constexpr int Sectors = 1000;
  TemporaryFolder folder;
  standin::Level level = standin::makeSampleLevel();
  // Starts at 1 because the sample level already has sector 0. The coordinates depend on s, so two
  // sectors that changed places would show in the comparison.
  for (int s = 1; s < Sectors; ++s) {
    level.addVertex(level.addSector(), {s * 0.1, -s * 1e-7, 1.0 / s});
  }
  const std::filesystem::path file = folder.path() / "level.json";
  standin::saveLevel(level, file);
  EXPECT_EQ(standin::loadLevel(file).sectors(), level.sectors());
}

TEST(LevelFile, replacesAnExistingFileAndLeavesNoTemporaryFile) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "level.json";
  writeText(file, "old");
  standin::saveLevel(standin::makeSampleLevel(), file);
  EXPECT_EQ(standin::loadLevel(file).sectors().size(), 1u);
  // A default-constructed iterator marks the end, so this counts the entries of the folder: one
  // means that just the level file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The move over a folder fails on every system.
TEST(LevelFile, aSaveThatCannotReplaceItsTargetLeavesNoTemporaryFile) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "level.json";
  std::filesystem::create_directory(file);
  // The file inside makes the folder non-empty and shows afterwards that the failed save did not
  // clear it away.
  writeText(file / "inside.txt", "kept");
  EXPECT_THROW(standin::saveLevel(standin::makeSampleLevel(), file), standin::LevelFileError);
  // The count does not go into subfolders: the one entry is the folder that stands where the level
  // file should go.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  EXPECT_TRUE(std::filesystem::exists(file / "inside.txt"));
}

TEST(LevelFile, nameTheFileWhenSavingFails) {
  TemporaryFolder folder;
  // The folder "missing" is not created, so saving has nowhere to write and must not create it
  // either.
  const std::filesystem::path file = folder.path() / "missing" / "level.json";
  try {
    standin::saveLevel(standin::makeSampleLevel(), file);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const standin::LevelFileError& error) {
    // Just the beginning is compared, as the reason after the colon may be worded differently from
    // system to system.
    EXPECT_TRUE(std::string(error.what())
                    .starts_with("Cannot save the level file \"" + file.string() + "\": "))
        << error.what();
  }
}

TEST(LevelFile, refusesABadFileWithOneErrorNamingTheFileAndTheFault) {
  struct Case {
    std::string name;
    std::string text;
    std::string fault;
  };
  // A triangle of three vertices that is valid in itself; the cases combine it with one fault
  // elsewhere, so the fault named in the error is the one meant.
  const std::string box = R"("vertices": [[0,0,0],[1,0,0],[0,1,0]], "surfaces": [[0,1,2]])";
  const std::string selection = R"("selection": {"sector": 0, "surface": 0})";
  const std::string good = "{\"sectors\": [{" + box + "}], " + selection + "}";
  // Bytes are counted from 1, and a text that ends too early is reported one past its end: the
  // first case has 13 characters and fails at byte 14. A level nests five deep, from the file's
  // object over the sectors, a sector and its surfaces to one surface. In the "notes" case the
  // brackets start at byte 11 with depth 2, so the sixth level opens at byte 15. Where a file has
  // several faults, the expected one does not depend on the order of members in the text.
  const std::vector<Case> cases = {
      {"not JSON", "{\"sectors\": [", "it is not JSON (syntax error at byte 14)."},
      {"NUL byte behind a level", good + std::string(1, '\0') + "}",
       "it is not JSON (syntax error at byte " + std::to_string(good.size() + 1) + ")."},
      {"empty file", "", "it is not JSON (syntax error at byte 1)."},
      {"an array", "[]", "the file is not an object."},
      {"no sectors", "{" + selection + "}", "the file has no member \"sectors\"."},
      {"sectors not an array", R"({"sectors": 3, )" + selection + "}",
       "the file member \"sectors\" is not an array."},
      {"sector not an object", R"({"sectors": [[]], )" + selection + "}",
       "sector 0 is not an object."},
      {"sector without surfaces", R"({"sectors": [{"vertices": []}], )" + selection + "}",
       "sector 0 has no member \"surfaces\"."},
      {"vertex of two numbers",
       R"({"sectors": [{"vertices": [[0,0]], "surfaces": []}], )" + selection + "}",
       "sector 0, vertex 0 is not an array of three finite numbers."},
      {"vertex with text",
       R"({"sectors": [{"vertices": [[0,"1",0]], "surfaces": []}], )" + selection + "}",
       "sector 0, vertex 0 is not an array of three finite numbers."},
      {"vertex out of range",
       R"({"sectors": [{"vertices": [[0,1e999,0]], "surfaces": []}], )" + selection + "}",
       "it holds a number beyond the range of a double."},
      {"surface not an array",
       R"({"sectors": [{"vertices": [], "surfaces": [5]}], )" + selection + "}",
       "sector 0, surface 0 is not an array."},
      {"fractional vertex number",
       R"({"sectors": [{"vertices": [[0,0,0]], "surfaces": [[0.5]]}], )" + selection + "}",
       "sector 0, surface 0, position 0 is not a 32-bit integer."},
      {"huge vertex number",
       R"({"sectors": [{"vertices": [[0,0,0]], "surfaces": [[18446744073709551615]]}], )" +
           selection + "}",
       "sector 0, surface 0, position 0 is not a 32-bit integer."},
      {"surface naming a missing vertex",
       R"({"sectors": [{"vertices": [[0,0,0]], "surfaces": [[0, 1]]}], )" + selection + "}",
       "Surface 0 of sector 0 names vertex 1, which the sector does not have."},
      {"no selection", "{\"sectors\": [{" + box + "}]}", "the file has no member \"selection\"."},
      {"selection not an object", "{\"sectors\": [{" + box + "}], \"selection\": [0, 0]}",
       "the selection is not an object."},
      {"selection of text",
       "{\"sectors\": [{" + box + R"(}], "selection": {"sector": "0", "surface": 0}})",
       "the selection sector is not a 32-bit integer."},
      {"selection naming a missing sector",
       "{\"sectors\": [{" + box + R"(}], "selection": {"sector": 1, "surface": 0}})",
       "The selection (sector 1, surface 0) names no surface of the level."},
      {"a sector's fault before the selection's, whatever their order",
       R"({"selection": {"sector": 0}, "sectors": [{"vertices": 1}]})",
       "sector 0 member \"vertices\" is not an array."},
      {"the first faulty sector", R"({"sectors": [{"surfaces": [], "vertices": [[0,0,0]]}, )"
       R"({"vertices": [[0,0]], "surfaces": []}, {"vertices": 2}], )" + selection + "}",
       "sector 1, vertex 0 is not an array of three finite numbers."},
      {"a vertex's fault before a surface's, whatever their order",
       R"({"sectors": [{"surfaces": [[true]], "vertices": [[0,0,0],[0,0,0,0]]}], )" + selection + "}",
       "sector 0, vertex 1 is not an array of three finite numbers."},
      {"an ignored member nested deeper than a level",
       R"({"notes": [[[[[0]]]]], )" + selection + "}",
       "it nests values deeper than a level has them (more than 5 deep at byte 15)."},
      {"nothing but brackets", std::string(1024 * 1024, '['),
       "it nests values deeper than a level has them (more than 5 deep at byte 6)."},
  };
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "bad level.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the file for writing empties it, so nothing of the previous case remains.
    writeText(file, c.text);
    try {
      standin::loadLevel(file);
      ADD_FAILURE() << "loaded";
    } catch (const standin::LevelFileError& error) {
      // what() is compared with a std::string, so the characters are compared and not the
      // pointers.
      EXPECT_EQ(error.what(), "Cannot load the level file \"" + file.string() + "\": " + c.fault);
    }
  }
}

// Members come in any order; others are ignored as long as they nest no deeper than a level.
TEST(LevelFile, readsTheMembersInAnyOrderAndIgnoresOthers) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "level.json";
  // The innermost bracket in "notes" is at depth five, the deepest still allowed. The selection
  // names sector 1 before any sector has been read, and the second sector lists its surface before
  // its vertices, so neither can be checked until the rest is known.
  writeText(file, R"({"notes": {"a": [[[1]]], "b": null}, "selection": {"surface": 0, "x": 1, )"
                  R"("sector": 1}, "sectors": [{"surfaces": [], "vertices": []}, {"extra": "x", )"
                  R"("surfaces": [[2, 0, 1]], "vertices": [[0,0,0],[1,0,0],[0,1,0]]}]})");
  const standin::Level loaded = standin::loadLevel(file);
  // Stops the test on failure, since the lines below index the second sector.
  ASSERT_EQ(loaded.sectors().size(), 2u);
  EXPECT_EQ(loaded.sectors()[1].vertices.size(), 3u);
  EXPECT_EQ(loaded.sectors()[1].surfaces[0].vertices, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(loaded.selection(), (standin::Selection{1, 0}));
}

// A folder opens and reads as nothing, which made it "not JSON".
TEST(LevelFile, refusesWhatIsNotARegularFile) {
  TemporaryFolder folder;
  try {
    standin::loadLevel(folder.path());
    ADD_FAILURE() << "loaded";
  } catch (const standin::LevelFileError& error) {
    EXPECT_EQ(error.what(), "Cannot load the level file \"" + folder.path().string() +
                                "\": it is not a regular file.");
  }
}

TEST(LevelFile, refusesAMissingFileNamingIt) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "none.json";
  try {
    standin::loadLevel(file);
    ADD_FAILURE() << "loaded";
  } catch (const standin::LevelFileError& error) {
    // The words in brackets are the system's text for a missing file, so the whole message is
    // expected as it stands.
    EXPECT_EQ(error.what(), "Cannot load the level file \"" + file.string() +
                                "\": it cannot be read (No such file or directory).");
  }
}

}  // namespace
