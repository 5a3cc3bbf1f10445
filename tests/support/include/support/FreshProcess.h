#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace support {

// Runs check, writes the failures of its expectations to stderr and ends the process: exit
// code 1 after a failure, else 0.
[[noreturn]] inline void RunCheckAndExit(const std::function<void()>& check) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    check();
  }
  bool failed = false;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    failed = true;
    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?",
                 result.line_number(), result.message());
  }
  std::exit(failed ? 1 : 0);
}

// Runs check in a fresh process of this test program (a threadsafe death test, which starts
// the program again for this one test, fixture and all) and fails the test when one of its
// expectations failed there, showing their messages. For tests of what a process holds once
// (a module's single object, a process-wide writer or worker), so that they hold when
// repeated and in any order.
inline void InFreshProcess(const std::function<void()>& check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunCheckAndExit(check), ::testing::ExitedWithCode(0), "");
}

}  // namespace support
