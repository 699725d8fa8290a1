#pragma once

#include "standin/LevelListener.h"
#include "standin/view/RenderThread.h"
#include "standin/view/Vec3Math.h"
#include "standin/view/ViewCamera.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace standin {

class Level;

// The level in perspective: surfaces seen from inside their sector solid, those seen from
// behind faint, so a room shows its inside; the selected surface highlighted with its normal.
// Left-drag orbits, right-, middle- or shift-drag pans, the wheel zooms, a click selects.
//
// It draws from a copy of the level on a thread of its own (RenderThread) and takes the level's
// mutex only to copy what changed, so that calls served meanwhile wait for no drawing.
class LevelView : public QWidget, private LevelListener {
 public:
  // The level and its mutex must outlive the view; the view holds the mutex whenever it reads
  // the level, and expects its listener calls to come from a thread that holds it.
  LevelView(Level& level, std::mutex& levelMutex, QWidget* parent = nullptr);
  LevelView(const LevelView&) = delete;
  LevelView& operator=(const LevelView&) = delete;
  ~LevelView() override;

  // Shows the whole level; until the camera is moved, resizing keeps it shown whole.
  void frameLevel();
  const ViewCamera& camera() const { return camera_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Called on the thread that changed the level.
  void levelChanged() override;
  void redrawRequested() override;
  void scheduleSync();
  // Copies what changed once a frame's time has passed since the last copy.
  void startSync();
  // Copies what changed and asks for a frame of it.
  void sync();
  SceneUpdate collectChanges();
  // Forgets what was copied of the sectors from `count` on.
  void keepCopied(std::size_t count);
  void moveCamera();

  Level& level_;
  std::mutex& levelMutex_;
  ViewCamera camera_;
  bool isFramed_ = false;
  QPoint pressPosition_;
  QPoint lastPosition_;
  bool isDragging_ = false;
  // The revision of each sector as last copied, and the box around it then.
  std::vector<std::uint64_t> copiedRevisions_;
  std::vector<Box> copiedBoxes_;
  std::atomic<bool> isSyncScheduled_ = false;
  QTimer syncTimer_;
  QElapsedTimer sinceLastSync_;
  // Last, so that it stops drawing before the rest goes.
  RenderThread renderer_;
};

}  // namespace standin
