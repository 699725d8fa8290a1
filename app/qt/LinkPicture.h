#pragma once

#include <QLabel>

namespace app {

// A picture that reports double clicks of the left button, shown unscaled at its top-left
// corner.
class LinkPicture : public QLabel {
  Q_OBJECT

 public:
  explicit LinkPicture(QWidget* parent = nullptr);

 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace app
