#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "SpaceStatus/SpaceFigures.h"

namespace {

using namespace spacefigures;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Decimal thresholds with binary divisors, two decimals at most, whole numbers from 100.
TEST(SpaceFiguresTest, FormatSize) {
  const struct {
    std::uint64_t megabytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0M"},           {1, L"1M"},          {500, L"500M"},      {999, L"999M"},
      {1000, L"0.98G"},     {1024, L"1G"},       {1536, L"1.5G"},     {102400, L"100G"},
      {999999, L"976G"},    {1000000, L"0.95T"}, {1048576, L"1T"},    {kMax, L"17592186044416T"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.megabytes), c.text) << c.megabytes;
}

// The free space moves by whole megabytes and stays within 0 and the total; used follows.
TEST(SpaceFiguresTest, AdjustedNeverWraps) {
  const struct {
    Figures before;
    std::uint64_t bytes;
    bool increase;
    std::uint64_t free;
  } cases[] = {
      {{100, 50, 50}, 5 * kMiB, false, 45},         // a completed upload
      {{100, 50, 50}, 5 * kMiB + kMiB - 1, false, 45},  // the part below a megabyte is dropped
      {{100, 50, 50}, kMiB - 1, false, 50},
      {{100, 3, 97}, 5 * kMiB, false, 0},           // more than is free
      {{100, 50, 50}, 5 * kMiB, true, 55},
      {{100, 98, 2}, 5 * kMiB, true, 100},          // never above the total
      {{kMax, kMax - 1, 1}, kMax, true, kMax},      // saturates
      {{0, 0, 0}, 5 * kMiB, false, 0},
  };
  for (const auto& c : cases) {
    const Figures after = Adjusted(c.before, c.bytes, c.increase);
    EXPECT_EQ(after.total, c.before.total);
    EXPECT_EQ(after.free, c.free) << c.bytes;
    EXPECT_EQ(after.used, c.before.total - c.free) << c.bytes;
  }
  const Figures clamped = FromTotalAndFree(100, 250);
  EXPECT_EQ(clamped.free, 100u);
  EXPECT_EQ(clamped.used, 0u);
}

TEST(SpaceFiguresTest, PercentUsed) {
  const struct {
    std::uint64_t used;
    std::uint64_t total;
    int percent;
  } cases[] = {
      {0, 0, 0},   {5, 0, 0},       {55, 100, 55},  {1, 3, 33},   {100, 100, 100},
      {200, 100, 100},  {kMax - 1, kMax, 99}, {kMax / 2, kMax, 49}, {kMax, kMax, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentUsed(c.used, c.total), c.percent) << c.used << "/" << c.total;
}

// Texts that do not read give 0; a number too large for 64 bits saturates.
TEST(SpaceFiguresTest, ReadMegabytes) {
  const struct {
    const wchar_t* text;
    std::uint64_t value;
  } cases[] = {
      {L"102400", 102400}, {L"", 0}, {L"abc", 0}, {L"-5", 0}, {L"12x", 12},
      {L"18446744073709551615", kMax}, {L"99999999999999999999999", kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadMegabytes(c.text), c.value) << c.text;
}

}  // namespace
