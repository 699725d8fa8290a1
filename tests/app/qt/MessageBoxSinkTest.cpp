/*
 * Puts up the sink's real message boxes and checks title, text, icon and button. Each table row
 * calls the sink through showAndClose, which blocks in the box's modal loop while a timer copies
 * the box into a SeenBox and clicks its button. The test compares that copy after the box has
 * closed.
 */
#include "app/qt/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace apptest {
namespace {

struct SeenBox {
  bool wasShown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type buttonCount = 0;
  QMessageBox::StandardButton button = QMessageBox::NoButton;
};

// Shows the box for real and reads it from inside its modal loop, then presses its button.
SeenBox showAndClose(const std::function<void()>& show) {
  SeenBox seen;
  QTimer reader;
  // A zero interval fires on each pass of the event loop, so the reader runs inside the loop that
  // show() starts.
  reader.setInterval(0);
  QObject::connect(&reader, &QTimer::timeout, [&seen, &reader] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    reader.stop();
    // Copied out before the click, because the click ends the modal loop and lets show() return.
    seen = {true, box->windowTitle(), box->text(), box->icon(), box->buttons().size(),
            box->standardButton(box->buttons().value(0))};
    box->buttons().value(0)->click();
  });
  reader.start();
  show();
  return seen;
}

TEST(MessageBoxSink, showsModalBoxesTitledKestrowWithOneOkButton) {
  app::MessageBoxSink sink;
  const struct {
    const char* name;
    std::function<void()> show;
    QString text;
    QMessageBox::Icon icon;
  } rows[] = {
      {"message", [&sink] { sink.showMessage("START JED (v8.5+) BEFORE USE"); },
       "START JED (v8.5+) BEFORE USE", QMessageBox::NoIcon},
      {"error", [&sink] { sink.showError("Sector <b>40</b> does not exist."); },
       "Sector <b>40</b> does not exist.", QMessageBox::Critical},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SeenBox seen = showAndClose(row.show);
    // Without a box the other fields hold only their defaults.
    ASSERT_TRUE(seen.wasShown);
    EXPECT_EQ(seen.title, "Kestrow");
    EXPECT_EQ(seen.text, row.text);
    EXPECT_EQ(seen.icon, row.icon);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.button, QMessageBox::Ok);
  }
}

}  // namespace
}  // namespace apptest
