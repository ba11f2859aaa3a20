// main() of the tests without a window.
#include <gtest/gtest.h>

#include "missing_tool.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return kora::test::RunAllTestsTellingSkips();
}
