// The main of test programs that have none of their own.
#include <gtest/gtest.h>

#include "support/TestRun.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return support::RunTests();
}
