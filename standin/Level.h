#pragma once

#include "platform/Variant.h"
#include "standin/Sector.h"

#include <cstdint>
#include <vector>

namespace standin {

class LevelListener;

struct Selection {
  int sector = 0;
  int surface = 0;

  bool operator==(const Selection&) const = default;
};

// The two numbers of one SendKey call, as sent.
struct KeyPress {
  int modifiers = 0;
  int key = 0;

  bool operator==(const KeyPress&) const = default;
};

// The editor's one level and the editor state around it. Every operation that names a sector,
// surface, vertex or position checks it first and throws LevelError without changing anything.
// Listeners hear of every change after it is made.
class Level {
 public:
  // Refreshes every surface's normal. Throws LevelError when a surface names a vertex its sector
  // lacks, or the selection names no surface.
  Level(std::vector<Sector> sectors, Selection selection);
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  const std::vector<Sector>& sectors() const { return sectors_; }
  // One number per sector that changes whenever the sector does and is never used again, so a
  // view can tell which sectors changed since it last looked.
  const std::vector<std::uint64_t>& sectorRevisions() const { return revisions_; }
  const Sector& sector(int sector) const;
  const Surface& surface(int sector, int surface) const;
  Vec3 vertex(int sector, int vertex) const;
  // The sector vertex number at `position` of the surface's outline.
  int surfaceVertex(int sector, int surface, int position) const;

  // Each returns the new item's number.
  int addSector();
  int addVertex(int sector, Vec3 position);
  int addSurface(int sector);
  // Puts `vertex` at `position` (0 to the outline's length) of the surface's outline.
  void insertVertex(int sector, int surface, int position, int vertex);
  void updateSector(int sector);
  void updateSurface(int sector, int surface);

  // Takes the sectors and the selection of `other`, as opening a level file does; the editor
  // state around them (map mode, keys sent, version) stays. Objects served from this level
  // keep serving it.
  void replaceWith(Level&& other);

  Selection selection() const { return selection_; }
  void select(Selection selection);

  int mapMode() const { return mapMode_; }
  void setMapMode(int mode);

  const std::vector<KeyPress>& sentKeys() const { return sentKeys_; }
  void sendKey(KeyPress key);

  // A double, a currency value, a text, null or empty: each case of a client's version check.
  const platform::Variant& version() const { return version_; }
  void setVersion(platform::Variant version);

  void requestRedraw();

  // The listener must stay alive until it is removed.
  void addListener(LevelListener& listener);
  void removeListener(LevelListener& listener);

 private:
  Sector& sectorAt(int sector);
  Surface& surfaceAt(int sector, int surface);
  void notifyChanged();
  void markChanged(int sector);
  void markAllChanged();

  static constexpr double DefaultVersion = 8.5;

  std::vector<Sector> sectors_;
  std::vector<std::uint64_t> revisions_;
  std::uint64_t lastRevision_ = 0;
  Selection selection_;
  int mapMode_ = 0;
  std::vector<KeyPress> sentKeys_;
  platform::Variant version_ = DefaultVersion;
  std::vector<LevelListener*> listeners_;
};

}  // namespace standin
