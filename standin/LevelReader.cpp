/*
 * Turns the JSON text of a level into sectors and a selection in a single pass. TextBytes counts
 * the stream's bytes, ByteIterator feeds them to the JSON library's event parser, and the parser
 * calls LevelBuilder for values, keys and closing brackets. The builder keeps a stack of the open
 * containers, and the role on top tells it what the next value means. A fault found during an
 * event is recorded, not thrown; finish() must come after the parse and throws the fault that
 * ranks first or gives up the contents. Whether a surface's positions name existing vertices is
 * not checked here.
 */
#include "standin/LevelReader.h"

#include "standin/TextPattern.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace standin {
namespace {

using nlohmann::json;

constexpr std::string_view NotJsonText = "it is not JSON (syntax error at byte {}).";
constexpr std::string_view NumberOutOfRangeText = "it holds a number beyond the range of a double.";
constexpr std::string_view TooDeepText =
    "it nests values deeper than a level has them (more than {} deep at byte {}).";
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
constexpr std::string_view FileName = "the file";
constexpr std::string_view SelectionName = "the selection";
constexpr std::size_t Coordinates = 3;

// Items are numbered from 0 and the names are joined by commas, as in "sector 0, surface 2,
// position 1".
std::string itemName(std::string_view container, std::size_t index) {
  return std::string(container) + " " + std::to_string(index);
}

std::string count(std::size_t number) { return std::to_string(number); }

// The stream's bytes up to the first NUL, which the parser would take for the end of the text
// and then ignore what follows: the NUL's place is kept, so that it is reported instead.
class TextBytes {
 public:
  explicit TextBytes(std::istream& in) : next_(in) {}

  bool isAtEnd() {
    // The end is tested first, because *next_ must not be read at the end of the stream. A NUL is
    // left unread, so repeated calls give the same answer and the same position.
    if (next_ == std::istreambuf_iterator<char>()) return true;
    if (*next_ != '\0') return false;
    nulPosition_ = read_;
    return true;
  }
  char current() const { return *next_; }
  void advance() {
    ++next_;
    ++read_;
  }
  // During a bracket's event this includes that bracket, since the parser takes the byte before it
  // reports it: for six opening brackets in a row, the sixth gives 6.
  std::size_t bytesRead() const { return read_; }
  const std::optional<std::size_t>& nulPosition() const { return nulPosition_; }

 private:
  std::istreambuf_iterator<char> next_;
  std::size_t read_ = 0;
  std::optional<std::size_t> nulPosition_;
};

// What the parser reads TextBytes through; the default one stands for the end.
class ByteIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  ByteIterator() = default;
  // Keeps a pointer, so copies share one position: advancing one copy moves them all, and the
  // TextBytes must outlive them.
  explicit ByteIterator(TextBytes& bytes) : bytes_(&bytes) {}

  char operator*() const { return bytes_->current(); }
  ByteIterator& operator++() {
    bytes_->advance();
    return *this;
  }
  // Equality only tells end from not end, which is enough for a loop up to the default iterator.
  // Two iterators that are both before the end compare equal.
  bool operator==(const ByteIterator& other) const { return isEnd() == other.isEnd(); }

 private:
  bool isEnd() const { return bytes_ == nullptr || bytes_->isAtEnd(); }

  TextBytes* bytes_ = nullptr;
};

// The part of a level a value stands for, known from where it sits.
enum class Role {
  Ignored,
  Document,
  Sectors,
  Sector,
  Vertices,
  Vertex,
  Coordinate,
  Surfaces,
  Surface,
  Position,
  Selection,
  SelectionSector,
  SelectionSurface,
};

enum class ValueKind { Object, Array, Scalar };

// A scalar as the level needs it: a finite number, and whether it is a 32-bit integer.
struct Scalar {
  // Both stay empty for text, booleans and null. 3000000000 has only the number, so it can be a
  // coordinate but not a position; so does 2.0, because the parser reports it as a float.
  std::optional<double> number;
  std::optional<int> integer;
};

