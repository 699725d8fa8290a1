#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One JSON text checked in full and laid out flat, without a tree of allocations: each value
// is a node, a container's elements (an object's as name, value) follow it in order. The
// text must outlive the document.
class JsonDocument {
 public:
  enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

  using Index = std::uint32_t;

  // False when `text` is not exactly one well-formed JSON value, whitespace around it allowed.
  // Strings must be valid UTF-8; a number beyond the double's range is refused. Keeps the nodes' room for the next text.
  bool parse(std::string_view text);
  // Forgets the text and gives back the room a large one took, keeping what usual messages
  // need, so that a document kept for its room does not hold a large text's worth for long.
  void shrinkRoom();

  static constexpr Index Root = 0;

  Kind kind(Index node) const { return nodes_[node].kind; }

  // A container's elements, an object's as name then value, run from first() up to end(),
  // each to the next by after().
  static Index first(Index container) { return container + 1; }
  Index after(Index node) const { return nodes_[node].end; }
  Index end(Index container) const { return nodes_[container].end; }

  // The object's member of this name, the last one when the name repeats.
  std::optional<Index> member(Index object, std::string_view name) const;
  // How many names the object has, each counted once, counting no further than
  // MaxNamesCounted.
  static constexpr std::size_t MaxNamesCounted = 3;
  std::size_t distinctNames(Index object) const;

  // The string's text with its escapes resolved: a view of the line, or of `scratch` when it
  // has escapes.
  std::string_view text(Index string, std::string& scratch) const;
  bool textEquals(Index string, std::string_view expected) const;

  // A number's value when it is an integer literal (no fraction, no exponent) in 64 bits.
  std::optional<std::int64_t> integerValue(Index number) const;
  // A number's value correctly rounded to a double. An integer literal is read as that
  // integer, so "-0" is 0.
  double realValue(Index number) const;

 private:
  struct Node {
    Kind kind;
    // A string with a backslash; a number without fraction or exponent.
    bool isSpecial;
    // For a string, its text between the quotes; for a number, its literal.
    Index textBegin;
    Index textLength;
    // One past the last node of its elements.
    Index end;
  };

  class Parser;

  std::string_view raw(Index node) const;
  bool namesEqual(Index a, Index b) const;

  std::string_view text_;
  std::vector<Node> nodes_;
  // The containers the parser is inside of, kept for its room.
  std::vector<Index> open_;
};

}  // namespace platform
