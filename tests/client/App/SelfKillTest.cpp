#include <gtest/gtest.h>

#include <atomic>

#include "App/CSelfKill.h"
#include "support/ManualClock.h"

namespace {

// The kill's report: set once, waited for with a bound of real time.
struct Killed {
  std::atomic<bool> flag{false};
  plat::Event done{plat::Event::Mode::Manual};
  void operator()() {
    flag = true;
    done.Set();
  }
};

// Armed at the exit: a module poll that ends in time gets its full time and the kill
// comes only 3 s after the poll ended; an exit that never reaches the end of the poll is
// ended 6 s after arming.
TEST(SelfKillTest, KillBudgetOnTheManualClock) {
  {
    support::ManualClock clock;
    Killed killed;
    CSelfKill watch([&] { killed(); }, clock);
    watch.Arm();
    ASSERT_TRUE(clock.AwaitWaits(1));
    clock.Advance(CSelfKill::kPollDeadlineMs - 1);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_FALSE(killed.flag.load());
    clock.Advance(1);
    ASSERT_TRUE(clock.AwaitWaits(2));
    clock.Advance(CSelfKill::kAfterPollMs - 1);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_FALSE(killed.flag.load());
    clock.Advance(1);
    EXPECT_TRUE(killed.done.Wait(10000) == plat::WAIT_OBJECT_0);
  }
  {
    support::ManualClock clock;
    Killed killed;
    CSelfKill watch([&] { killed(); }, clock);
    watch.Arm();
    ASSERT_TRUE(clock.AwaitWaits(1));
    clock.Advance(3000);  // the poll runs its full 3 s
    ASSERT_TRUE(clock.AwaitSettled());
    watch.PollEnded();
    ASSERT_TRUE(clock.AwaitWaits(2));
    clock.Advance(CSelfKill::kAfterPollMs - 1);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_FALSE(killed.flag.load());
    clock.Advance(1);
    EXPECT_TRUE(killed.done.Wait(10000) == plat::WAIT_OBJECT_0);
  }
}

// An owner that goes away first stops the count without killing; arming twice starts one
// count.
TEST(SelfKillTest, StoppedByOwnerAndArmedOnce) {
  support::ManualClock clock;
  std::atomic<int> kills{0};
  {
    CSelfKill watch([&] { ++kills; }, clock);
    watch.Arm();
    watch.Arm();
    ASSERT_TRUE(clock.AwaitWaits(1));
    EXPECT_EQ(clock.Waiting(), 1u);
    EXPECT_TRUE(watch.Armed());
  }
  EXPECT_EQ(kills.load(), 0);
}

}  // namespace
