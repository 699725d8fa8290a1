#include "standin/view/LevelView.h"

#include "standin/Level.h"
#include "standin/view/SurfacePicker.h"
#include "standin/view/Vec3Math.h"

#include <algorithm>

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
// sector; the view copies the changes and asks for a frame at most this often.
constexpr qint64 FrameMs = 16;
// So many changed sectors are copied in one hold of the level's mutex at the most (a few
// hundred microseconds); more, as after opening a level, are copied in turns.
constexpr std::size_t MostCopiedSectors = 256;
// What the window shows where no frame is drawn yet.
const QColor WaitingColor(0x15, 0x17, 0x1b);

bool isPanDrag(const QMouseEvent& event) {
  if (event.buttons() & (Qt::RightButton | Qt::MiddleButton)) return true;
  return (event.buttons() & Qt::LeftButton) && (event.modifiers() & Qt::ShiftModifier);
}

std::optional<Box> levelBox(const Level& level) {
  std::optional<Box> whole;
  for (const Sector& sector : level.sectors()) {
    const std::optional<Box> box = boxAround(sector.vertices);
    if (!box) continue;
    whole = whole ? merged(*whole, *box) : *box;
  }
  return whole;
}

std::optional<Box> boxOfBoxes(const std::vector<Box>& boxes) {
  Box whole = NoBox;
  for (const Box& box : boxes) whole = merged(whole, box);
  if (whole.low.x > whole.high.x) return std::nullopt;
  return whole;
}

}  // namespace

LevelView::LevelView(Level& level, std::mutex& levelMutex, QWidget* parent)
    : QWidget(parent),
      level_(level),
      levelMutex_(levelMutex),
      renderer_([this] {
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
      }) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  syncTimer_.setSingleShot(true);
  connect(&syncTimer_, &QTimer::timeout, this, &LevelView::sync);
  {
    const std::lock_guard lock(levelMutex_);
    level_.addListener(*this);
  }
  frameLevel();
}

LevelView::~LevelView() {
  const std::lock_guard lock(levelMutex_);
  level_.removeListener(*this);
}

void LevelView::frameLevel() {
  camera_.setViewport(width(), height());
  // The boxes kept of the sectors as copied spare reading every vertex while calls wait,
  // when no sector changed since.
  std::optional<Box> box;
  bool isCopyCurrent = false;
  {
    const std::lock_guard lock(levelMutex_);
    isCopyCurrent = level_.sectorRevisions() == copiedRevisions_;
    if (!isCopyCurrent) box = levelBox(level_);
  }
  if (isCopyCurrent) box = boxOfBoxes(copiedBoxes_);
  if (box) camera_.frameBox(box->low, box->high);
  isFramed_ = true;
  sync();
}

QSize LevelView::sizeHint() const { return PreferredSize; }

void LevelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage frame = renderer_.frame();
  if (frame.size() != size()) painter.fillRect(rect(), WaitingColor);
  if (!frame.isNull()) painter.drawImage(0, 0, frame);
}

void LevelView::resizeEvent(QResizeEvent*) {
  if (isFramed_) {
    frameLevel();
    return;
  }
  camera_.setViewport(width(), height());
  sync();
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
  // The boxes of the sectors as just copied spare the picker all sectors the click misses.
  sync();
  const std::lock_guard lock(levelMutex_);
  const std::optional<Selection> picked =
      pickSurface(level_.sectors(), camera_, {position.x(), position.y()}, copiedBoxes_);
  if (picked) level_.select(*picked);
}

void LevelView::wheelEvent(QWheelEvent* event) {
  camera_.zoom(event->angleDelta().y() / WheelStep);
  moveCamera();
}

void LevelView::levelChanged() { scheduleSync(); }

void LevelView::redrawRequested() { scheduleSync(); }

// Many changes, from any thread, make one posted event.
void LevelView::scheduleSync() {
  if (isSyncScheduled_.exchange(true)) return;
  QMetaObject::invokeMethod(this, &LevelView::startSync, Qt::QueuedConnection);
}

void LevelView::startSync() {
  if (syncTimer_.isActive()) return;
  const qint64 waited = sinceLastSync_.isValid() ? sinceLastSync_.elapsed() : FrameMs;
  syncTimer_.start(static_cast<int>(std::max<qint64>(0, FrameMs - waited)));
}

void LevelView::sync() {
  syncTimer_.stop();
  isSyncScheduled_ = false;
  sinceLastSync_.start();
  renderer_.request(camera_, collectChanges());
}

SceneUpdate LevelView::collectChanges() {
  const std::lock_guard lock(levelMutex_);
  const std::vector<Sector>& sectors = level_.sectors();
  const std::vector<std::uint64_t>& revisions = level_.sectorRevisions();
  SceneUpdate update;
  update.selection = level_.selection();
  update.selectedNormal = level_.surface(update.selection.sector, update.selection.surface).normal;
  update.sectorCount = sectors.size();
  keepCopied(sectors.size());
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    if (s < copiedRevisions_.size() && copiedRevisions_[s] == revisions[s]) continue;
    if (update.changed.size() == MostCopiedSectors) {
      // The rest in the next turn, soon: this frame shows the sectors before it.
      update.sectorCount = s;
      keepCopied(s);
      QTimer::singleShot(0, this, &LevelView::sync);
      break;
    }
    update.changed.emplace_back(s, sceneSectorOf(sectors[s]));
    if (s == copiedRevisions_.size()) {
      copiedRevisions_.push_back(revisions[s]);
      copiedBoxes_.emplace_back();
    }
    copiedRevisions_[s] = revisions[s];
    copiedBoxes_[s] = update.changed.back().second.box;
  }
  return update;
}

void LevelView::keepCopied(std::size_t count) {
  copiedRevisions_.resize(std::min(copiedRevisions_.size(), count));
  copiedBoxes_.resize(copiedRevisions_.size());
}

void LevelView::moveCamera() {
  isFramed_ = false;
  sync();
}

}  // namespace standin
