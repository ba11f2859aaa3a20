// main() of the widget tests: one QApplication for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

#include "missing_tool.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return kora::test::RunAllTestsTellingSkips();
}
