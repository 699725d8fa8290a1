#pragma once

#include "standin/Level.h"
#include "standin/view/SceneSector.h"
#include "standin/view/ViewCamera.h"

#include <QImage>

#include <cstddef>
#include <utility>
#include <vector>

namespace standin {

// What changed in the level since the view last looked: its sectors now, the copies of those
// that changed or came, and the selection.
struct SceneUpdate {
  std::size_t sectorCount = 0;
  std::vector<std::pair<std::size_t, SceneSector>> changed;
  Selection selection;
  // The selected surface's normal as stored at its last update.
  Vec3 selectedNormal;

  // Takes `later` on top of this one, as if both had been applied in turn.
  void merge(SceneUpdate later);
};

// Draws the view's frames from its own copy of the level. It keeps an image of the sectors as
// it last drew them: a new camera or a change to a sector in it draws it again whole, farthest
// first; sectors that come while a run streams in are drawn on top of it. The level's last
// sector, which a client may still be building, and the selection are drawn over a copy of the
// kept image in every frame. Not thread-safe: one thread draws.
class LevelRenderer {
 public:
  // The frame for the camera after the update.
  QImage render(const ViewCamera& camera, SceneUpdate update);
  // Whether the last frame drew sectors on top of others, so that settle() would draw them in
  // depth order.
  bool isUnsettled() const;
  // Draws every sector again, farthest first, the last one too: what a quiet level should show.
  QImage settle();

  std::size_t sectorCount() const { return sectors_.size(); }

 private:
  // Draws the sectors below `count` into the kept image whole.
  void redrawKept(const ViewCamera& camera, std::size_t count);
  // Draws the sectors from the kept count to `count` on top of the kept image.
  void addToKept(std::size_t count);
  QImage frame() const;
  // How many sectors the kept image may hold: all but the last.
  std::size_t closedCount() const;

  std::vector<SceneSector> sectors_;
  Selection selection_;
  Vec3 selectedNormal_;
  ViewCamera camera_;
  bool hasKept_ = false;
  QImage kept_;
  std::size_t keptCount_ = 0;
  bool isKeptInOrder_ = true;
};

}  // namespace standin
