#pragma once

#include <string_view>

namespace pipes {

// The mode lives in the mode button's caption and is read by exact comparison of it.
enum class BendMode { Radius, Length, Increment };

constexpr std::string_view RadiusCaption = "RADIUS";
constexpr std::string_view LengthCaption = "LENGTH";
constexpr std::string_view IncrementCaption = "INCREMENT";

// Any caption other than the first two counts as INCREMENT.
constexpr BendMode bendModeOf(std::string_view caption) {
  if (caption == RadiusCaption) return BendMode::Radius;
  if (caption == LengthCaption) return BendMode::Length;
  return BendMode::Increment;
}

}  // namespace pipes
