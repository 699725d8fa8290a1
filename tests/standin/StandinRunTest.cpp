/*
 * Tests which level the program starts with and what it writes on exit, using real files in a
 * temporary folder. The options name a level file that does not exist, and each row varies where
 * the level is saved.
 */
#include "standin/StandinRun.h"

#include "standin/LevelFile.h"
#include "standin/ProgramOptions.h"
#include "standin/SampleLevel.h"
#include "tests/standin/TemporaryFolder.h"

#include <gtest/gtest.h>


namespace {

// Only a file kept in both roles may be missing: it is the sample room until first saved.
TEST(StandinRun, aMissingLevelFileIsTheSampleRoomOnlyWhenItIsAlsoSavedOnExit) {
  enum class SaveOnExit { None, SameFile, OtherFile };
  const struct {
    const char* name;
    SaveOnExit saveOnExit;
    bool isSampleRoom;
  } rows[] = {
      {"kept in one file", SaveOnExit::SameFile, true},
      {"level file only", SaveOnExit::None, false},
      {"saved elsewhere", SaveOnExit::OtherFile, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row ensures that level.json is missing at the start, even after an
    // earlier row has saved one.
    const standintest::TemporaryFolder folder;
    const std::filesystem::path missing = folder.path() / "level.json";
    standin::ProgramOptions options;
    options.levelFile = missing;
    if (row.saveOnExit == SaveOnExit::SameFile) options.saveOnExitFile = missing;
    if (row.saveOnExit == SaveOnExit::OtherFile) {
      options.saveOnExitFile = folder.path() / "other.json";
    }
    if (!row.isSampleRoom) {
      EXPECT_THROW(standin::levelToServe(options), standin::LevelFileError);
      continue;
    }
    const std::unique_ptr<standin::Level> level = standin::levelToServe(options);
    EXPECT_EQ(level->sectors(), standin::makeSampleLevel().sectors());
    // Choosing the sample room must not create the file; only saveOnExit writes it, and loading it
    // back must give the same sectors.
    EXPECT_FALSE(std::filesystem::exists(missing));
    standin::saveOnExit(*level, options);
    EXPECT_EQ(standin::loadLevel(missing).sectors(), level->sectors());
  }
}

}  // namespace
