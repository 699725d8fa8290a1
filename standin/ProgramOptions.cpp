/*
 * Reads the program's command line into ProgramOptions and makes the usage and version texts.
 * parseProgramOptions() walks the arguments once through an ArgumentReader, which also fetches the
 * values that options take. The version's type and text are only noted on the way and joined by
 * versionOf() after the last argument. An unknown option, a missing value or a bad version throws
 * an OptionError with a text for the user.
 */
#include "standin/ProgramOptions.h"

#include "standin/StandinRun.h"
#include "standin/TextPattern.h"
#include "standin/Utf8Path.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace standin {
namespace {

constexpr std::string_view UsageText =
    "usage: jed-standin {} [--level FILE] [--save-on-exit FILE]\n"
    "                   [--version-type double|currency|string|null|empty] [--version VALUE]\n"
    "Serves a level as the automation object JED.App; without --level, a sample room.\n"
    "--version with no value after it prints the program's version; --help, this text.\n";
constexpr std::string_view UnknownOptionText = "unknown option \"{}\"";
constexpr std::string_view MissingValueText = "option {} needs a value";
constexpr std::string_view BadVersionTypeText =
    "--version-type must be double, currency, string, null or empty, not \"{}\"";
constexpr std::string_view BadDoubleText = "--version \"{}\" is not a finite number";
constexpr std::string_view BadCurrencyText =
    "--version \"{}\" is not a currency value (digits with at most four decimals)";
constexpr std::string_view VersionWithoutValueText =
    "--version cannot be given with --version-type {}";

constexpr std::string_view DefaultVersion = "8.5";
constexpr std::string_view OptionStart = "--";
// Set by the build from the project's own record.
constexpr std::string_view ProgramVersion = KESTROW_VERSION;

enum class VersionType { Double, Currency, String, Null, Empty };

VersionType versionTypeOf(std::string_view name) {
  if (name == "double") return VersionType::Double;
  if (name == "currency") return VersionType::Currency;
  if (name == "string") return VersionType::String;
  if (name == "null") return VersionType::Null;
  if (name == "empty") return VersionType::Empty;
  throw OptionError(fillPattern(BadVersionTypeText, {name}));
}

double doubleOf(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Three tests are needed: the error code catches text that is no number, the end pointer catches
  // leftovers as in "8.5x", and isfinite() refuses "inf" and "nan", which from_chars() accepts.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw OptionError(fillPattern(BadDoubleText, {text}));
  }
  return value;
}

// "0.85" is 8500 ten-thousandths: the text is read as decimal digits, never through a double.
platform::Currency currencyOf(std::string_view text) {
  constexpr int Decimals = 4;
  const std::string_view original = text;
  const bool isNegative = text.starts_with('-');
  if (isNegative) text.remove_prefix(1);
  const auto point = text.find('.');
  // Without a point, find() gives npos and substr(0, npos) is the whole text.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // A digit is needed before a point and after it, so "5." and ".5" are refused, and so is "+5". A
  // second minus sign is stopped here too; from_chars() below would accept it.
  const bool isDigits = !whole.empty() && whole.find_first_not_of("0123456789") == whole.npos &&
                        fraction.find_first_not_of("0123456789") == fraction.npos &&
                        fraction.size() <= Decimals &&
                        (point == std::string_view::npos || !fraction.empty());
  std::int64_t units = 0;
  // Filling the decimals up to four turns the joined digits into ten-thousandths: "8.5" gives "8"
  // + "5" + "000", so 85000. The min() keeps the unsigned subtraction from wrapping when the
  // fraction is too long.
  const std::string digits =
      std::string(whole) + std::string(fraction) +
      std::string(Decimals - std::min<std::size_t>(fraction.size(), Decimals), '0');
  // The digits are read without the sign, so the largest amount is 922337203685477.5807 in either
  // direction; beyond it from_chars() reports an error.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), units);
  if (!isDigits || error != std::errc() || end != digits.data() + digits.size()) {
    throw OptionError(fillPattern(BadCurrencyText, {original}));
  }
  return {isNegative ? -units : units};
}

// With no text the default is used in the chosen type: the double 8.5, a currency of 85000 units
// or the string "8.5". A given string is kept as it stands, without a check.
platform::Variant versionOf(VersionType type, const std::optional<std::string_view>& text) {
  switch (type) {
    case VersionType::Double:
      return doubleOf(text.value_or(DefaultVersion));
    case VersionType::Currency:
      return currencyOf(text.value_or(DefaultVersion));
    case VersionType::String:
      return std::string(text.value_or(DefaultVersion));
    case VersionType::Null:
      if (text) throw OptionError(fillPattern(VersionWithoutValueText, {"null"}));
      return platform::NullValue{};
    case VersionType::Empty:
      if (text) throw OptionError(fillPattern(VersionWithoutValueText, {"empty"}));
      return {};
  }
  return {};
}

// Hands out the arguments in order, with the value of an option that takes one.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  bool isDone() const { return next_ == arguments_.size(); }
  // A word with a single dash counts as a value, so "--version -1" sets the version, while
  // "--version --headless" leaves the second word to be read as an option.
  bool isValueNext() const { return !isDone() && !arguments_[next_].starts_with(OptionStart); }
  // The caller must have made sure that isDone() is false.
  std::string_view take() { return arguments_[next_++]; }
  std::string_view valueOf(std::string_view option) {
    if (isDone()) throw OptionError(fillPattern(MissingValueText, {option}));
    return take();
  }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

}  // namespace

ProgramOptions parseProgramOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  VersionType versionType = VersionType::Double;
  std::optional<std::string_view> versionText;
  ArgumentReader reader(arguments);
  while (!reader.isDone()) {
    const std::string_view option = reader.take();
    if (option == "--headless") {
      options.isHeadless = true;
    } else if (option == "--help") {
      options.isHelpWanted = true;
    } else if (option == "--level") {
      options.levelFile = pathFromUtf8(reader.valueOf(option));
    } else if (option == "--save-on-exit") {
      options.saveOnExitFile = pathFromUtf8(reader.valueOf(option));
    } else if (option == "--version-type") {
      versionType = versionTypeOf(reader.valueOf(option));
    } else if (option == "--version" && !reader.isValueNext()) {
      // Reached when --version is last or another option follows it. This case comes first because
      // the next one takes an argument without looking.
      options.isVersionWanted = true;
    } else if (option == "--version") {
      versionText = reader.take();
    } else {
      throw OptionError(fillPattern(UnknownOptionText, {option}));
    }
  }
  // Done after the loop so that the type and the value may come in either order; of a repeated one
  // the last counts.
  options.version = versionOf(versionType, versionText);
  return options;
}

std::string usageText(std::string_view programSwitches) {
  return fillPattern(UsageText, {programSwitches});
}

std::string versionText() {
  return std::string(ProgramName) + " " + std::string(ProgramVersion) + "\n";
}

}  // namespace standin
