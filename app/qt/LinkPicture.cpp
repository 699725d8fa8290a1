/*
 * Shows a picture under a pointing-hand cursor and emits doubleClicked for the left button; other
 * buttons only reach QLabel.
 */
#include "app/qt/LinkPicture.h"

#include <QMouseEvent>

namespace app {

LinkPicture::LinkPicture(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setCursor(Qt::PointingHandCursor);
}

void LinkPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace app
