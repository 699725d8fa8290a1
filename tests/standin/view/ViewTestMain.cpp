#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The widgets need one application for the whole run; offscreen, so no display is needed.
int main(int argc, char* argv[]) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
