// Checks readRealNumber against a second reading of the same grammar written another way:
// the text is trimmed and split at the exponent letter instead of scanned left to right,
// and the value comes from the C library's own conversions of the untouched digits rather
// than from the reader's normalised significant digits.
//
// The reader works the value out in the extended format and then rounds to double, so its
// result must equal the C library's extended conversion rounded to double, bit for bit.
// Against the correctly rounded double it may differ by the one ulp that double rounding
// allows, and so be invalid where the correctly rounded value is the largest double.

#include "pipe/RealNumberReader.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Digits = "0123456789";

// The C locale, so that the oracle's conversions read '.' whatever LC_NUMERIC says.
class CLocale {
 public:
  CLocale() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)) {}
  ~CLocale() { freelocale(locale_); }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

struct Expectation {
  bool isValid = false;
  std::string cText;  // the number as the C library reads it; empty when it has no digits
  bool isNegative = false;
};

bool allOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

std::string_view withoutSign(std::string_view part) {
  if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
    part.remove_prefix(1);
  }
  return part;
}

bool isValidMantissa(std::string_view unsignedMantissa, std::string_view decimalSymbol) {
  const std::size_t symbol = unsignedMantissa.find(decimalSymbol);
  if (symbol == std::string_view::npos) {
    return !unsignedMantissa.empty() && allOf(unsignedMantissa, Digits);
  }
  return allOf(unsignedMantissa.substr(0, symbol), Digits) &&
         allOf(unsignedMantissa.substr(symbol + decimalSymbol.size()), Digits);
}

// The reader stops taking exponent digits once the value is 500 or more, so without its
// leading zeros the exponent is at most four digits, the first three worth less than 500.
bool isValidExponentDigits(std::string_view digits) {
  if (!allOf(digits, Digits)) {
    return false;
  }
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string_view::npos) {
    return true;
  }
  const std::string_view significant = digits.substr(firstNonZero);
  if (significant.size() <= 3) {
    return true;
  }
  return significant.size() == 4 && std::stoi(std::string(significant.substr(0, 3))) < 500;
}

Expectation expectationFor(std::string_view text, std::string_view decimalSymbol) {
  Expectation expectation;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return expectation;
  }
  const std::string_view number = text.substr(first, text.find_last_not_of(' ') - first + 1);
  const std::size_t letter = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, letter);
  const std::string_view unsignedMantissa = withoutSign(mantissa);
  if (!isValidMantissa(unsignedMantissa, decimalSymbol)) {
    return expectation;
  }
  std::string_view exponentDigits;
  std::string_view exponentSign;
  if (letter != std::string_view::npos) {
    const std::string_view exponent = number.substr(letter + 1);
    exponentDigits = withoutSign(exponent);
    exponentSign = exponent.substr(0, exponent.size() - exponentDigits.size());
    if (!isValidExponentDigits(exponentDigits)) {
      return expectation;
    }
  }
  expectation.isValid = true;
  expectation.isNegative = mantissa.size() != unsignedMantissa.size() && mantissa.front() == '-';
  if (unsignedMantissa.find_first_of(Digits) == std::string_view::npos) {
    return expectation;
  }
  expectation.cText = std::string(unsignedMantissa);
  const std::size_t symbol = expectation.cText.find(decimalSymbol);
  if (symbol != std::string::npos) {
    expectation.cText.replace(symbol, decimalSymbol.size(), ".");
  }
  if (!exponentDigits.empty()) {
    expectation.cText.append("e").append(exponentSign).append(exponentDigits);
  }
  return expectation;
}

[[noreturn]] void fail(const char* what, std::string_view text, std::string_view decimalSymbol,
                       const std::optional<double>& actual) {
  std::fprintf(stderr, "%s for '%.*s' with symbol '%.*s': reader gave %s %.17g\n", what,
               static_cast<int>(text.size()), text.data(), static_cast<int>(decimalSymbol.size()),
               decimalSymbol.data(),
               actual ? "value" : "invalid", actual.value_or(0.0));
  std::abort();
}

bool isWithinOneUlp(double actual, double nearest) {
  return actual == nearest || actual == std::nextafter(nearest, 0.0) ||
         actual == std::nextafter(nearest, std::numeric_limits<double>::infinity());
}

void checkValue(std::string_view text, std::string_view decimalSymbol, const Expectation& expectation,
                const std::optional<double>& actual) {
  static const CLocale cLocale;
  long double extended = 0.0L;
  double nearest = 0.0;
  if (!expectation.cText.empty()) {
    extended = strtold_l(expectation.cText.c_str(), nullptr, cLocale.get());
    nearest = strtod_l(expectation.cText.c_str(), nullptr, cLocale.get());
  }
  const double sign = expectation.isNegative ? -1.0 : 1.0;
  const double roundedTwice = static_cast<double>(extended);
  if (std::isinf(roundedTwice)) {
    if (actual) {
      fail("value where the extended value overflows a double", text, decimalSymbol, actual);
    }
    if (!std::isinf(nearest) && nearest != std::numeric_limits<double>::max()) {
      fail("invalid far below the largest double", text, decimalSymbol, actual);
    }
    return;
  }
  if (!actual) {
    fail("invalid where the value fits a double", text, decimalSymbol, actual);
  }
  if (std::signbit(*actual) != expectation.isNegative) {
    fail("sign differs", text, decimalSymbol, actual);
  }
  if (*actual != sign * roundedTwice) {
    fail("value differs from the extended value rounded to double", text, decimalSymbol, actual);
  }
  if (!isWithinOneUlp(std::fabs(*actual), nearest)) {
    fail("value more than one ulp from the nearest double", text, decimalSymbol, actual);
  }
}

std::string_view symbolFor(std::uint8_t selector) {
  switch (selector) {
    case ',': return ",";
    case 0xD9: return "\u066B";
    default: return ".";
  }
}

}  // namespace

// The first byte picks the decimal symbol: ',' a comma, 0xD9 U+066B (whose first byte it is,
// two bytes in all), anything else a point. The rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view decimalSymbol = symbolFor(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<double> actual = pipes::readRealNumber(text, decimalSymbol);
  const Expectation expectation = expectationFor(text, decimalSymbol);
  if (!expectation.isValid) {
    if (actual) {
      fail("value for a malformed text", text, decimalSymbol, actual);
    }
    return 0;
  }
  checkValue(text, decimalSymbol, expectation, actual);
  return 0;
}
