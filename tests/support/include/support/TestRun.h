#pragma once

namespace support {

// Exit code of a test program whose tests that ran were all skipped; CTest reports such a
// run as skipped instead of passed.
inline constexpr int kAllSkippedExitCode = 77;

// Runs the tests after testing::InitGoogleTest: RUN_ALL_TESTS's code, or kAllSkippedExitCode
// when nothing failed, nothing passed and something was skipped.
int RunTests();

}  // namespace support
