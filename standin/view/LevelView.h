#pragma once

#include "standin/LevelListener.h"
#include "standin/view/ViewCamera.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>
#include <QWidget>

namespace standin {

class Level;

// The level in perspective: surfaces seen from inside their sector solid, those seen from
// behind faint, so a room shows its inside; the selected surface highlighted with its normal.
// Left-drag orbits, right-, middle- or shift-drag pans, the wheel zooms, a click selects.
class LevelView : public QWidget, private LevelListener {
 public:
  // The level must outlive the view.
  explicit LevelView(Level& level, QWidget* parent = nullptr);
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
  void levelChanged() override;
  void redrawRequested() override;
  // Draws the level's changes once the time between redraws of changes has passed.
  void scheduleRedraw();
  void moveCamera();

  Level& level_;
  ViewCamera camera_;
  bool isFramed_ = false;
  QPoint pressPosition_;
  QPoint lastPosition_;
  bool isDragging_ = false;
  QTimer changeRedraw_;
  qint64 lastPaintMs_ = 0;
  QElapsedTimer sinceLastPaint_;
};

}  // namespace standin
