/*
 * Runs the tests and returns kAllSkippedExitCode instead of success when some were skipped and
 * none passed.
 */
#include "support/TestRun.h"

#include <gtest/gtest.h>

namespace support {

int RunTests() {
  const int code = RUN_ALL_TESTS();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (code == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) return kAllSkippedExitCode;
  return code;
}

}  // namespace support
