#pragma once

#include <gtest/gtest.h>

#include "support/Emulator.h"
#include "support/TempHome.h"

namespace support {

// A suite's fixture with one emulator for all its tests: started before the first test and
// stopped after the last, so its state carries over from test to test unless a test resets
// it. A suite that needs a client home hides SetUpTestSuite with one that calls
// StartWithClientHome.
class EmulatorSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { emulator_ = new Emulator(); }
  static void TearDownTestSuite();

  // The emulator with --client-home in a temporary home of the suite's own.
  static void StartWithClientHome();

  static Emulator* emulator_;
  static TempHome* home_;  // null without a client home
};

}  // namespace support