std::optional<int> integerOf(std::int64_t number) {
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

// One container the parser has entered and not yet left. An ignored container gets a frame too, so
// that leave() pops one for each successful enter().
struct Frame {
  Role role = Role::Ignored;
  // The items seen so far in an array, the role of the next member's value in an object.
  std::size_t items = 0;
  Role memberRole = Role::Ignored;
};

// Only roles whose value is an object have named members. An unknown key gives Ignored, so its
// value is parsed for syntax and depth but otherwise skipped.
Role memberRoleOf(Role object, std::string_view key) {
  switch (object) {
    case Role::Document:
      if (key == SectorsKey) return Role::Sectors;
      return key == SelectionKey ? Role::Selection : Role::Ignored;
    case Role::Sector:
      if (key == VerticesKey) return Role::Vertices;
      return key == SurfacesKey ? Role::Surfaces : Role::Ignored;
    case Role::Selection:
      if (key == SectorKey) return Role::SelectionSector;
      return key == SurfaceKey ? Role::SelectionSurface : Role::Ignored;
    case Role::Ignored:
    case Role::Sectors:
    case Role::Vertices:
    case Role::Vertex:
    case Role::Coordinate:
    case Role::Surfaces:
    case Role::Surface:
    case Role::Position:
    case Role::SelectionSector:
    case Role::SelectionSurface:
      return Role::Ignored;
  }
  return Role::Ignored;
}

Role elementRoleOf(Role array) {
  switch (array) {
    case Role::Sectors:
      return Role::Sector;
    case Role::Vertices:
      return Role::Vertex;
    case Role::Vertex:
      return Role::Coordinate;
    case Role::Surfaces:
      return Role::Surface;
    case Role::Surface:
      return Role::Position;
    case Role::Ignored:
    case Role::Document:
    case Role::Sector:
    case Role::Coordinate:
    case Role::Position:
    case Role::Selection:
    case Role::SelectionSector:
    case Role::SelectionSurface:
      return Role::Ignored;
  }
  return Role::Ignored;
}

// One member of the selection: absent, present but no 32-bit integer, or its number.
struct SelectionMember {
  bool isPresent = false;
  std::optional<int> value;
};

// Builds the sectors and the selection from the parser's events. Each fault is kept where it
// belongs and reported at the end in the order of checking, so that a file shows the same
// fault whatever the order of its members.
class LevelBuilder {
 public:
  explicit LevelBuilder(const TextBytes& bytes) : bytes_(bytes) {}

  bool null() { return scalar({}); }
  bool boolean(bool) { return scalar({}); }
  bool number_integer(std::int64_t number) {
    return scalar({static_cast<double>(number), integerOf(number)});
  }
  bool number_unsigned(std::uint64_t number) {
    // The limit is compared as unsigned 64-bit, since a number such as 18446744073709551615 does
    // not fit the signed type that integerOf() takes.
    const auto highest = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const std::optional<int> integer =
        number <= highest ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    return scalar({static_cast<double>(number), integer});
  }
  bool number_float(double number, const std::string&) {
    if (!std::isfinite(number)) return scalar({});
    return scalar({number, std::nullopt});
  }
  bool string(std::string&) { return scalar({}); }
  bool binary(json::binary_t&) { return scalar({}); }
  bool start_object(std::size_t) { return enter(ValueKind::Object); }
  bool start_array(std::size_t) { return enter(ValueKind::Array); }
  bool key(std::string& name) {
    // A key comes before its value, so the role waits in the frame until roleOfNext() reads it for
    // that value.
    stack_.back().memberRole = memberRoleOf(stack_.back().role, name);
    return true;
  }
  bool end_object() { return leave(); }
  bool end_array() { return leave(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    // The library reports a number such as 1e999 as out_of_range rather than as a syntax error.
    // Returning false ends the parse, and finish() throws the kept text.
    if (dynamic_cast<const json::out_of_range*>(&error) != nullptr) {
      fault_ = std::string(NumberOutOfRangeText);
    } else {
      fault_ = fillPattern(NotJsonText, {count(position)});
    }
    return false;
  }

  // Throws LevelReadError for the first fault.
  LevelContents finish() {
    // A NUL outranks the parser's own fault, which would only describe an early end of the text,
    // or be absent if the NUL follows the closing brace. The position counts from 0 and the
    // message from 1: a NUL after 10 bytes is reported at byte 11.
    if (bytes_.nulPosition())
      throw LevelReadError(fillPattern(NotJsonText, {count(*bytes_.nulPosition() + 1)}));
    if (fault_) throw LevelReadError(*fault_);
    if (documentFault_) throw LevelReadError(*documentFault_);
    if (!hasSectors_) throw LevelReadError(fillPattern(MissingMemberText, {FileName, SectorsKey}));
    if (sectorsFault_) throw LevelReadError(*sectorsFault_);
    // The sectors are moved out, so finish() gives the full contents only once.
    return {std::move(sectors_), selection()};
  }

 private:
  Role roleOfNext() {
    if (stack_.empty()) return Role::Document;
    Frame& parent = stack_.back();
    // These three are the object roles, whose values are known by key; under other roles the items
    // are counted. An ignored object is counted as well, which does no harm because its members
    // stay ignored.
    if (parent.role == Role::Document || parent.role == Role::Sector ||
        parent.role == Role::Selection) {
      return parent.memberRole;
    }
    ++parent.items;
    return elementRoleOf(parent.role);
  }

  // The number of the item in the array on top, once roleOfNext() has counted it.
  std::size_t itemIndex() const { return stack_.back().items - 1; }

  bool enter(ValueKind kind) {
    // Tested before the push: with five containers open a sixth is refused, even within an ignored
    // member, and the parser stops there.
    if (stack_.size() >= MaxLevelDepth) {
      fault_ = fillPattern(TooDeepText, {count(MaxLevelDepth), count(bytes_.bytesRead())});
      return false;
    }
    const Role role = roleOfNext();
    // begin() runs before the new frame is pushed, so itemIndex() there still reads the array that
    // holds this value.
    stack_.push_back({begin(role, kind, {}), 0, Role::Ignored});
    return true;
  }

  bool scalar(const Scalar& value) {
    begin(roleOfNext(), ValueKind::Scalar, value);
    return true;
  }

  // Takes a value in `role`; returns the role of its frame when it is a container.
  Role begin(Role role, ValueKind kind, const Scalar& value) {
    const bool isObject = kind == ValueKind::Object;
    const bool isArray = kind == ValueKind::Array;
    switch (role) {
      case Role::Ignored:
        return Role::Ignored;
      case Role::Document:
        if (isObject) return Role::Document;
        // Returning Ignored lets the parser go on through the wrong value, so a later syntax error
        // is still found and is reported first by finish().
        documentFault_ = fillPattern(NotObjectText, {FileName});
        return Role::Ignored;
      case Role::Sectors:
        // A repeated "sectors" member starts afresh: the sectors and the fault of the earlier one
        // are dropped, so the last one counts.
        hasSectors_ = true;
        sectors_.clear();
        sectorsFault_.reset();
        if (isArray) return Role::Sectors;
        sectorsFault_ = fillPattern(MemberNotArrayText, {FileName, SectorsKey});
        return Role::Ignored;
      case Role::Sector:
        return beginSector(isObject);
      case Role::Vertices:
        return beginList(vertices_, isArray, Role::Vertices, VerticesKey);
      case Role::Vertex:
        if (!isArray) {
          vertexFault(itemIndex());
          return Role::Ignored;
        }
        coordinates_.clear();
        isPoint_ = true;
        return Role::Vertex;
      case Role::Coordinate:
        // [1,2,3,4] fails at its fourth item and [1,"a",3] at its second, while [1,2] is caught by
        // the count in endVertex(). coordinates_ never grows beyond three.
        if (!value.number || coordinates_.size() == Coordinates) isPoint_ = false;
        if (isPoint_) coordinates_.push_back(*value.number);
        return Role::Ignored;
      case Role::Surfaces:
        return beginList(surfaces_, isArray, Role::Surfaces, SurfacesKey);
      case Role::Surface:
        if (!isArray) {
          listFault(surfaces_, fillPattern(NotArrayText, {surfaceName(itemIndex())}));
          return Role::Ignored;
        }
        // The empty surface goes in at once and the Position case fills it through back(). Its
        // index is saved, because by then itemIndex() counts the positions within the surface.
        sector_.surfaces.emplace_back();
        surfaceIndex_ = itemIndex();
        return Role::Surface;
      case Role::Position:
        if (value.integer) {
          sector_.surfaces.back().vertices.push_back(*value.integer);
        } else {
          listFault(surfaces_, fillPattern(NotIntegerText, {surfaceName(surfaceIndex_) + ", " +
                                                            itemName("position", itemIndex())}));
        }
        return Role::Ignored;
      case Role::Selection:
        hasSelection_ = true;
        isSelectionObject_ = isObject;
        // A repeated selection replaces the earlier one as a whole: a member missing from the last
        // one is not filled in from the one before.
        selectionSector_ = {};
        selectionSurface_ = {};
        return isObject ? Role::Selection : Role::Ignored;
      case Role::SelectionSector:
        // An object or array arrives here with an empty Scalar, so it counts as present but not as
        // an integer.
        selectionSector_ = {true, value.integer};
        return Role::Ignored;
      case Role::SelectionSurface:
        selectionSurface_ = {true, value.integer};
        return Role::Ignored;
    }
    return Role::Ignored;
  }

  // A sector's list of vertices or of surfaces: present, and its first fault.
  struct ListState {
    bool isPresent = false;
    std::optional<std::string> fault;
  };

  Role beginSector(bool isObject) {
    // Saved because the sector's parts are read with deeper frames on top, while their fault texts
    // still have to name the sector.
    sectorIndex_ = itemIndex();
    if (!isObject) {
      sectorFault(fillPattern(NotObjectText, {sectorName()}));
      return Role::Ignored;
    }
    sector_ = Sector();
    vertices_ = {};
    surfaces_ = {};
    return Role::Sector;
  }

  Role beginList(ListState& list, bool isArray, Role role, std::string_view key) {
    // A repeated member replaces the earlier list along with its fault; the sector's other list is
    // left alone.
    list = {true, std::nullopt};
    if (role == Role::Vertices) sector_.vertices.clear();
    if (role == Role::Surfaces) sector_.surfaces.clear();
    if (isArray) return role;
    list.fault = fillPattern(MemberNotArrayText, {sectorName(), key});
    return Role::Ignored;
  }

  bool leave() {
    // The frame is popped first, so that endVertex() finds the array of vertices on top and can
    // take the vertex's index from its count.
    const Frame frame = stack_.back();
    stack_.pop_back();
    if (frame.role == Role::Vertex) endVertex();
    if (frame.role == Role::Sector) endSector();
    return true;
  }

  void endVertex() {
    if (!isPoint_ || coordinates_.size() != Coordinates) {
      vertexFault(stack_.back().items - 1);
      return;
    }
    sector_.vertices.push_back({coordinates_[0], coordinates_[1], coordinates_[2]});
  }

  void endSector() {
    // The vertices are checked before the surfaces, whichever came first in the text, and a faulty
    // sector is not added.
    if (!vertices_.isPresent)
      return sectorFault(fillPattern(MissingMemberText, {sectorName(), VerticesKey}));
    if (vertices_.fault) return sectorFault(*vertices_.fault);
    if (!surfaces_.isPresent)
      return sectorFault(fillPattern(MissingMemberText, {sectorName(), SurfacesKey}));
    if (surfaces_.fault) return sectorFault(*surfaces_.fault);
    if (!sectorsFault_) sectors_.push_back(std::move(sector_));
  }

  void vertexFault(std::size_t vertex) {
    // Tested here as well as in listFault(), which spares building the text for each further bad
    // vertex.
    if (vertices_.fault) return;
    listFault(vertices_,
              fillPattern(NotPointText, {sectorName() + ", " + itemName("vertex", vertex)}));
  }

  static void listFault(ListState& list, std::string fault) {
    if (!list.fault) list.fault = std::move(fault);
  }

  // Only the first faulty sector is reported; the sectors after it are no longer kept.
  void sectorFault(std::string fault) {
    if (sectorsFault_) return;
    sectorsFault_ = std::move(fault);
    sectors_.clear();
  }

  std::string sectorName() const { return itemName("sector", sectorIndex_); }
  std::string surfaceName(std::size_t surface) const {
    return sectorName() + ", " + itemName("surface", surface);
  }

  // Called only once the sectors have passed, so a file with faults in both shows the one in the
  // sectors.
  Selection selection() const {
    if (!hasSelection_)
      throw LevelReadError(fillPattern(MissingMemberText, {FileName, SelectionKey}));
    if (!isSelectionObject_) throw LevelReadError(fillPattern(NotObjectText, {SelectionName}));
    return {selectionNumber(selectionSector_, SectorKey),
            selectionNumber(selectionSurface_, SurfaceKey)};
  }

  static int selectionNumber(const SelectionMember& member, std::string_view key) {
    if (!member.isPresent)
      throw LevelReadError(fillPattern(MissingMemberText, {SelectionName, key}));
    if (member.value) return *member.value;
    throw LevelReadError(
        fillPattern(NotIntegerText, {std::string(SelectionName) + " " + std::string(key)}));
  }

  const TextBytes& bytes_;
  std::vector<Frame> stack_;
  // A fault that stopped the parse; the other faults kept below leave it running.
  std::optional<std::string> fault_;
  std::optional<std::string> documentFault_;
  bool hasSectors_ = false;
  std::optional<std::string> sectorsFault_;
  std::vector<Sector> sectors_;
  Sector sector_;
  std::size_t sectorIndex_ = 0;
  ListState vertices_;
  ListState surfaces_;
  std::size_t surfaceIndex_ = 0;
  std::vector<double> coordinates_;
  bool isPoint_ = false;
  bool hasSelection_ = false;
  bool isSelectionObject_ = false;
  SelectionMember selectionSector_;
  SelectionMember selectionSurface_;
};

}  // namespace

LevelContents readLevelContents(std::istream& in) {
  // The builder refers to bytes and the iterators point at it, so it is made first and destroyed
  // last.
  TextBytes bytes(in);
  LevelBuilder builder(bytes);
  // The result needs no test: parse_error() and enter() are the two places that return false, and
  // both set fault_, which leads finish() to throw.
  json::sax_parse(ByteIterator(bytes), ByteIterator(), &builder);
  return builder.finish();
}

}  // namespace standin
