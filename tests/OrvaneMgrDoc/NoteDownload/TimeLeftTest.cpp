#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "NoteDownload/TimeLeft.h"
#include "plat/Text.h"

namespace {

// The time left in its largest units, the smaller ones down to seconds after it.
TEST(TimeLeftTest, TextInTheLargestUnit) {
  constexpr std::uint64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
  const struct {
    std::uint64_t ms;
    const wchar_t* text;
  } cases[] = {
      {0, L"剩余 0秒"},
      {999, L"剩余 0秒"},
      {59 * kSecond, L"剩余 59秒"},
      {61 * kSecond, L"剩余 1分1秒"},
      {kHour, L"剩余 1小时0分0秒"},
      {kDay + kHour + kMinute + kSecond, L"剩余 1天1小时1分1秒"},
      {400 * kDay + 500, L"剩余 400天0小时0分0秒"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.ms), c.text) << c.ms;
}

// No estimate before bytes arrived; the first tick with bytes opens a window, a tick less
// than 1.5 s after it keeps it open, the next closes it and estimates from its speed; a
// window without progress or an unknown total gives no estimate but a new window.
TEST(TimeLeftTest, EstimateOverWindowsOfOneAndAHalfSeconds) {
  CTimeLeftEstimate estimate;
  EXPECT_EQ(estimate.Tick(1000, 0, 100000), std::nullopt);
  EXPECT_EQ(estimate.Tick(2000, 1000, 100000), std::nullopt);
  EXPECT_EQ(estimate.Tick(3000, 2000, 100000), std::nullopt);
  // 3000 bytes in 2000 ms: 96000 bytes left take 64 s.
  EXPECT_EQ(estimate.Tick(4000, 4000, 100000), std::optional<std::wstring>(L"剩余 1分4秒"));
  EXPECT_EQ(estimate.Tick(5600, 4000, 100000), std::nullopt);
  // 96000 bytes in 1600 ms: the rest, 0 bytes, takes 0 ms.
  EXPECT_EQ(estimate.Tick(7200, 100000, 100000), std::optional<std::wstring>(L"剩余 0秒"));
  EXPECT_EQ(estimate.Tick(7000, 100000, 100000), std::nullopt) << "a clock going back";

  CTimeLeftEstimate unknown;
  EXPECT_EQ(unknown.Tick(0, 10, 0), std::nullopt);
  EXPECT_EQ(unknown.Tick(2000, 5000, 0), std::nullopt);
}

}  // namespace
