#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Cache/Db/CCalTime.h"
#include "LogTestSupport.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

class CalTimeTest : public ::testing::Test {
 protected:
  // What the timers of body logged through a log unit of their own (written when it goes).
  template <class Body>
  std::string Logged(Body body) {
    const std::string file = home.File("cache" + std::to_string(++units) + ".log");
    auto log = std::make_unique<CLog>(clock);
    log->Init(plat::FromUtf8(file), CLog::kInfo);
    body(*log);
    log.reset();
    return UnswappedFile(file);
  }

  support::TempHome home;
  support::ManualClock clock;
  int units = 0;
};

// The words of a line follow the stretch: over the threshold, over 10 s, over 60 s.
TEST_F(CalTimeTest, LinesFollowTheLengthOfTheStretch) {
  struct Case {
    plat::DWORD threshold;
    plat::DWORD elapsed;
    const char* expected;  // null: no line
  } const cases[] = {
      {5000, 3000, nullptr},
      {1000, 1000, nullptr},
      {1000, 1001, "Step 1普通耗时(label)*********************：1001"},
      {1000, 10000, "Step 1普通耗时(label)*********************：10000"},
      {1000, 10001, "Step 1非常耗时(label)*********************：10001"},
      {1000, 60000, "Step 1非常耗时(label)*********************：60000"},
      {1000, 60001, "Step 1超级耗时(label)********************：60001"},
      {20000, 15000, "Step 1非常耗时(label)*********************：15000"},
  };
  for (const auto& c : cases) {
    const std::string logged = Logged([&](CLog& log) {
      CCalTime timer(L"Step", 1000000, clock, log);
      clock.Advance(c.elapsed);
      timer.TimeOut(c.threshold, L"label");
    });
    if (c.expected == nullptr)
      EXPECT_EQ(logged.find("耗时"), std::string::npos) << c.elapsed << " " << logged;
    else
      EXPECT_NE(logged.find(c.expected), std::string::npos) << c.elapsed << " " << logged;
  }
}

// Checkpoints time the stretch since the one before and number their lines; the end of the
// timer is the last checkpoint, "Default", against the timer's own threshold.
TEST_F(CalTimeTest, CheckpointsNumberTheirLinesAndTheEndIsTheLast) {
  const std::string logged = Logged([&](CLog& log) {
    CCalTime timer(L"Cycle", 2000, clock, log);
    clock.Advance(2500);
    timer.TimeOut(2000, L"first");
    clock.Advance(100);
    timer.TimeOut(2000, L"quick");
    clock.Advance(3000);
    timer.TimeOut(2000, L"second");
    clock.Advance(2100);
  });
  EXPECT_NE(logged.find("Cycle 1普通耗时(first)*********************：2500"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("(quick)"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Cycle 2普通耗时(second)*********************：3000"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Cycle 3普通耗时(Default)*********************：2100"), std::string::npos) << logged;
}

}  // namespace
