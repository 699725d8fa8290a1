/*
 * Turns scene updates into images, repainting as little as it can. render() takes in the changed
 * sectors, then either redraws a kept image of the background and all sectors but the last, or
 * paints newly closed sectors onto it. frame() copies that image and adds the remaining sectors
 * and the selection. Sectors added to the kept image lie over the older ones whatever their depth,
 * until settle() redraws everything in one pass.
 */
#include "standin/view/LevelRenderer.h"

#include "standin/view/LevelPainter.h"
#include "standin/view/SceneProjection.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <span>

namespace standin {
namespace {

QImage blankImage(const ViewCamera& camera) {
  const QSize size(static_cast<int>(std::lround(camera.viewportWidth())),
                   static_cast<int>(std::lround(camera.viewportHeight())));
  return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void paintSectors(QImage& image, std::span<const SceneSector> sectors, std::size_t first,
                  const CameraProjection& projection) {
  if (first >= sectors.size()) return;
  const std::span<const SceneSector> drawn = sectors.subspan(first);
  const int firstNumber = static_cast<int>(first);
  QPainter painter(&image);
  paintItems(painter, projectSectors(drawn, firstNumber, projection), drawn, firstNumber,
             projection);
}

}  // namespace

void SceneUpdate::merge(SceneUpdate later) {
  // Drops earlier changes to sectors that the later update no longer has. The later changes go in
  // behind the rest, so render(), which applies them in order, ends with the newest state of a
  // sector.
  std::erase_if(changed,
                [&later](const auto& change) { return change.first >= later.sectorCount; });
  changed.insert(changed.end(), std::make_move_iterator(later.changed.begin()),
                 std::make_move_iterator(later.changed.end()));
  sectorCount = later.sectorCount;
  selection = later.selection;
  selectedNormal = later.selectedNormal;
}

QImage LevelRenderer::render(const ViewCamera& camera, SceneUpdate update) {
  bool isWhole = !hasKept_ || !(camera == camera_) || update.sectorCount < keptCount_;
  for (auto& [number, sector] : update.changed) {
    if (number >= update.sectorCount) continue;
    if (number >= sectors_.size()) sectors_.resize(number + 1);
    sectors_[number] = std::move(sector);
    // A sector already painted into the kept image cannot be taken out of it, so changing one
    // forces a full redraw. With 10 sectors, 0 to 8 are kept, and changes to sector 9 alone leave
    // the image usable.
    isWhole = isWhole || number < keptCount_;
  }
  sectors_.resize(update.sectorCount);
  selection_ = update.selection;
  selectedNormal_ = update.selectedNormal;
  if (isWhole) {
    redrawKept(camera, closedCount());
  } else {
    addToKept(closedCount());
  }
  return frame();
}

// A level of one sector, drawn over an empty kept image, is drawn as settle() would draw it.
bool LevelRenderer::isUnsettled() const {
  return hasKept_ && (!isKeptInOrder_ || (keptCount_ > 0 && keptCount_ < sectors_.size()));
}

QImage LevelRenderer::settle() {
  // Reuses the camera and sectors of the last render(), so one must have come before.
  redrawKept(camera_, sectors_.size());
  return frame();
}

void LevelRenderer::redrawKept(const ViewCamera& camera, std::size_t count) {
  camera_ = camera;
  hasKept_ = true;
  // Qt leaves the new image's pixels uninitialized; the background then covers them.
  kept_ = blankImage(camera);
  const CameraProjection projection = camera.projection();
  {
    QPainter painter(&kept_);
    paintBackground(painter, projection);
  }
  paintSectors(kept_, std::span(sectors_).first(count), 0, projection);
  keptCount_ = count;
  isKeptInOrder_ = true;
}

void LevelRenderer::addToKept(std::size_t count) {
  // After settle() the last sector is in the kept image too, so the count asked for can be smaller
  // than what is there.
  if (count <= keptCount_) return;
  paintSectors(kept_, std::span(sectors_).first(count), keptCount_, camera_.projection());
  keptCount_ = count;
  isKeptInOrder_ = false;
}

QImage LevelRenderer::frame() const {
  // A deep copy, so that what is painted next stays out of the kept image.
  QImage image = kept_.copy();
  const CameraProjection projection = camera_.projection();
  paintSectors(image, sectors_, keptCount_, projection);
  const bool isSelectionShown =
      selection_.sector >= 0 && static_cast<std::size_t>(selection_.sector) < sectors_.size();
  if (isSelectionShown) {
    QPainter painter(&image);
    paintSelection(painter, sectors_[selection_.sector], selection_, selectedNormal_, projection);
  }
  return image;
}

std::size_t LevelRenderer::closedCount() const {
  return sectors_.empty() ? 0 : sectors_.size() - 1;
}

}  // namespace standin
