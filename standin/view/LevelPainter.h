#pragma once

#include "standin/Level.h"
#include "standin/view/SceneProjection.h"

#include <span>
#include <vector>

class QPainter;

namespace standin {

class CameraProjection;

// Paints the view's background over the whole viewport.
void paintBackground(QPainter& painter, const CameraProjection& projection);

// Paints the items in order, then the vertices of the sectors drawn in full. `sectors` are the
// sectors the items came from, the first of them numbered `firstNumber`.
void paintItems(QPainter& painter, const std::vector<DrawItem>& items,
                std::span<const SceneSector> sectors, int firstNumber,
                const CameraProjection& projection);

// Paints the selected surface of `owner` highlighted, with `normal` (the one stored at its last
// update) as an arrow from its centroid, over whatever is drawn.
void paintSelection(QPainter& painter, const SceneSector& owner, Selection selection,
                    Vec3 normal, const CameraProjection& projection);

}  // namespace standin
