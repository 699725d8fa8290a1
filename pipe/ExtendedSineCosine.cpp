#include "pipe/ExtendedSineCosine.h"

#include "platform/ExtendedRounding.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace pipes {
namespace {

using Word = std::uint64_t;
using Wide = platform::WideInteger;

constexpr int WordBits = 64;
constexpr int WideBits = 128;

// A fraction with 127 bits after the binary point: values in [0, 2).
constexpr int FractionBits = WideBits - 1;
constexpr Wide One = Wide{1} << FractionBits;

// A non-negative number `mantissa` x 2^(exponent - 127); the mantissa's top bit is set.
struct Normalized {
  Wide mantissa = 0;
  int exponent = 0;
};

constexpr Wide wide(Word high, Word low) { return (Wide{high} << WordBits) | low; }

// The bits of 2/pi after the binary point, most significant word first: enough for the
// largest double, whose multiples of 2/pi below 4 start some 970 bits in.
constexpr std::array<Word, 24> TwoOverPi{
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08, 0x6599855f14a06840, 0x8dffd8804d732731, 0x06061556ca73a8c9};

// pi/2 x 2^127, rounded down.
constexpr Wide HalfPi = wide(0xc90fdaa22168c234, 0xc4c6628b80dc1cd1);

// Words of 2/pi taken into the product: the bits past them move the reduced angle by less
// than 2^-200 of a quarter turn, far below what the nearest doubles to a multiple of pi/2 need.
constexpr int ProductWindow = 5;
using Product = std::array<Word, ProductWindow + 1>;  // least significant word first

// The double just below pi/4: up to it the angle needs no reduction.
constexpr double QuarterPiBelow = 0x1.921fb54442d18p-1;

// Series terms kept: the first left out is below 2^-140 for |r| <= pi/4.
constexpr int SeriesTerms = 18;

int bitWidth(Wide value) {
  const Word high = static_cast<Word>(value >> WordBits);
  const Word width = high != 0 ? WordBits + std::bit_width(high)
                                : std::bit_width(static_cast<Word>(value));
  return static_cast<int>(width);
}

// The high 128 bits of the 256-bit product.
Wide multiplyHigh(Wide a, Wide b) {
  const Wide aHigh = a >> WordBits, aLow = static_cast<Word>(a);
  const Wide bHigh = b >> WordBits, bLow = static_cast<Word>(b);
  const Wide lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  const Wide middle = (lowLow >> WordBits) + static_cast<Word>(lowHigh) + static_cast<Word>(highLow);
  return aHigh * bHigh + (lowHigh >> WordBits) + (highLow >> WordBits) + (middle >> WordBits);
}

// The product of two fractions of 127 bits, rounded down.
Wide fractionProduct(Wide a, Wide b) {
  const Wide high = multiplyHigh(a, b);
  const Wide lowTopBit = (a * b) >> FractionBits & 1;
  return (high << 1) | lowTopBit;
}

Normalized normalized(Wide mantissa, int exponent) {
  const int shift = WideBits - bitWidth(mantissa);
  return {mantissa << shift, exponent - shift};
}

// The product of two normalized numbers, normalized again.
Normalized product(const Normalized& a, const Normalized& b) {
  const Wide high = multiplyHigh(a.mantissa, b.mantissa);
  const Wide lowTopBit = (a.mantissa * b.mantissa) >> FractionBits & 1;
  if (high >> FractionBits != 0) return {high, a.exponent + b.exponent + 1};
  return {(high << 1) | lowTopBit, a.exponent + b.exponent};
}

long double toExtended(const Normalized& value, bool isNegative) {
  return *platform::roundedToExtended(value.mantissa, value.exponent, isNegative);
}

// 1 - z/(a1 b1) (1 - z/(a2 b2) (1 - ...)), the nested form of the sine's (first = 2) or the
// cosine's (first = 1) series in z = r^2; every bracket lies in (0, 1].
Wide nestedSeries(Wide z, int first) {
  Wide inner = One;
  for (int k = SeriesTerms; k >= 1; --k) {
    const unsigned divisor = static_cast<unsigned>((2 * k + first - 2) * (2 * k + first - 1));
    inner = One - fractionProduct(z, inner) / divisor;
  }
  return inner;
}

// A reduced angle |r| <= pi/4 with its quarter turns.
struct Reduced {
  Normalized magnitude;  // mantissa 0 for r = 0
  bool isNegative = false;
  unsigned quarterTurns = 0;
};

bool bitOf(const Product& value, int index) {
  return (value[index / WordBits] >> (index % WordBits) & 1) != 0;
}

// The 128 bits of `value` starting at bit `top` downwards (bits below bit 0 are zero).
Wide bitsBelow(const Product& value, int top) {
  Wide bits = 0;
  for (int index = top; index > top - WideBits; --index) {
    bits = (bits << 1) | Wide{index >= 0 && bitOf(value, index)};
  }
  return bits;
}

// The low `count` bits of `value`, negated modulo 2^count.
void negateLowBits(Product& value, int count) {
  Word borrow = 0;
  for (std::size_t w = 0; w < value.size(); ++w) {
    const int low = static_cast<int>(w) * WordBits;
    if (low >= count) {
      value[w] = 0;
      continue;
    }
    const Word kept = count - low >= WordBits ? ~Word{0} : (Word{1} << (count - low)) - 1;
    const Word word = value[w] & kept;
    const Word negated = (0 - word - borrow) & kept;
    borrow = (word != 0 || borrow != 0) ? 1 : 0;
    value[w] = negated;
  }
}

// m x 2^exponent x 2/pi modulo 4, as the quarter turns and the rest times pi/2, by the
// integer product of m with the few words of 2/pi that reach the bits in question.
Reduced reducedByQuarterTurns(Word m, int exponent) {
  const int firstWord = exponent - 2 >= 0 ? (exponent - 2) / WordBits : 0;
  Product value{};
  Wide carry = 0;
  for (int w = 0; w < ProductWindow; ++w) {
    const Wide term = Wide{m} * TwoOverPi[firstWord + ProductWindow - 1 - w] + carry;
    value[w] = static_cast<Word>(term);
    carry = term >> WordBits;
  }
  value[ProductWindow] = static_cast<Word>(carry);
  const int fractionBits = WordBits * (firstWord + ProductWindow) - exponent;
  Reduced reduced;
  reduced.quarterTurns = (bitOf(value, fractionBits + 1) ? 2u : 0u) + (bitOf(value, fractionBits) ? 1u : 0u);
  if (bitOf(value, fractionBits - 1)) {
    reduced.quarterTurns = (reduced.quarterTurns + 1) % 4;
    reduced.isNegative = true;
    negateLowBits(value, fractionBits);
  }
  int top = fractionBits - 1;
  while (top >= 0 && !bitOf(value, top)) --top;
  if (top < 0) return reduced;
  const Normalized fraction{bitsBelow(value, top), top - fractionBits};
  reduced.magnitude = product(fraction, Normalized{HalfPi, 0});
  return reduced;
}

Reduced reducedAngle(double magnitude) {
  const Word bits = std::bit_cast<Word>(magnitude);
  constexpr int MantissaBits = 52;
  constexpr Word MantissaMask = (Word{1} << MantissaBits) - 1;
  const int biased = static_cast<int>(bits >> MantissaBits);
  const Word m = (bits & MantissaMask) | (biased != 0 ? Word{1} << MantissaBits : 0);
  const int exponent = (biased != 0 ? biased : 1) - 1075;
  if (magnitude <= QuarterPiBelow) {
    Reduced reduced;
    if (m != 0) reduced.magnitude = normalized(m, exponent + FractionBits);
    return reduced;
  }
  return reducedByQuarterTurns(m, exponent);
}

// The sine and cosine of r, 0 <= r <= pi/4, as normalized numbers.
struct ReducedSineCosine {
  Normalized sine;
  Normalized cosine;
};

ReducedSineCosine sineCosineOf(const Normalized& r) {
  const int shift = -r.exponent;
  const Wide fixed = shift >= WideBits ? 0 : r.mantissa >> shift;
  const Wide z = fractionProduct(fixed, fixed);
  const Normalized sineOverR = normalized(nestedSeries(z, 2), 0);
  return {product(r, sineOverR), normalized(nestedSeries(z, 1), 0)};
}

}  // namespace

SineCosine extendedSineCosine(double angle) {
  if (!std::isfinite(angle)) {
    const long double invalid = static_cast<long double>(angle) - angle;
    return {invalid, invalid};
  }
  const Reduced reduced = reducedAngle(std::fabs(angle));
  if (reduced.magnitude.mantissa == 0) return {static_cast<long double>(angle), 1.0L};
  const ReducedSineCosine values = sineCosineOf(reduced.magnitude);
  const long double sine = toExtended(values.sine, reduced.isNegative);
  const long double cosine = toExtended(values.cosine, false);
  SineCosine result;
  switch (reduced.quarterTurns) {
    case 0: result = {sine, cosine}; break;
    case 1: result = {cosine, -sine}; break;
    case 2: result = {-sine, -cosine}; break;
    case 3: result = {-cosine, sine}; break;
  }
  if (std::signbit(angle)) result.sine = -result.sine;
  return result;
}

}  // namespace pipes
