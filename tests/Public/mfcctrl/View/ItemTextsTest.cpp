/*
 * Checks the texts for item sizes and time stamps, with most cases placed right at the limits
 * where the output changes form.
 */
#include <gtest/gtest.h>

#include <string>

#include "mfcctrl/View/ItemTexts.h"

namespace {

// A unit changes only above its limit: exactly 1 MB still reads 1024.00 KB, and one byte more
// reads 1.00 MB. Below 1024 bytes a size is shown in whole KB, so 1 and 1023 both give 1.
TEST(ItemTextsTest, SizesAcrossUnitBoundaries) {
  const double kb = 1024.0, mb = kb * 1024.0, gb = mb * 1024.0;
  const struct {
    double size;
    const wchar_t* text;
  } cases[] = {
      {0, L"0  KB"},
      {1, L"1  KB"},
      {1023, L"1  KB"},
      {1024, L"1.00  KB"},
      {1536, L"1.50  KB"},
      {mb, L"1024.00  KB"},
      {mb + 1, L"1.00  MB"},
      {5.5 * mb, L"5.50  MB"},
      {gb, L"1024.00  MB"},
      {gb + 1, L"1.00  GB"},
      {2.25 * gb, L"2.25  GB"},
      {4096.0 * gb, L"4096.00  GB"},
  };
  for (const auto& c : cases) {
    std::wstring out = L"old";
    FormatSizeText(c.size, &out);
    EXPECT_EQ(out, c.text) << c.size;
  }
}

// Twelve digits are enough, as seconds are not shown; shorter stamps stay unchanged.
TEST(ItemTextsTest, StampsOfEveryLength) {
  const std::wstring full = L"20140521093045";
  for (std::size_t n = 0; n <= full.size(); ++n) {
    std::wstring text = full.substr(0, n);
    FormatTimeText(&text);
    EXPECT_EQ(text, n < 12 ? full.substr(0, n) : std::wstring(L"2014/05/21 09:30")) << n;
  }
}

TEST(ItemTextsTest, TextsThatAreNoStampStayAsTheyAre) {
  for (const wchar_t* given : {L"2014/05/21 09:30", L"2014052109x045", L"abcdefghijklmn", L" 20140521093045"}) {
    std::wstring text = given;
    FormatTimeText(&text);
    EXPECT_EQ(text, given);
  }
}

}  // namespace
