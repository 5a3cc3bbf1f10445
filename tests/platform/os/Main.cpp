/*
 * Runs the tests, or a child mode in their place.
 */
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "support/TestRun.h"

int main(int argc, char** argv) {
  int childCode = ostest::RunChildMode(argc, argv);
  // Zero also ends here; only a negative code reaches the tests.
  if (childCode >= 0) return childCode;
  testing::InitGoogleTest(&argc, argv);
  return support::RunTests();
}
