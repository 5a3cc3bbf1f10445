// The main of the test programs that read devices from a umockdev test bed.
#include <gtest/gtest.h>

#include "support/TestRun.h"
#include "support/UmockdevBed.h"

int main(int argc, char** argv) {
  periphtest::RunUnderUmockdev(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return support::RunTests();
}
