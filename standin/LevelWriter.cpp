#include "standin/LevelWriter.h"

#include "standin/Level.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace standin {
namespace {

// Sectors are written in batches of this many, formatted on a few threads at once and handed
// on in order: formatting the numbers is most of a save's time, and a few batches in flight
// hold a few MiB at the most.
constexpr std::size_t BatchSectors = 256;
constexpr std::size_t MostWorkers = 4;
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

// Collects text in `text`; handOn() gives it to `write`, when there is one.
class PieceWriter {
 public:
  explicit PieceWriter(std::string& text) : text_(text) {}
  PieceWriter(std::string& text, const std::function<void(std::string_view)>& write)
      : text_(text), write_(&write) {}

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
  void handOn() {
    (*write_)(text_);
    text_.clear();
  }
  // Hands on what was collected, then `ready`.
  void handOn(const std::string& ready) {
    handOn();
    (*write_)(ready);
  }

 private:
  std::string& text_;
  const std::function<void(std::string_view)>* write_ = nullptr;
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

// The text of sectors [first, end), each after its separator.
std::string batchText(const std::vector<Sector>& sectors, std::size_t first, std::size_t end) {
  std::string text;
  PieceWriter out(text);
  for (std::size_t s = first; s < end; ++s) {
    out.append(s == 0 ? "\n" : ",\n");
    writeSector(out, sectors[s]);
  }
  return text;
}

}  // namespace

void writeLevelText(const Level& level, const std::function<void(std::string_view)>& write) {
  std::string text;
  PieceWriter out(text, write);
  out.append(DocumentStart);
  const std::vector<Sector>& sectors = level.sectors();
  const std::size_t workers =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MostWorkers);
  std::deque<std::future<std::string>> batches;
  for (std::size_t first = 0; first < sectors.size(); first += BatchSectors) {
    const std::size_t end = std::min(sectors.size(), first + BatchSectors);
    batches.push_back(std::async(
        std::launch::async, [&sectors, first, end] { return batchText(sectors, first, end); }));
    if (batches.size() < workers) continue;
    out.handOn(batches.front().get());
    batches.pop_front();
  }
  for (std::future<std::string>& batch : batches) out.handOn(batch.get());
  const Selection selection = level.selection();
  out.append(SectorsEnd);
  out.appendNumber(selection.sector);
  out.append(SelectionMiddle);
  out.appendNumber(selection.surface);
  out.append(DocumentEnd);
  out.handOn();
}

}  // namespace standin
