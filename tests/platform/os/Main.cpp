#include <gtest/gtest.h>

#include "ChildProcess.h"

int main(int argc, char** argv) {
  int childCode = ostest::RunChildMode(argc, argv);
  if (childCode >= 0) return childCode;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
