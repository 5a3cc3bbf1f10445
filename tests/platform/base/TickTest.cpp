/*
 * Checks the 32-bit tick arithmetic, that sleeping moves the tick forward, and how a time is split
 * into calendar fields.
 */
#include <gtest/gtest.h>

#include "plat/Tick.h"

using namespace plat;

// Elapsed time is computed as an unsigned difference, which must survive the 32-bit wrap.
TEST(Tick, DifferenceSurvivesWrapAround) {
  DWORD before = 0xFFFFFF00u;
  // 0xFFFFFF00 + 0x200 leaves 0x100 in 32 bits, yet subtracting gives 0x200 again.
  DWORD after = before + 0x200u;  // wrapped past zero
  EXPECT_LT(after, before);
  EXPECT_EQ(after - before, 0x200u);
}

TEST(Tick, SleepAdvancesTheMonotonicTick) {
  DWORD t0 = GetTickCount();
  Sleep(30);
  DWORD elapsed = GetTickCount() - t0;
  EXPECT_GE(elapsed, 30u);
}

TEST(Tick, LocalTimeFieldsAreInRange) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_GE(st.wYear, 2024);
  EXPECT_TRUE(st.wMonth >= 1 && st.wMonth <= 12);
  EXPECT_TRUE(st.wDay >= 1 && st.wDay <= 31);
  EXPECT_LT(st.wDayOfWeek, 7);
  EXPECT_LT(st.wMilliseconds, 1000);
}

TEST(Tick, UtcSplitOfAKnownInstant) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 3723 is 3600 + 120 + 3 seconds. TZ is set to UTC first, so the local fields do not depend on
  // the machine's zone.
  SYSTEMTIME st = ToLocalSystemTime(951782400 + 3723, 45);  // 2000-02-29 01:02:03.045 UTC
  EXPECT_EQ(st.wYear, 2000);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wDayOfWeek, 2);  // Tuesday
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wMinute, 2);
  EXPECT_EQ(st.wSecond, 3);
  EXPECT_EQ(st.wMilliseconds, 45);
}
