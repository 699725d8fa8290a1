#include "standin/view/LevelPainter.h"

#include "standin/Level.h"
#include "standin/view/SurfaceOutline.h"
#include "standin/view/Vec3Math.h"
#include "standin/view/ViewCamera.h"
#include "standin/view/ViewScene.h"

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
  const double hue = std::fmod(FirstHue + sector * std::numbers::phi, 1.0);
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
  for (const ScreenPoint& point : outline) polygon << QPointF(point.x, point.y);
  return polygon;
}

void paintBackground(QPainter& painter, const ViewCamera& camera) {
  QLinearGradient gradient(0, 0, 0, camera.viewportHeight());
  gradient.setColorAt(0, BackgroundTop);
  gradient.setColorAt(1, BackgroundBottom);
  painter.fillRect(QRectF(0, 0, camera.viewportWidth(), camera.viewportHeight()), gradient);
}

void paintPolygon(QPainter& painter, const ScenePolygon& polygon, bool isSelected) {
  QColor fill = sectorColor(polygon.surface.sector, polygon.normal);
  QPen outline(polygon.isSeenFromInside ? OutlineColor : FaintOutlineColor, OutlineWidth);
  if (isSelected) {
    fill = SelectedFill;
    outline = QPen(SelectedOutline, SelectedOutlineWidth);
  }
  const int alpha = polygon.isSeenFromInside ? SolidAlpha
                    : isSelected             ? SelectedBehindAlpha
                                             : FaintAlpha;
  painter.setBrush(withAlpha(fill, alpha));
  painter.setPen(outline);
  painter.drawPolygon(polygonOf(polygon.outline));
}

void paintVertices(QPainter& painter, const Level& level, const ViewCamera& camera) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(VertexColor);
  for (const Sector& sector : level.sectors()) {
    for (const Vec3& vertex : sector.vertices) {
      const std::optional<ScreenPoint> point = camera.project(vertex);
      if (point) painter.drawEllipse(QPointF(point->x, point->y), VertexDotRadius, VertexDotRadius);
    }
  }
}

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
  if (size < ArrowHeadLength) {
    painter.drawLine(from, to);
    return;
  }
  const QPointF unit = along / size;
  const QPointF side(-unit.y(), unit.x());
  const QPointF headBase = to - unit * ArrowHeadLength;
  painter.drawLine(from, headBase);
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(QPolygonF{to, headBase + side * ArrowHeadHalfWidth,
                                headBase - side * ArrowHeadHalfWidth});
}

void paintSelectedNormal(QPainter& painter, const Level& level, const ViewCamera& camera) {
  const Selection selection = level.selection();
  const Sector& owner = level.sector(selection.sector);
  const Surface& surface = owner.surfaces[selection.surface];
  const std::vector<Vec3> outline = outlinePoints(owner, surface);
  if (outline.empty()) return;
  const Vec3 middle = centroid(outline);
  const Vec3 tip = middle + surface.normal * (NormalLengthShare * meanRadius(outline, middle));
  const std::optional<ScreenPoint> from = camera.project(middle);
  const std::optional<ScreenPoint> to = camera.project(tip);
  if (!from || !to) return;
  paintArrow(painter, QPointF(from->x, from->y), QPointF(to->x, to->y));
}

}  // namespace

void paintLevel(QPainter& painter, const Level& level, const ViewCamera& camera) {
  painter.setRenderHint(QPainter::Antialiasing);
  paintBackground(painter, camera);
  for (const ScenePolygon& polygon : buildScene(level.sectors(), camera)) {
    paintPolygon(painter, polygon, polygon.surface == level.selection());
  }
  paintVertices(painter, level, camera);
  paintSelectedNormal(painter, level, camera);
}

}  // namespace standin
