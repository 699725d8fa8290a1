#include "standin/LevelFile.h"

#include "standin/AtomicFile.h"
#include "standin/LevelError.h"
#include "standin/LevelReader.h"
#include "standin/LevelWriter.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view LoadFailedText = "Cannot load the level file \"{}\": {}";
constexpr std::string_view SaveFailedText = "Cannot save the level file \"{}\": {}";
constexpr std::string_view UnreadableText = "it cannot be read ({}).";
constexpr std::string_view NotRegularFileText = "it is not a regular file.";
// The reader's own buffer, so that a large file is read in few calls.
constexpr std::size_t ReadBufferBytes = 64 * 1024;

std::string loadFailure(const std::filesystem::path& file, std::string_view why) {
  return fillPattern(LoadFailedText, {utf8Of(file), why});
}

// Opening a FIFO waits for a writer, and a folder opens but reads as nothing: both are turned
// away before any open. A missing file is left to the open, which says so.
void checkIsRegularFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return;
  if (!std::filesystem::is_regular_file(status)) {
    throw LevelReadError(std::string(NotRegularFileText));
  }
}

LevelContents readFile(const std::filesystem::path& file) {
  checkIsRegularFile(file);
  std::vector<char> buffer(ReadBufferBytes);
  std::ifstream in;
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  in.open(file, std::ios::binary);
  if (!in) throw LevelReadError(fillPattern(UnreadableText, {std::strerror(errno)}));
  return readLevelContents(in);
}

}  // namespace

Level loadLevel(const std::filesystem::path& file) {
  LevelContents contents;
  try {
    contents = readFile(file);
  } catch (const LevelReadError& error) {
    throw LevelFileError(loadFailure(file, error.what()));
  }
  try {
    return Level(std::move(contents.sectors), contents.selection);
  } catch (const LevelError& error) {
    throw LevelFileError(loadFailure(file, error.what()));
  }
}

void saveLevel(const Level& level, const std::filesystem::path& file) {
  try {
    writeFileAtomically(file, [&level](const std::function<void(std::string_view)>& write) {
      writeLevelText(level, write);
    });
  } catch (const std::system_error& error) {
    throw LevelFileError(fillPattern(SaveFailedText, {utf8Of(file), error.what()}));
  }
}

}  // namespace standin
