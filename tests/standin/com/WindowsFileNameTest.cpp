#include "standin/com/WindowsFileName.h"

#include "standin/ProgramOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(WindowsFileName, refusesNamesTheSystemCannotHoldOrReadsAsSomethingElse) {
  struct Case {
    const wchar_t* file;
    std::optional<std::string> why;
  };
  // A refusal quotes only the part of the path at fault, be it a folder or the file:
  // "C:\\le<vels\\after.json" is refused for "le<vels". "nullable.json" passes because starting
  // like a device name is not enough.
  const std::vector<Case> cases = {
      {L"C:\\levels\\after.json", std::nullopt},
      {L"C:/levels/two words \u03a9.json", std::nullopt},
      {L"C:\\levels\\.\\sub\\..\\a.b.c.json", std::nullopt},
      {L"after.json", std::nullopt},
      {L"\\\\server\\share\\after.json", std::nullopt},
      {L"C:\\levels\\nullable.json", std::nullopt},
      {L"C:\\levels\\a<b.json", "\"a<b.json\" holds a character no name may hold"},
      {L"C:\\levels\\a>b.json", "\"a>b.json\" holds a character no name may hold"},
      {L"C:\\levels\\a|b.json", "\"a|b.json\" holds a character no name may hold"},
      {L"C:\\levels\\what?.json", "\"what?.json\" holds a character no name may hold"},
      {L"C:\\levels\\*.json", "\"*.json\" holds a character no name may hold"},
      {L"C:\\levels\\say\"hi\".json", "\"say\"hi\".json\" holds a character no name may hold"},
      {L"C:\\levels\\after.json:stream", "\"after.json:stream\" holds a character no name may hold"},
      {L"C:\\levels\\tab\there.json", "\"tab\there.json\" holds a character no name may hold"},
      {L"C:\\le<vels\\after.json", "\"le<vels\" holds a character no name may hold"},
      {L"C:\\levels\\NUL", "\"NUL\" names the device NUL"},
      {L"C:\\levels\\con", "\"con\" names the device con"},
      {L"C:\\levels\\COM1", "\"COM1\" names the device COM1"},
      {L"C:\\levels\\LPT9", "\"LPT9\" names the device LPT9"},
      {L"C:\\levels\\aux", "\"aux\" names the device aux"},
      {L"C:\\NUL\\after.json", "\"NUL\" names the device NUL"},
      {L"C:\\levels\\after.json.", "\"after.json.\" would lose its trailing dots and spaces"},
      {L"C:\\levels\\after.json  ", "\"after.json  \" would lose its trailing dots and spaces"},
      {L"C:\\levels. \\after.json", "\"levels. \" would lose its trailing dots and spaces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::filesystem::path(c.file).u8string()));
    EXPECT_EQ(standin::whyWindowsCannotHold(c.file), c.why);
  }
}

TEST(WindowsFileName, namesTheOptionAndTheFileOfARefusedName) {
  standin::ProgramOptions options;
  options.levelFile = L"C:\\levels\\level.json";
  EXPECT_NO_THROW(standin::checkFileNamesCanBeHeld(options));
  // The level file stays the valid one from the step above, so only this option can cause the
  // refusal, and the message has to name it.
  options.saveOnExitFile = L"C:\\levels\\PRN";
  try {
    standin::checkFileNamesCanBeHeld(options);
    // Reached only when the check returns normally; without it a check that accepts PRN would let
    // the test pass.
    ADD_FAILURE() << "no OptionError";
  } catch (const standin::OptionError& error) {
    EXPECT_STREQ(error.what(),
                 "--save-on-exit \"C:\\levels\\PRN\": Windows cannot hold this file name: \"PRN\" "
                 "names the device PRN");
  }
  options.levelFile = L"C:\\levels\\level?.json";
  EXPECT_THROW(standin::checkFileNamesCanBeHeld(options), standin::OptionError);
}

}  // namespace
