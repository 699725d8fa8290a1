#include "standin/LevelWriter.h"

#include "standin/Level.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {
namespace {

// A piece is handed on once it holds this much.
constexpr std::size_t PieceBytes = 64 * 1024;
// The longest number the JSON library writes, with room to spare.
constexpr std::size_t NumberRoom = 64;

constexpr std::string_view DocumentStart = "{\n \"sectors\": [";
constexpr std::string_view SectorsEnd = "\n ],\n \"selection\": {\"sector\":";
constexpr std::string_view SelectionMiddle = ",\"surface\":";
constexpr std::string_view DocumentEnd = "}\n}\n";
constexpr std::string_view SectorStart = "  {\n   \"vertices\": ";
constexpr std::string_view SectorMiddle = ",\n   \"surfaces\": ";
constexpr std::string_view SectorEnd = "\n  }";
// One vertex or outline per line keeps the file readable and its diffs small.
constexpr std::string_view FirstLine = "\n    ";
constexpr std::string_view NextLine = ",\n    ";
constexpr std::string_view LinesEnd = "\n   ";

class PieceWriter {
 public:
  explicit PieceWriter(const std::function<void(std::string_view)>& write) : write_(write) {
    text_.reserve(PieceBytes + PieceBytes / 4);
  }

  void append(std::string_view text) { text_.append(text); }
  void append(char character) { text_.push_back(character); }
  // As the JSON library itself writes a double, so that a saved level keeps its bytes.
  void appendNumber(double value) {
    std::array<char, NumberRoom> digits{};
    char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
  }
  void appendNumber(int value) {
    std::array<char, NumberRoom> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
  }
  void handOnIfFull() {
    if (text_.size() >= PieceBytes) handOn();
  }
  void handOn() {
    write_(text_);
    text_.clear();
  }

 private:
  const std::function<void(std::string_view)>& write_;
  std::string text_;
};

void writeVertex(PieceWriter& out, const Vec3& vertex) {
  out.append('[');
  out.appendNumber(vertex.x);
  out.append(',');
  out.appendNumber(vertex.y);
  out.append(',');
  out.appendNumber(vertex.z);
  out.append(']');
}

void writeOutline(PieceWriter& out, const Surface& surface) {
  out.append('[');
  for (std::size_t p = 0; p < surface.vertices.size(); ++p) {
    if (p > 0) out.append(',');
    out.appendNumber(surface.vertices[p]);
  }
  out.append(']');
}

template <class Items, class WriteItem>
void writeLines(PieceWriter& out, const Items& items, WriteItem writeItem) {
  out.append('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.append(i == 0 ? FirstLine : NextLine);
    writeItem(out, items[i]);
  }
  if (!items.empty()) out.append(LinesEnd);
  out.append(']');
}

void writeSector(PieceWriter& out, const Sector& sector) {
  out.append(SectorStart);
  writeLines(out, sector.vertices, writeVertex);
  out.append(SectorMiddle);
  writeLines(out, sector.surfaces, writeOutline);
  out.append(SectorEnd);
}

}  // namespace

void writeLevelText(const Level& level, const std::function<void(std::string_view)>& write) {
  PieceWriter out(write);
  out.append(DocumentStart);
  const std::vector<Sector>& sectors = level.sectors();
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    out.append(s == 0 ? "\n" : ",\n");
    writeSector(out, sectors[s]);
    out.handOnIfFull();
  }
  const Selection selection = level.selection();
  out.append(SectorsEnd);
  out.appendNumber(selection.sector);
  out.append(SelectionMiddle);
  out.appendNumber(selection.surface);
  out.append(DocumentEnd);
  out.handOn();
}

}  // namespace standin
