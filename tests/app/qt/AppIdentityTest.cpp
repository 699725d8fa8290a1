/*
 * Checks the name, version, icon and logo the program gives itself, and that its desktop entry and
 * Windows pictures agree with them. The drawn images come from Qt resources under :/, the Windows
 * files and the desktop entry from paths supplied as macros. The identity is applied to the one
 * qApp, so it outlasts the test that sets it.
 */
#include "app/qt/AppIdentity.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Counts the colours the pixels really use, whereas QImage::colorCount() gives the size of the
// colour table.
int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST(AppIdentity, namesTheProgramKestrowVersionOneWithItsIcon) {
  app::applyIdentity(*qApp);
  EXPECT_EQ(QApplication::applicationName(), "Kestrow");
  EXPECT_EQ(QApplication::applicationDisplayName(), "Kestrow");
  EXPECT_EQ(QApplication::applicationVersion(), "1.0.0.0");
  EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST(AppIdentity, iconIsGreenLettersOnBlackInSixteenColours) {
  const QImage icon(":/kestrow/kestrow-icon.xpm");
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_LE(icon.colorCount(), 16);
  EXPECT_EQ(icon.pixel(0, 0), qRgb(0, 0, 0));
  int green = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QColor colour = icon.pixelColor(x, y);
      // Pure shades of green: the bool adds one for each such pixel, out of 1024.
      green += colour.green() > 0 && colour.red() == 0 && colour.blue() == 0;
    }
  }
  EXPECT_GT(green, 100);
  EXPECT_GE(colourCount(icon), 3);
}

TEST(AppIdentity, logoIsNinetyByThirtyInAtMost256Colours) {
  const QImage logo(":/kestrow/varn-logo.xpm");
  ASSERT_EQ(logo.size(), QSize(90, 30));
  EXPECT_LE(logo.colorCount(), 256);
  EXPECT_GT(colourCount(logo), 16);
}

// The Win32 window's icon and logo are written by the same drawing as these; their colour
// depths are checked in the Windows program's own resources.
TEST(AppIdentity, windowsIconAndLogoHoldTheSamePixels) {
  const struct {
    const char* drawn;
    const char* windows;
  } rows[] = {
      {":/kestrow/kestrow-icon.xpm", KESTROW_WIN32_RESOURCES "/kestrow.ico"},
      {":/kestrow/varn-logo.xpm", KESTROW_WIN32_RESOURCES "/varn-logo.bmp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.windows);
    // Images of different formats don't compare equal, so both go to RGB32 first and only the
    // pixels count.
    const QImage drawn = QImage(row.drawn).convertToFormat(QImage::Format_RGB32);
    const QImage windows(row.windows);
    // A file that can't be read gives a null image; stopping here tells that apart from wrong
    // pixels.
    ASSERT_FALSE(windows.isNull());
    EXPECT_EQ(windows.convertToFormat(QImage::Format_RGB32), drawn);
  }
}

TEST(AppIdentity, desktopEntryDescribesThePlugIn) {
  QFile entry(KESTROW_DESKTOP_FILE);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  // Whole lines are compared, so an added space fails; Text mode drops carriage returns that would
  // do the same.
  const QList<QByteArray> lines = entry.readAll().split('\n');
  EXPECT_TRUE(lines.contains("Name=Kestrow"));
  EXPECT_TRUE(lines.contains("Comment=Kestrow - A Plug-In for JED (v8.5+)"));
  EXPECT_TRUE(lines.contains("X-Kestrow-Version=1.0.0.0"));
}

}  // namespace
}  // namespace apptest
