#pragma once

#include <windows.h>

namespace app {

// Keeps a single-line edit box's text in the middle of its height: the system draws it at the
// top, which a box as high as its text hides at 96 dots per inch but not at higher densities,
// where the border stays thin and the box grows faster than the text. The space above and
// below the text becomes part of the box's frame, painted in the box's colour, and a click
// there counts as a click in the box.
void centreTextVertically(HWND edit);

}  // namespace app
