#pragma once

#include "Selection.h"
#include "host/Point3.h"

#include <filesystem>
#include <vector>

namespace e2e {

using host::Point3;

struct SavedSector {
  std::vector<Point3> vertices;
  std::vector<std::vector<int>> surfaces;
};

// A level file as the editor wrote it, read independently of the editor's own reader.
struct SavedLevel {
  std::vector<SavedSector> sectors;
  Selection selection;
};

// Throws when the file is missing or not a level.
SavedLevel readSavedLevel(const std::filesystem::path& file);

// The surface's vertices in outline order.
std::vector<Point3> outlineOf(const SavedLevel& level, Selection surface);

Point3 centroidOf(const std::vector<Point3>& points);
// The unit Newell normal of an outline.
Point3 normalOf(const std::vector<Point3>& outline);

}  // namespace e2e
