/*
 * Draws the scene with QPainter, in layers that the caller puts together: background, projected
 * items, then the selection. paintItems() makes two passes, first polygons and dots in the order
 * given, then vertices, so that later polygons do not cover the vertex dots. A surface's fill
 * comes from its sector number and normal, and its opacity from whether it is seen from inside.
 * paintSelection() projects its surface afresh from the sector and adds the normal's arrow.
 */
#include "standin/view/LevelPainter.h"

#include "standin/SurfaceNormal.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"
#include "standin/view/ViewCamera.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace standin {
namespace {

const QColor BackgroundTop(0x2a, 0x2e, 0x35);
const QColor BackgroundBottom(0x15, 0x17, 0x1b);
const QColor OutlineColor(0xdc, 0xe2, 0xea, 0xb4);
const QColor FaintOutlineColor(0xdc, 0xe2, 0xea, 0x50);
const QColor SelectedFill(0xff, 0x8a, 0x1e);
const QColor SelectedOutline(0xff, 0xdc, 0x8c);
const QColor NormalColor(0xff, 0xee, 0x58);
const QColor VertexColor(0xe8, 0xec, 0xf2, 0xc8);

constexpr int SolidAlpha = 235;
constexpr int FaintAlpha = 26;
constexpr int SelectedBehindAlpha = 120;
// A far sector's dot is about as strong as the outlines it stands for.
constexpr int DotAlpha = 0x60;
constexpr double OutlineWidth = 1.2;
constexpr double SelectedOutlineWidth = 2.6;
constexpr double NormalWidth = 2.6;
constexpr double ArrowHeadLength = 14;
constexpr double ArrowHeadHalfWidth = 6;
constexpr double CentroidDotRadius = 3.5;
constexpr double VertexDotRadius = 2.2;
// The arrow's length as a part of the surface's mean radius.
constexpr double NormalLengthShare = 0.75;

constexpr double FirstHue = 0.58;
constexpr double SectorSaturation = 0.32;
constexpr double SectorValue = 0.86;
constexpr Vec3 LightDirection{0.45, 0.25, 0.86};
constexpr double AmbientShare = 0.45;

// Golden-ratio steps keep neighbouring sector numbers apart in hue.
QColor sectorColor(int sector, Vec3 normal) {
  // Sector 0 gets hue 0.58, sector 1 gets 0.58 + 1.618 = 2.198, so 0.198, and sector 2 gets 0.816.
  const double hue = std::fmod(FirstHue + sector * std::numbers::phi, 1.0);
  // The absolute value lights a surface alike from both sides. With a unit normal, the brightness
  // runs from 0.86 * 0.45 = 0.387 for a surface edge-on to the light up to 0.86 for one facing it.
  const double lit = std::abs(dot(normal, normalized(LightDirection)));
  const double value = SectorValue * (AmbientShare + (1 - AmbientShare) * lit);
  return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(SectorSaturation),
                          static_cast<float>(value));
}

QColor withAlpha(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

QPolygonF polygonOf(const std::vector<ScreenPoint>& outline) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(outline.size()));
  for (const ScreenPoint& point : outline) polygon << QPointF(point.x, point.y);
  return polygon;
}

int alphaOf(const ScenePolygon& polygon, bool isSelected) {
  // Surfaces seen from outside are nearly clear, so they do not hide the inside of the room behind
  // them. A selected one is made stronger, to stay noticeable.
  if (polygon.isSeenFromInside) return SolidAlpha;
  return isSelected ? SelectedBehindAlpha : FaintAlpha;
}

void paintPolygon(QPainter& painter, const ScenePolygon& polygon, Detail detail) {
  const QColor& outlineColor = polygon.isSeenFromInside ? OutlineColor : FaintOutlineColor;
  const bool isFull = detail == Detail::Full;
  // Set for each polygon, as the hint stays on the painter and items of different detail may
  // follow one another.
  painter.setRenderHint(QPainter::Antialiasing, isFull);
  painter.setBrush(withAlpha(sectorColor(polygon.surface.sector, polygon.normal),
                             alphaOf(polygon, false)));
  // A pen of width 0 is Qt's cosmetic pen, one pixel wide under any transform.
  painter.setPen(isFull ? QPen(outlineColor, OutlineWidth) : QPen(outlineColor, 0));
  painter.drawPolygon(polygonOf(polygon.outline));
}

void paintDot(QPainter& painter, const DrawItem& item) {
  const double half = item.size / 2;
  // A dot stands for a whole sector and has no normal of its own. Passing the light's direction
  // gives it the sector's colour at full brightness.
  painter.fillRect(QRectF(item.middle.x - half, item.middle.y - half, item.size, item.size),
                   withAlpha(sectorColor(item.sector, normalized(LightDirection)), DotAlpha));
}

