/*
 * Holds the sectors and the editor state around them. An edit to a sector resolves its numbers
 * through the checked readers, which throw LevelError, then changes the data, gives the sector a
 * new revision and notifies the listeners. Sectors and revisions are parallel vectors, so whatever
 * changes the number of sectors must keep both in step. Normals are computed on construction and
 * by the two update methods; adding or inserting vertices leaves them as they were until one of
 * those is called.
 */
#include "standin/Level.h"

#include "standin/LevelError.h"
#include "standin/LevelListener.h"
#include "standin/SurfaceNormal.h"
#include "standin/TextPattern.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace standin {
namespace {

constexpr std::string_view MissingSectorText = "Sector {} does not exist.";
constexpr std::string_view MissingSurfaceText = "Surface {} of sector {} does not exist.";
constexpr std::string_view MissingVertexText = "Vertex {} of sector {} does not exist.";
constexpr std::string_view MissingPositionText =
    "Position {} of surface {} of sector {} does not exist.";
constexpr std::string_view NonFiniteVertexText = "A vertex needs finite coordinates.";
constexpr std::string_view DanglingSurfaceVertexText =
    "Surface {} of sector {} names vertex {}, which the sector does not have.";
constexpr std::string_view SelectionNamesNothingText =
    "The selection (sector {}, surface {}) names no surface of the level.";

// Numbers count from 0: with three items, 0 to 2 pass while -1 and 3 fail.
template <class Items>
bool isIndexOf(const Items& items, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < items.size();
}

template <class Items>
int nextNumber(const Items& items) {
  return static_cast<int>(items.size());
}

std::string text(int number) { return std::to_string(number); }

// Indexes the vertices unchecked, relying on the constructor and insertVertex to have refused
// numbers the sector lacks.
std::vector<Vec3> outlineOf(const Sector& owner, const Surface& surface) {
  std::vector<Vec3> outline;
  outline.reserve(surface.vertices.size());
  for (int vertex : surface.vertices) outline.push_back(owner.vertices[vertex]);
  return outline;
}

void checkSurfaceVertices(const std::vector<Sector>& sectors) {
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    const Sector& owner = sectors[s];
    for (std::size_t f = 0; f < owner.surfaces.size(); ++f) {
      for (int vertex : owner.surfaces[f].vertices) {
        if (isIndexOf(owner.vertices, vertex)) continue;
        throw LevelError(fillPattern(DanglingSurfaceVertexText,
                                     {std::to_string(f), std::to_string(s), text(vertex)}));
      }
    }
  }
}

void refreshNormal(const Sector& owner, Surface& surface) {
  surface.normal = newellNormal(outlineOf(owner, surface));
}

// The sector is tested first, so that a missing one is never indexed for its surfaces.
bool namesSurface(const std::vector<Sector>& sectors, Selection selection) {
  return isIndexOf(sectors, selection.sector) &&
         isIndexOf(sectors[selection.sector].surfaces, selection.surface);
}

}  // namespace

Level::Level(std::vector<Sector> sectors, Selection selection)
    : sectors_(std::move(sectors)), selection_(selection) {
  // Must precede the normals below, which read the vertices by these numbers without checking
  // them.
  checkSurfaceVertices(sectors_);
  if (!namesSurface(sectors_, selection_)) {
    throw LevelError(
        fillPattern(SelectionNamesNothingText, {text(selection.sector), text(selection.surface)}));
  }
  for (Sector& owner : sectors_) {
    for (Surface& surface : owner.surfaces) refreshNormal(owner, surface);
  }
  markAllChanged();
}

const Sector& Level::sector(int sector) const {
  if (!isIndexOf(sectors_, sector)) throw LevelError(fillPattern(MissingSectorText, {text(sector)}));
  return sectors_[sector];
}

const Surface& Level::surface(int sector, int surface) const {
  const Sector& owner = this->sector(sector);
  if (!isIndexOf(owner.surfaces, surface)) {
    throw LevelError(fillPattern(MissingSurfaceText, {text(surface), text(sector)}));
  }
  return owner.surfaces[surface];
}

Vec3 Level::vertex(int sector, int vertex) const {
  const Sector& owner = this->sector(sector);
  if (!isIndexOf(owner.vertices, vertex)) {
    throw LevelError(fillPattern(MissingVertexText, {text(vertex), text(sector)}));
  }
  return owner.vertices[vertex];
}

int Level::surfaceVertex(int sector, int surface, int position) const {
  const Surface& outline = this->surface(sector, surface);
  if (!isIndexOf(outline.vertices, position)) {
    throw LevelError(
        fillPattern(MissingPositionText, {text(position), text(surface), text(sector)}));
  }
  return outline.vertices[position];
}

