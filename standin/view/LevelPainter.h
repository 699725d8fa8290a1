#pragma once

class QPainter;

namespace standin {

class Level;
class ViewCamera;

// Paints the level as the camera sees it onto a viewport of the camera's size: background,
// surfaces farthest first, the vertices, then the selected surface's normal as an arrow from
// its centroid.
void paintLevel(QPainter& painter, const Level& level, const ViewCamera& camera);

}  // namespace standin
