#include "standin/LevelFile.h"

#include "standin/AtomicFile.h"
#include "standin/LevelError.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace standin {
namespace {

using nlohmann::json;

constexpr std::string_view LoadFailedText = "Cannot load the level file \"{}\": {}";
constexpr std::string_view SaveFailedText = "Cannot save the level file \"{}\": {}";
constexpr std::string_view UnreadableText = "it cannot be read ({}).";
constexpr std::string_view NotJsonText = "it is not JSON (syntax error at byte {}).";
constexpr std::string_view NumberOutOfRangeText = "it holds a number beyond the range of a double.";
constexpr std::string_view NotObjectText = "{} is not an object.";
constexpr std::string_view MissingMemberText = "{} has no member \"{}\".";
constexpr std::string_view NotArrayText = "{} is not an array.";
constexpr std::string_view MemberNotArrayText = "{} member \"{}\" is not an array.";
constexpr std::string_view NotPointText = "{} is not an array of three finite numbers.";
constexpr std::string_view NotIntegerText = "{} is not a 32-bit integer.";

constexpr std::string_view SectorsKey = "sectors";
constexpr std::string_view VerticesKey = "vertices";
constexpr std::string_view SurfacesKey = "surfaces";
constexpr std::string_view SelectionKey = "selection";
constexpr std::string_view SectorKey = "sector";
constexpr std::string_view SurfaceKey = "surface";

// A reading problem, before the file's name is put in front of it.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string itemName(std::string_view container, std::size_t index) {
  return std::string(container) + " " + std::to_string(index);
}

const json& member(const json& object, std::string_view where, std::string_view key) {
  if (!object.is_object()) throw FormatError(fillPattern(NotObjectText, {where}));
  const auto found = object.find(key);
  if (found == object.end()) throw FormatError(fillPattern(MissingMemberText, {where, key}));
  return *found;
}

const json& arrayMember(const json& object, std::string_view where, std::string_view key) {
  const json& value = member(object, where, key);
  if (!value.is_array()) {
    throw FormatError(fillPattern(MemberNotArrayText, {where, key}));
  }
  return value;
}

std::optional<int> asInteger(const json& value) {
  constexpr auto Lowest = std::numeric_limits<int>::min();
  constexpr auto Highest = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(Highest)) return static_cast<int>(number);
    return std::nullopt;
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < Lowest || number > Highest) return std::nullopt;
  return static_cast<int>(number);
}

int integerOf(const json& value, const std::string& where) {
  const std::optional<int> number = asInteger(value);
  if (!number) throw FormatError(fillPattern(NotIntegerText, {where}));
  return *number;
}

Vec3 pointOf(const json& value, const std::string& where) {
  constexpr std::size_t Coordinates = 3;
  const bool isPoint = value.is_array() && value.size() == Coordinates &&
                       std::ranges::all_of(value, [](const json& c) {
                         return c.is_number() && std::isfinite(c.get<double>());
                       });
  if (!isPoint) throw FormatError(fillPattern(NotPointText, {where}));
  return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>()};
}

Sector sectorOf(const json& value, const std::string& where) {
  Sector sector;
  const json& vertices = arrayMember(value, where, VerticesKey);
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    sector.vertices.push_back(pointOf(vertices[v], where + ", " + itemName("vertex", v)));
  }
  const json& surfaces = arrayMember(value, where, SurfacesKey);
  for (std::size_t f = 0; f < surfaces.size(); ++f) {
    const std::string surfaceName = where + ", " + itemName("surface", f);
    if (!surfaces[f].is_array()) throw FormatError(fillPattern(NotArrayText, {surfaceName}));
    Surface& surface = sector.surfaces.emplace_back();
    for (std::size_t p = 0; p < surfaces[f].size(); ++p) {
      surface.vertices.push_back(
          integerOf(surfaces[f][p], surfaceName + ", " + itemName("position", p)));
    }
  }
  return sector;
}

Selection selectionOf(const json& document) {
  constexpr std::string_view Where = "the selection";
  const json& value = member(document, "the file", SelectionKey);
  return {integerOf(member(value, Where, SectorKey), std::string(Where) + " sector"),
          integerOf(member(value, Where, SurfaceKey), std::string(Where) + " surface")};
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FormatError(fillPattern(UnreadableText, {std::strerror(errno)}));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw FormatError(fillPattern(UnreadableText, {std::strerror(errno)}));
  return text.str();
}

json parseJson(const std::string& text) {
  // The parser takes a NUL byte for the end of the text and would ignore what follows.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    throw FormatError(fillPattern(NotJsonText, {std::to_string(nul + 1)}));
  }
  try {
    return json::parse(text);
  } catch (const json::parse_error& error) {
    throw FormatError(fillPattern(NotJsonText, {std::to_string(error.byte)}));
  } catch (const json::out_of_range&) {
    throw FormatError(std::string(NumberOutOfRangeText));
  }
}

// One vertex or outline per line keeps the file readable and its diffs small.
std::string linesOf(const json& items, std::string_view indent) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    text.append(i == 0 ? "\n" : ",\n").append(indent).append(items[i].dump());
  }
  if (!items.empty()) text.append("\n").append(indent.substr(1));
  return text.append("]");
}

std::string sectorText(const Sector& sector) {
  json vertices = json::array();
  for (const Vec3& v : sector.vertices) vertices.push_back({v.x, v.y, v.z});
  json surfaces = json::array();
  for (const Surface& surface : sector.surfaces) surfaces.push_back(surface.vertices);
  return "  {\n   " + json(VerticesKey).dump() + ": " + linesOf(vertices, "    ") + ",\n   " +
         json(SurfacesKey).dump() + ": " + linesOf(surfaces, "    ") + "\n  }";
}

std::string documentOf(const Level& level) {
  std::string text = "{\n " + json(SectorsKey).dump() + ": [";
  const std::vector<Sector>& sectors = level.sectors();
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    text += (s == 0 ? "\n" : ",\n") + sectorText(sectors[s]);
  }
  const Selection selection = level.selection();
  const json selectionValue = {{SectorKey, selection.sector}, {SurfaceKey, selection.surface}};
  return text + "\n ],\n " + json(SelectionKey).dump() + ": " + selectionValue.dump() + "\n}\n";
}

std::string loadFailure(const std::filesystem::path& file, std::string_view why) {
  return fillPattern(LoadFailedText, {utf8Of(file), why});
}

}  // namespace

Level loadLevel(const std::filesystem::path& file) {
  std::vector<Sector> sectors;
  Selection selection;
  try {
    const json document = parseJson(readText(file));
    const json& sectorList = arrayMember(document, "the file", SectorsKey);
    for (std::size_t s = 0; s < sectorList.size(); ++s) {
      sectors.push_back(sectorOf(sectorList[s], itemName("sector", s)));
    }
    selection = selectionOf(document);
  } catch (const FormatError& error) {
    throw LevelFileError(loadFailure(file, error.what()));
  }
  try {
    return Level(std::move(sectors), selection);
  } catch (const LevelError& error) {
    throw LevelFileError(loadFailure(file, error.what()));
  }
}

void saveLevel(const Level& level, const std::filesystem::path& file) {
  try {
    writeFileAtomically(file, documentOf(level));
  } catch (const std::system_error& error) {
    throw LevelFileError(fillPattern(SaveFailedText, {utf8Of(file), error.what()}));
  }
}

}  // namespace standin
