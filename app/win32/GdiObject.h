#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace app {

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// A font, brush or bitmap the window made, deleted with it.
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace app
