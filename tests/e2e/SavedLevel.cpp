/*
 * Reads the level file's JSON into plain sectors and a selection, and derives outlines, centroids
 * and normals from them. A surface holds indexes into its own sector's vertices; outlineOf turns
 * them into points, which centroidOf and normalOf then take. Missing keys and indexes out of range
 * end in exceptions.
 */
#include "SavedLevel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace e2e {
namespace {

Point3 pointFrom(const nlohmann::json& coordinates) {
  return {coordinates.at(0).get<double>(), coordinates.at(1).get<double>(),
          coordinates.at(2).get<double>()};
}

SavedSector sectorFrom(const nlohmann::json& sector) {
  SavedSector read;
  for (const nlohmann::json& vertex : sector.at("vertices")) read.vertices.push_back(pointFrom(vertex));
  for (const nlohmann::json& surface : sector.at("surfaces")) {
    read.surfaces.push_back(surface.get<std::vector<int>>());
  }
  return read;
}

}  // namespace

SavedLevel readSavedLevel(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("no level file " + file.string());
  const nlohmann::json document = nlohmann::json::parse(in);
  SavedLevel level;
  for (const nlohmann::json& sector : document.at("sectors")) level.sectors.push_back(sectorFrom(sector));
  const nlohmann::json& selection = document.at("selection");
  level.selection = {selection.at("sector").get<int>(), selection.at("surface").get<int>()};
  return level;
}

std::vector<Point3> outlineOf(const SavedLevel& level, Selection surface) {
  // A negative number becomes a huge index in the cast, so at() rejects it like one past the end.
  const SavedSector& sector = level.sectors.at(static_cast<std::size_t>(surface.sector));
  std::vector<Point3> outline;
  for (int vertex : sector.surfaces.at(static_cast<std::size_t>(surface.surface))) {
    outline.push_back(sector.vertices.at(static_cast<std::size_t>(vertex)));
  }
  return outline;
}

Point3 centroidOf(const std::vector<Point3>& points) {
  Point3 sum;
  for (const Point3& point : points) {
    sum = {sum.x + point.x, sum.y + point.y, sum.z + point.z};
  }
  // The count is the divisor, so there must be at least one point.
  const double count = static_cast<double>(points.size());
  return {sum.x / count, sum.y / count, sum.z / count};
}

Point3 normalOf(const std::vector<Point3>& outline) {
  Point3 normal;
  for (std::size_t k = 0; k < outline.size(); ++k) {
    const Point3& a = outline[k];
    // The modulo joins the last vertex to the first, so the outline need not repeat its start.
    const Point3& b = outline[(k + 1) % outline.size()];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  // The square (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0,0,2), twice its area, and gives
  // (0,0,1). The outline must enclose some area, or the length is zero.
  const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  return {normal.x / length, normal.y / length, normal.z / length};
}

}  // namespace e2e