void paintVertices(QPainter& painter, const SceneSector& sector,
                   const CameraProjection& projection) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(VertexColor);
  for (const Vec3& vertex : sector.vertices) {
    const Vec3 camera = projection.toCamera(vertex);
    // Vertices nearer than the near distance, or behind the camera, are not projected. Written as
    // a negated comparison, the test drops a NaN depth too.
    if (!(camera.z >= ViewCamera::NearDistance)) continue;
    const ScreenPoint point = projection.projectCamera(camera);
    painter.drawEllipse(QPointF(point.x, point.y), VertexDotRadius, VertexDotRadius);
  }
}

std::optional<QPointF> pixelOf(Vec3 world, const CameraProjection& projection) {
  const Vec3 camera = projection.toCamera(world);
  if (!(camera.z >= ViewCamera::NearDistance)) return std::nullopt;
  const ScreenPoint point = projection.projectCamera(camera);
  return QPointF(point.x, point.y);
}

// The outline must not be empty, as the sum is divided by its size; paintSelection() checks that
// first.
double meanRadius(const std::vector<Vec3>& outline, Vec3 middle) {
  double sum = 0;
  for (const Vec3& point : outline) sum += length(point - middle);
  return sum / static_cast<double>(outline.size());
}

void paintArrow(QPainter& painter, QPointF from, QPointF to) {
  const QPointF along = to - from;
  const double size = std::hypot(along.x(), along.y());
  painter.setPen(QPen(NormalColor, NormalWidth, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(NormalColor);
  painter.drawEllipse(from, CentroidDotRadius, CentroidDotRadius);
  // An arrow shorter than its head would have the head reach back past its start, so it is drawn
  // as a plain line. This also keeps a length of zero out of the division below.
  if (size < ArrowHeadLength) {
    painter.drawLine(from, to);
    return;
  }
  const QPointF unit = along / size;
  const QPointF side(-unit.y(), unit.x());
  // For an arrow from (0, 0) to (50, 0) the head's base is at (36, 0) and its corners are at (36,
  // 6) and (36, -6). The shaft ends at the base, so its thick round end does not blunt the tip.
  const QPointF headBase = to - unit * ArrowHeadLength;
  painter.drawLine(from, headBase);
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(QPolygonF{to, headBase + side * ArrowHeadHalfWidth,
                                headBase - side * ArrowHeadHalfWidth});
}

}  // namespace

void paintBackground(QPainter& painter, const CameraProjection& projection) {
  QLinearGradient gradient(0, 0, 0, projection.height());
  gradient.setColorAt(0, BackgroundTop);
  gradient.setColorAt(1, BackgroundBottom);
  painter.fillRect(QRectF(0, 0, projection.width(), projection.height()), gradient);
}

void paintItems(QPainter& painter, const std::vector<DrawItem>& items,
                std::span<const SceneSector> sectors, int firstNumber,
                const CameraProjection& projection) {
  for (const DrawItem& item : items) {
    if (item.detail == Detail::Dot) {
      paintDot(painter, item);
      continue;
    }
    paintPolygon(painter, item.polygon, item.detail);
  }
  // Holds the sector whose vertices were painted last, so a run of items from one sector paints
  // them once. No sector has the number -1.
  int lastFull = -1;
  for (const DrawItem& item : items) {
    if (item.detail != Detail::Full || item.sector == lastFull) continue;
    lastFull = item.sector;
    // Items carry level-wide numbers, while the span begins at the first number: with a first
    // number of 12, sector 14 is at index 2.
    paintVertices(painter, sectors[item.sector - firstNumber], projection);
  }
}

void paintSelection(QPainter& painter, const SceneSector& owner, Selection selection,
                    Vec3 normal, const CameraProjection& projection) {
  const bool isSurface = selection.surface >= 0 &&
                         static_cast<std::size_t>(selection.surface) < owner.surfaceCount();
  if (!isSurface) return;
  const std::vector<Vec3> outline = owner.outline(static_cast<std::size_t>(selection.surface));
  if (outline.empty()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  // An outline with too few points for a polygon gets no fill, but its arrow is still drawn.
  if (outline.size() >= MinPolygonPoints) {
    const std::optional<ScenePolygon> polygon =
        scenePolygonOf(outline, selection, newellNormal(outline), projection);
    if (polygon) {
      painter.setBrush(withAlpha(SelectedFill, alphaOf(*polygon, true)));
      painter.setPen(QPen(SelectedOutline, SelectedOutlineWidth));
      painter.drawPolygon(polygonOf(polygon->outline));
    }
  }
  const Vec3 middle = centroid(outline);
  // The arrow's length follows the surface's size in the level: a mean radius of 4 gives an arrow
  // of 3 units.
  const Vec3 tip = middle + normal * (NormalLengthShare * meanRadius(outline, middle));
  const std::optional<QPointF> from = pixelOf(middle, projection);
  const std::optional<QPointF> to = pixelOf(tip, projection);
  // The arrow is left out when either end is too near the camera to project.
  if (from && to) paintArrow(painter, *from, *to);
}

}  // namespace standin
