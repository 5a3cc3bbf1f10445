#include <gtest/gtest.h>

#include "mfcctrl/Draw/CPendingThumbs.h"
#include "support/ManualClock.h"

namespace {

// An id is asked for once, then again only after 5 s, 10 s, 20 s ... capped at 10 minutes;
// other ids are independent, and a delivered thumbnail may be asked for again at once.
TEST(PendingThumbsTest, BacksOffPerId) {
  support::ManualClock clock;
  CPendingThumbs pending(clock);
  EXPECT_TRUE(pending.TryRequest(L"a"));
  EXPECT_FALSE(pending.TryRequest(L"a"));
  EXPECT_TRUE(pending.TryRequest(L"b"));
  clock.Advance(4999);
  EXPECT_FALSE(pending.TryRequest(L"a"));
  clock.Advance(1);
  EXPECT_TRUE(pending.TryRequest(L"a"));
  clock.Advance(9999);
  EXPECT_FALSE(pending.TryRequest(L"a"));
  clock.Advance(1);
  EXPECT_TRUE(pending.TryRequest(L"a"));

  for (int i = 0; i < 12; ++i) {
    clock.Advance(CPendingThumbs::kLongestWaitMs);
    EXPECT_TRUE(pending.TryRequest(L"c"));
  }
  clock.Advance(CPendingThumbs::kLongestWaitMs - 1);
  EXPECT_FALSE(pending.TryRequest(L"c"));

  pending.Done(L"a");
  EXPECT_TRUE(pending.TryRequest(L"a"));
  EXPECT_FALSE(pending.TryRequest(L"a"));
}

// With a first wait of 30 s (the photo strip's), the waits run 30 s, 1, 2, 4, 8 min, then
// stay at 10 min.
TEST(PendingThumbsTest, WaitsGrowFromTheGivenFirstWait) {
  support::ManualClock clock;
  CPendingThumbs pending(clock, 30000);
  EXPECT_TRUE(pending.TryRequest(L"a"));
  const std::uint64_t waits[] = {30000, 60000, 120000, 240000, 480000, 600000, 600000};
  for (std::uint64_t wait : waits) {
    SCOPED_TRACE(wait);
    clock.Advance(wait - 1);
    EXPECT_FALSE(pending.TryRequest(L"a"));
    clock.Advance(1);
    EXPECT_TRUE(pending.TryRequest(L"a"));
  }
}

}  // namespace
