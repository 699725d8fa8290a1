#pragma once

namespace e2e {

// The editor's current sector and surface.
struct Selection {
  int sector = 0;
  int surface = 0;
  bool operator==(const Selection&) const = default;
};

}  // namespace e2e
