/*
 * Checks a whole JSON text in one pass and records it as a flat list of nodes in text order, which
 * the lookup methods then read. Nodes hold offsets into the text rather than copies, so the caller
 * must keep the text alive and unchanged while the document is used. Strings are unescaped and
 * numbers converted only on request. Those readers repeat none of the syntax checks, so they may
 * be used only after parse() has returned true.
 */
#include "platform/socket/JsonDocument.h"

#include "platform/socket/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace platform {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Offsets and node numbers are both stored as Index. Each node takes at least one byte of text, so
// a text within this limit cannot overflow either.
constexpr std::size_t MaxTextBytes = std::numeric_limits<JsonDocument::Index>::max();
constexpr std::size_t HexEscapeDigits = 4;
// The nodes a document keeps room for between texts: far more than any request or reply has.
constexpr std::size_t KeptNodes = 256;
constexpr char32_t HighSurrogateFirst = 0xD800;
constexpr char32_t LowSurrogateFirst = 0xDC00;
constexpr char32_t LowSurrogateLast = 0xDFFF;
constexpr char32_t SurrogateBits = 10;

// A byte that stands for itself inside a string: no quote, backslash, control or UTF-8 byte.
bool isPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

template <class Item>
void emptyKeepingLittleRoom(std::vector<Item>& items) {
  // clear() keeps the capacity, so one huge text would hold its memory for good; assigning a new
  // vector gives it back.
  if (items.capacity() > KeptNodes) {
    items = std::vector<Item>();
  }
  items.clear();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape at the start of `digits`; nothing when they are not.
std::optional<char32_t> hexQuad(std::string_view digits) {
  if (digits.size() < HexEscapeDigits) return std::nullopt;
  char32_t value = 0;
  for (std::size_t index = 0; index < HexEscapeDigits; ++index) {
    const int digit = hexValue(digits[index]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

bool isHighSurrogate(char32_t unit) { return unit >= HighSurrogateFirst && unit < LowSurrogateFirst; }
bool isLowSurrogate(char32_t unit) { return unit >= LowSurrogateFirst && unit <= LowSurrogateLast; }

// The code point of the \u escape whose digits start `escape` (after "\u"), and how many
// bytes it took, a surrogate pair taking both of its escapes; nothing when it is malformed.
struct UnicodeEscape {
  char32_t codePoint;
  std::size_t length;
};

std::optional<UnicodeEscape> readUnicodeEscape(std::string_view escape) {
  const std::optional<char32_t> unit = hexQuad(escape);
  if (!unit || isLowSurrogate(*unit)) return std::nullopt;
  if (!isHighSurrogate(*unit)) return UnicodeEscape{*unit, HexEscapeDigits};
  constexpr std::size_t PairGap = 2;
  const std::string_view rest = escape.substr(HexEscapeDigits);
  if (!rest.starts_with("\\u")) return std::nullopt;
  const std::optional<char32_t> low = hexQuad(rest.substr(PairGap));
  if (!low || !isLowSurrogate(*low)) return std::nullopt;
  const char32_t codePoint =
      0x10000 + ((*unit - HighSurrogateFirst) << SurrogateBits) + (*low - LowSurrogateFirst);
  return UnicodeEscape{codePoint, 2 * HexEscapeDigits + PairGap};
}

// The lead byte carries the top bits and each later byte six more: 0x20AC becomes E2 82 AC.
// Surrogates do not reach this, as readUnicodeEscape() joins or refuses them.
void appendUtf8(std::string& text, char32_t codePoint) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) {
    text.push_back(byte(codePoint));
  } else if (codePoint < 0x800) {
    text.push_back(byte(0xC0 | (codePoint >> 6)));
    text.push_back(byte(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    text.push_back(byte(0xE0 | (codePoint >> 12)));
    text.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(byte(0x80 | (codePoint & 0x3F)));
  } else {
    text.push_back(byte(0xF0 | (codePoint >> 18)));
    text.push_back(byte(0x80 | ((codePoint >> 12) & 0x3F)));
    text.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(byte(0x80 | (codePoint & 0x3F)));
  }
}

// '\0' means that no such escape exists, which is unambiguous because none of the accepted letters
// yields it. Callers handle 'u' before asking.
char simpleEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return '\0';
  }
}

// The text of a string already checked by the parser, its escapes resolved.
void unescape(std::string_view raw, std::string& text) {
  text.clear();
  std::size_t index = 0;
  while (index < raw.size()) {
    const std::size_t backslash = raw.find('\\', index);
    // With no backslash left, the count is larger than the remaining text and substr() cuts it to
    // the rest.
    text.append(raw.substr(index, backslash - index));
    if (backslash == std::string_view::npos) return;
    const char kind = raw[backslash + 1];
    if (kind != 'u') {
      text.push_back(simpleEscape(kind));
      index = backslash + 2;
      continue;
    }
    // Dereferenced without a test because Parser::escape() accepted this same escape through the
    // same function.
    const UnicodeEscape escape = *readUnicodeEscape(raw.substr(backslash + 2));
    appendUtf8(text, escape.codePoint);
    index = backslash + 2 + escape.length;
  }
}

// Beyond the double's range a literal overflows when its magnitude is at least 1, and
// underflows to zero otherwise: nothing lies between the two but doubles.
bool overflows(std::string_view literal) {
  std::size_t index = literal.starts_with('-') ? 1 : 0;
  // The power of ten that puts the point just before the first significant digit: 123.4 gives 3,
  // and 0.00123 gives -2.
  long long magnitude = 0;
  bool isBeforePoint = true;
  bool hasSignificantDigit = false;
  for (; index < literal.size() && literal[index] != 'e' && literal[index] != 'E'; ++index) {
    const char c = literal[index];
    if (c == '.') {
      isBeforePoint = false;
      continue;
    }
    if (c != '0') hasSignificantDigit = true;
    if (isBeforePoint && hasSignificantDigit) ++magnitude;
    if (!isBeforePoint && !hasSignificantDigit) --magnitude;
  }
  long long exponent = 0;
  if (index < literal.size()) {
    std::string_view digits = literal.substr(index + 1);
    const bool isNegative = digits.starts_with('-');
    if (isNegative || digits.starts_with('+')) digits.remove_prefix(1);
    // The cap keeps an exponent of any number of digits from overflowing the long long.
    constexpr long long ExponentCap = 1'000'000'000;
    for (const char c : digits) {
      exponent = std::min(exponent * 10 + (c - '0'), ExponentCap);
    }
    if (isNegative) exponent = -exponent;
  }
  // The value is a fraction from 0.1 up to 1, times ten to this sum, so it reaches 1 exactly when
  // the sum is positive. 1e400 gives 1 + 400 and overflows; 1e-400 gives 1 - 400 and does not.
  return magnitude + exponent > 0;
}

// Any literal of this many digits or fewer is an integer well inside the double's range.
constexpr std::size_t SafeLiteralChars = 18;

bool isBeyondDoubleRange(std::string_view literal) {
  if (literal.size() <= SafeLiteralChars && literal.find_first_of(".eE") == std::string_view::npos) {
    return false;
  }
  double value = 0;
  const auto read = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  // from_chars reports the same error for too large and too small, so overflows() has to tell them
  // apart.
  return read.ec == std::errc::result_out_of_range && overflows(literal);
}

}  // namespace

// Writes each container's node ahead of its contents, and an object's entries as a name node
// followed by the value. {"a":[1,2]} gives object 0, name 1, array 2 and numbers 3 and 4; the
// array and the object both end at 5. Open containers wait on the open_ stack instead of in
// recursive calls, so deep nesting does not use up the call stack.
class JsonDocument::Parser {
 public:
  Parser(std::string_view text, std::vector<Node>& nodes, std::vector<Index>& open)
      : text_(text), nodes_(nodes), open_(open) {}

  bool parse() {
    if (text_.starts_with(ByteOrderMark)) position_ = ByteOrderMark.size();
    if (!value()) return false;
    // A text that is a single scalar opens nothing and skips this loop. Each round either closes
    // the innermost container or reads one more element of it.
    while (!open_.empty()) {
      if (!continueContainer()) return false;
    }
    skipSpace();
    return position_ == text_.size();
  }

 private:
  bool isAtEnd() const { return position_ >= text_.size(); }
  char current() const { return text_[position_]; }

  void skipSpace() {
    while (!isAtEnd() && isSpace(current())) ++position_;
  }

  Index add(Kind kind, bool isSpecial, std::size_t begin, std::size_t length) {
    const auto index = static_cast<Index>(nodes_.size());
    // The end of index + 1 is final for a scalar. A container's is replaced when its bracket
    // closes, once the number of nodes inside is known.
    nodes_.push_back({kind, isSpecial, static_cast<Index>(begin), static_cast<Index>(length),
                      index + 1});
    return index;
  }

  // The next value; a container is only opened, its elements come by continueContainer().
  bool value() {
    skipSpace();
    if (isAtEnd()) return false;
    switch (current()) {
      case '{': return open(Kind::Object);
      case '[': return open(Kind::Array);
      case '"': return string();
      case 't': return literal("true", Kind::True);
      case 'f': return literal("false", Kind::False);
      case 'n': return literal("null", Kind::Null);
      default: return number();
    }
  }

  bool open(Kind kind) {
    open_.push_back(add(kind, false, position_, 0));
    ++position_;
    return true;
  }

  // Always works on the innermost open container. When an element is itself a container, value()
  // only pushes it, and the following calls fill it before this one goes on.
  bool continueContainer() {
    const Index container = open_.back();
    const bool isObject = nodes_[container].kind == Kind::Object;
    // No node has been added since the container's own, so no comma is due yet.
    const bool isFirst = nodes_.size() == container + 1;
    skipSpace();
    if (isAtEnd()) return false;
    // Tested before the comma, so [] closes at once. In [1,] the comma commits to another value,
    // and the bracket found there is refused.
    if (current() == (isObject ? '}' : ']')) {
      ++position_;
      nodes_[container].end = static_cast<Index>(nodes_.size());
      open_.pop_back();
      return true;
    }
    if (!isFirst) {
      if (current() != ',') return false;
      ++position_;
    }
    if (!isObject) return value();
    skipSpace();
    if (isAtEnd() || current() != '"' || !string()) return false;
    skipSpace();
    if (isAtEnd() || current() != ':') return false;
    ++position_;
    return value();
  }

  bool literal(std::string_view word, Kind kind) {
    if (text_.substr(position_, word.size()) != word) return false;
    add(kind, false, position_, word.size());
    position_ += word.size();
    return true;
  }

  // The node's range leaves out both quotes, and isSpecial records whether there are escapes to
  // resolve. Raw control bytes and sequences that checkUtf8Sequence() rejects fail the whole text.
  bool string() {
    const std::size_t begin = ++position_;
    bool hasEscapes = false;
    while (!isAtEnd()) {
      const auto byte = static_cast<unsigned char>(current());
      if (isPlainAscii(byte)) {
        ++position_;
        continue;
      }
      if (byte == '"') {
        add(Kind::String, hasEscapes, begin, position_ - begin);
        ++position_;
        return true;
      }
      if (byte < 0x20) return false;
      if (byte == '\\') {
        hasEscapes = true;
        if (!escape()) return false;
        continue;
      }
      const Utf8Sequence sequence = checkUtf8Sequence(text_.substr(position_));
      if (sequence.length == 0) return false;
      position_ += sequence.length;
    }
    return false;
  }

  // Steps over one escape, its backslash first.
  bool escape() {
    if (position_ + 1 >= text_.size()) return false;
    const char kind = text_[position_ + 1];
    position_ += 2;
    if (kind != 'u') return simpleEscape(kind) != '\0';
    const std::optional<UnicodeEscape> escape = readUnicodeEscape(text_.substr(position_));
    if (!escape) return false;
    position_ += escape->length;
    return true;
  }

  void digits() {
    while (!isAtEnd() && isDigit(current())) ++position_;
  }

  // For a number, isSpecial means that it has neither fraction nor exponent. After a leading 0 no
  // more digits are taken, so 01 leaves the 1 behind, and the caller fails on it as neither a
  // separator nor the end.
  bool number() {
    const std::size_t begin = position_;
    if (current() == '-') ++position_;
    if (isAtEnd() || !isDigit(current())) return false;
    if (current() == '0') {
      ++position_;
    } else {
      digits();
    }
    bool isInteger = true;
    if (!isAtEnd() && current() == '.') {
      isInteger = false;
      ++position_;
      if (isAtEnd() || !isDigit(current())) return false;
      digits();
    }
    if (!isAtEnd() && (current() == 'e' || current() == 'E')) {
      isInteger = false;
      ++position_;
      if (!isAtEnd() && (current() == '+' || current() == '-')) ++position_;
      if (isAtEnd() || !isDigit(current())) return false;
      digits();
    }
    const std::string_view literal = text_.substr(begin, position_ - begin);
    // A literal beyond the double's range is no number JSON readers agree on.
    if (isBeyondDoubleRange(literal)) return false;
    add(Kind::Number, isInteger, begin, literal.size());
    return true;
  }

  std::string_view text_;
  std::vector<Node>& nodes_;
  std::vector<Index>& open_;
  std::size_t position_ = 0;
};

// Replaces whatever was parsed before, so earlier node indexes no longer apply. The vectors keep
// their room for the next text. After a false return the nodes may be a partial list.
bool JsonDocument::parse(std::string_view text) {
  text_ = text;
  nodes_.clear();
  open_.clear();
  if (text.size() > MaxTextBytes) return false;
  return Parser(text, nodes_, open_).parse();
}

// Lets go of the text as well as the nodes, so nothing of the old document can be read afterwards.
void JsonDocument::shrinkRoom() {
  text_ = {};
  emptyKeepingLittleRoom(nodes_);
  emptyKeepingLittleRoom(open_);
}

// The last of several equal names wins, which is why the loop does not stop at a match:
// {"a":1,"a":2} gives the node of 2. Stepping on from the value's node, entry + 1, skips
// everything nested in that value.
std::optional<JsonDocument::Index> JsonDocument::member(Index object, std::string_view name) const {
  std::optional<Index> found;
  for (Index entry = first(object); entry != end(object); entry = after(entry + 1)) {
    if (textEquals(entry, name)) found = entry + 1;
  }
  return found;
}

std::size_t JsonDocument::distinctNames(Index object) const {
  std::array<Index, MaxNamesCounted> seen{};
  std::size_t count = 0;
  for (Index entry = first(object); entry != end(object) && count < MaxNamesCounted;
       entry = after(entry + 1)) {
    const bool isNew = std::none_of(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(count),
                                    [&](Index known) { return namesEqual(known, entry); });
    if (isNew) seen[count++] = entry;
  }
  return count;
}

bool JsonDocument::namesEqual(Index a, Index b) const {
  // An unescaped name can be compared straight from the text; only an escaped one needs a scratch
  // string here.
  if (!nodes_[a].isSpecial) return textEquals(b, raw(a));
  std::string scratch;
  return textEquals(b, text(a, scratch));
}

std::string_view JsonDocument::raw(Index node) const {
  return text_.substr(nodes_[node].textBegin, nodes_[node].textLength);
}

// The view points into the document's text or, if there are escapes, into `scratch`. The caller
// must therefore keep `scratch` alive and not reuse it while reading the result.
std::string_view JsonDocument::text(Index string, std::string& scratch) const {
  if (!nodes_[string].isSpecial) return raw(string);
  unescape(raw(string), scratch);
  return scratch;
}

bool JsonDocument::textEquals(Index string, std::string_view expected) const {
  if (!nodes_[string].isSpecial) return raw(string) == expected;
  std::string scratch;
  return text(string, scratch) == expected;
}

// Nothing for a literal with a point or an exponent, even a whole one such as 1e2, nor for an
// integer that does not fit in 64 bits.
std::optional<std::int64_t> JsonDocument::integerValue(Index number) const {
  if (!nodes_[number].isSpecial) return std::nullopt;
  const std::string_view literal = raw(number);
  std::int64_t value = 0;
  const auto read = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (read.ec != std::errc()) return std::nullopt;
  return value;
}

double JsonDocument::realValue(Index number) const {
  // Integers outside the 64-bit range, like fractions and exponents, go on to the conversion
  // below.
  if (const std::optional<std::int64_t> integer = integerValue(number)) {
    return static_cast<double>(*integer);
  }
  const std::string_view literal = raw(number);
  double value = 0;
  const auto read = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (read.ec == std::errc()) return value;
  // The parser took no literal beyond the range: this one is too small, and reads as zero.
  return literal.starts_with('-') ? -0.0 : 0.0;
}

}  // namespace platform