int Level::addSector() {
  // Growing the vector may move every sector, so a reference obtained from sector() earlier must
  // not be used afterwards.
  sectors_.emplace_back();
  revisions_.push_back(++lastRevision_);
  notifyChanged();
  return nextNumber(sectors_) - 1;
}

int Level::addVertex(int sector, Vec3 position) {
  Sector& owner = sectorAt(sector);
  // Refuses NaN and infinities before anything is stored, so a failed call leaves the sector and
  // its revision alone.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    throw LevelError(std::string(NonFiniteVertexText));
  }
  owner.vertices.push_back(position);
  markChanged(sector);
  notifyChanged();
  return nextNumber(owner.vertices) - 1;
}

int Level::addSurface(int sector) {
  Sector& owner = sectorAt(sector);
  owner.surfaces.emplace_back();
  markChanged(sector);
  notifyChanged();
  return nextNumber(owner.surfaces) - 1;
}

void Level::insertVertex(int sector, int surface, int position, int vertex) {
  Surface& outline = surfaceAt(sector, surface);
  // Unlike reading, inserting allows one past the end: an outline of 4 vertices takes positions 0
  // to 4, and 4 appends.
  const bool isInsertPosition =
      position >= 0 && static_cast<std::size_t>(position) <= outline.vertices.size();
  if (!isInsertPosition) {
    throw LevelError(
        fillPattern(MissingPositionText, {text(position), text(surface), text(sector)}));
  }
  // Called only for its check, which throws before the outline is touched when the sector lacks
  // the vertex.
  this->vertex(sector, vertex);
  outline.vertices.insert(outline.vertices.begin() + position, vertex);
  markChanged(sector);
  notifyChanged();
}

void Level::updateSector(int sector) {
  Sector& owner = sectorAt(sector);
  for (Surface& surface : owner.surfaces) refreshNormal(owner, surface);
  markChanged(sector);
  notifyChanged();
}

void Level::updateSurface(int sector, int surface) {
  Surface& outline = surfaceAt(sector, surface);
  // The sector can be indexed directly because surfaceAt has already checked it.
  refreshNormal(sectors_[sector], outline);
  markChanged(sector);
  notifyChanged();
}

// The other level's constructor has already checked its data. Its revisions are not taken over,
// since they could repeat numbers used here: with the counter at 7, two incoming sectors get 8 and
// 9.
void Level::replaceWith(Level&& other) {
  sectors_ = std::move(other.sectors_);
  selection_ = other.selection_;
  markAllChanged();
  notifyChanged();
}

void Level::select(Selection selection) {
  // Called only for its check. No revision changes, because selecting alters no sector.
  this->surface(selection.sector, selection.surface);
  selection_ = selection;
  notifyChanged();
}

void Level::setMapMode(int mode) {
  mapMode_ = mode;
  notifyChanged();
}

void Level::sendKey(KeyPress key) {
  sentKeys_.push_back(key);
  notifyChanged();
}

void Level::setVersion(platform::Variant version) {
  assert((version.is<double>() || version.is<platform::Currency>() ||
          version.is<std::string>() || version.is<platform::NullValue>() || version.isEmpty()) &&
         "a version is a double, a currency value, a text, null or empty");
  version_ = std::move(version);
  notifyChanged();
}

// Asks for a redraw without changing data, so revisions stay and levelChanged is not sent.
void Level::requestRedraw() {
  for (LevelListener* listener : listeners_) listener->redrawRequested();
}

void Level::addListener(LevelListener& listener) { listeners_.push_back(&listener); }

void Level::removeListener(LevelListener& listener) {
  // Removes every entry of this listener, even if it was added twice; one that was never added is
  // ignored.
  std::erase(listeners_, &listener);
}

// Reuses the const reader's check. Casting const away is allowed because this method is not const
// and the sectors themselves are not const objects.
Sector& Level::sectorAt(int sector) { return const_cast<Sector&>(this->sector(sector)); }

Surface& Level::surfaceAt(int sector, int surface) {
  return const_cast<Surface&>(this->surface(sector, surface));
}

void Level::markChanged(int sector) { revisions_[sector] = ++lastRevision_; }

// Resizing first matches the revisions to the new number of sectors; then every sector gets a
// fresh number, whether or not its content differs.
void Level::markAllChanged() {
  revisions_.resize(sectors_.size());
  for (std::uint64_t& revision : revisions_) revision = ++lastRevision_;
}

// Runs the listeners in the order they were added. A listener must not add or remove listeners
// during the call, since that would invalidate the loop's iterators.
void Level::notifyChanged() {
  for (LevelListener* listener : listeners_) listener->levelChanged();
}

}  // namespace standin
