#include "standin/SampleLevel.h"

namespace standin {

Level makeSampleLevel() {
  constexpr double Width = 8;
  constexpr double Height = 4;
  constexpr Selection EastWall{0, 3};
  Sector room;
  room.vertices = {{0, 0, 0},          {Width, 0, 0},          {Width, Width, 0},
                   {0, Width, 0},      {0, 0, Height},         {Width, 0, Height},
                   {Width, Width, Height}, {0, Width, Height}};
  room.surfaces = {
      {{0, 1, 2, 3}, {}},  // floor
      {{4, 7, 6, 5}, {}},  // ceiling
      {{0, 4, 5, 1}, {}},  // wall at y = 0
      {{1, 5, 6, 2}, {}},  // wall at x = 8
      {{3, 2, 6, 7}, {}},  // wall at y = 8
      {{0, 3, 7, 4}, {}},  // wall at x = 0
  };
  return Level({room}, EastWall);
}

}  // namespace standin
