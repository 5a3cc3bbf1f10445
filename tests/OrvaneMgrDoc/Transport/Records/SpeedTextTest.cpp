/*
 * Checks the wide text FormatSpeedText gives for a byte rate: two decimals, units stepping by 1024
 * with nothing above GB even at 1e13, and a bare 0B/S for NaN, negatives and 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Transport/Records/SpeedText.h"

TEST(SpeedText, UnitsAndRounding) {
  const struct {
    double speed;
    const wchar_t* text;
  } cases[] = {
      {0, L"0B/S"},
      {0.5, L"0B/S"},
      {-3, L"0B/S"},
      {NAN, L"0B/S"},
      {1, L"1.00B/S"},
      {512, L"512.00B/S"},
      {1023.996, L"1024.00B/S"},  // the unit is chosen before rounding
      {1024, L"1.00KB/S"},
      {1536, L"1.50KB/S"},
      {1048576, L"1.00MB/S"},
      {5242880, L"5.00MB/S"},
      {1073741824, L"1.00GB/S"},
      {1e13, L"9313.23GB/S"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSpeedText(c.speed), c.text) << c.speed;
}
