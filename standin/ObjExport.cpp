/*
 * Turns a level's sectors into Wavefront OBJ text and writes it to a file. The whole text is built
 * in memory before the writing starts, and a system error from the writing becomes a
 * LevelFileError with the file's name.
 */
#include "standin/ObjExport.h"

#include "standin/AtomicFile.h"
#include "standin/LevelFile.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <array>
#include <charconv>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view HeaderText = "# Level of the stand-in level editor, z up\n";
constexpr std::string_view ExportFailedText = "Cannot export the level to \"{}\": {}";
constexpr std::size_t MinFacePoints = 3;

// The shortest form that reads back as the same double.
std::string numberText(double value) {
  // A double in its shortest form takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough.
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), written.ptr);
}

std::string vertexLine(const Vec3& v) {
  return "v " + numberText(v.x) + " " + numberText(v.y) + " " + numberText(v.z) + "\n";
}

std::string faceLine(const Surface& surface, std::size_t firstVertex) {
  std::string line = "f";
  for (int vertex : surface.vertices) {
    line += ' ';
    // Surfaces count vertices from 0 within their sector. If sector 0 has 4 vertices, sector 1
    // starts at 5 and its vertex 2 becomes 7.
    line += std::to_string(firstVertex + vertex);
  }
  return line + "\n";
}

}  // namespace

std::string objText(const std::vector<Sector>& sectors) {
  std::string text(HeaderText);
  std::size_t firstVertex = 1;
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    text += "o sector" + std::to_string(s) + "\n";
    for (const Vec3& vertex : sectors[s].vertices) text += vertexLine(vertex);
    for (const Surface& surface : sectors[s].surfaces) {
      if (surface.vertices.size() >= MinFacePoints) text += faceLine(surface, firstVertex);
    }
    // Moves on by all the vertices written, whether a face uses them or not.
    firstVertex += sectors[s].vertices.size();
  }
  return text;
}

void exportObj(const Level& level, const std::filesystem::path& file) {
  try {
    writeFileAtomically(file, objText(level.sectors()));
  } catch (const std::system_error& error) {
    throw LevelFileError(fillPattern(ExportFailedText, {utf8Of(file), error.what()}));
  }
}

}  // namespace standin
