#include "standin/view/LevelView.h"

#include "standin/Level.h"
#include "standin/view/LevelPainter.h"
#include "standin/view/SurfacePicker.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace standin {
namespace {

constexpr QSize PreferredSize(900, 640);
// A press and release this close together is a click, not a drag.
constexpr int ClickSlop = 4;
constexpr double WheelStep = 120;
// A client builds a pipe in hundreds of calls, asking for a redraw (UpdateMap) after each
// sector; drawing after each change or request would make it wait on every paint, so the
// view draws them at most this often, at once when the last paint is that long ago.
constexpr qint64 ChangeRedrawMs = 50;
// A large level takes long to paint, and calls wait while it does: between two redraws of
// changes the view waits this many times as long as the last paint took, so that painting
// takes no more than a small share of a run that streams in.
constexpr qint64 PaintShareFactor = 50;

std::vector<Vec3> allVertices(const Level& level) {
  std::vector<Vec3> points;
  for (const Sector& sector : level.sectors()) {
    points.insert(points.end(), sector.vertices.begin(), sector.vertices.end());
  }
  return points;
}

bool isPanDrag(const QMouseEvent& event) {
  if (event.buttons() & (Qt::RightButton | Qt::MiddleButton)) return true;
  return (event.buttons() & Qt::LeftButton) && (event.modifiers() & Qt::ShiftModifier);
}

}  // namespace

LevelView::LevelView(Level& level, QWidget* parent) : QWidget(parent), level_(level) {
  setFocusPolicy(Qt::StrongFocus);
  changeRedraw_.setSingleShot(true);
  connect(&changeRedraw_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  level_.addListener(*this);
  frameLevel();
}

LevelView::~LevelView() { level_.removeListener(*this); }

void LevelView::frameLevel() {
  camera_.setViewport(width(), height());
  camera_.frame(allVertices(level_));
  isFramed_ = true;
  update();
}

QSize LevelView::sizeHint() const { return PreferredSize; }

void LevelView::paintEvent(QPaintEvent*) {
  QElapsedTimer paintTime;
  paintTime.start();
  QPainter painter(this);
  paintLevel(painter, level_, camera_);
  lastPaintMs_ = paintTime.elapsed();
  sinceLastPaint_.start();
}

void LevelView::resizeEvent(QResizeEvent*) {
  if (isFramed_) {
    frameLevel();
    return;
  }
  camera_.setViewport(width(), height());
}

void LevelView::mousePressEvent(QMouseEvent* event) {
  pressPosition_ = event->position().toPoint();
  lastPosition_ = pressPosition_;
  isDragging_ = false;
}

void LevelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (!isDragging_ && (position - pressPosition_).manhattanLength() <= ClickSlop) return;
  isDragging_ = true;
  const QPoint delta = position - lastPosition_;
  lastPosition_ = position;
  if (isPanDrag(*event)) {
    camera_.pan(delta.x(), delta.y());
  } else if (event->buttons() & Qt::LeftButton) {
    camera_.orbit(delta.x(), delta.y());
  }
  moveCamera();
}

void LevelView::mouseReleaseEvent(QMouseEvent* event) {
  const bool isClick = event->button() == Qt::LeftButton && !isDragging_;
  isDragging_ = false;
  if (!isClick) return;
  const QPointF position = event->position();
  const std::optional<Selection> picked =
      pickSurface(level_.sectors(), camera_, {position.x(), position.y()});
  if (picked) level_.select(*picked);
}

void LevelView::wheelEvent(QWheelEvent* event) {
  camera_.zoom(event->angleDelta().y() / WheelStep);
  moveCamera();
}

void LevelView::levelChanged() { scheduleRedraw(); }

void LevelView::redrawRequested() { scheduleRedraw(); }

void LevelView::scheduleRedraw() {
  if (changeRedraw_.isActive()) return;
  const qint64 interval = std::max(ChangeRedrawMs, PaintShareFactor * lastPaintMs_);
  const qint64 waited = sinceLastPaint_.isValid() ? sinceLastPaint_.elapsed() : interval;
  changeRedraw_.start(static_cast<int>(std::max<qint64>(0, interval - waited)));
}

void LevelView::moveCamera() {
  isFramed_ = false;
  update();
}

}  // namespace standin
