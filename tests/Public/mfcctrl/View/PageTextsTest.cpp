/*
 * Checks the page's count badge and the wording of its transfer, item and selection counts.
 */
#include <gtest/gtest.h>

#include "mfcctrl/View/PageTexts.h"

namespace {

TEST(PageTextsTest, BadgeByCount) {
  struct Case {
    int count;
    bool single;
    bool twoDigits;
    const wchar_t* text;
  };
  for (const Case& c : {Case{0, false, false, L""}, Case{1, true, false, L"1"}, Case{9, true, false, L"9"},
                        Case{10, false, true, L"10"}, Case{99, false, true, L"99"}, Case{100, false, true, L"99+"}}) {
    // The count travels in the high word, above a low word of 1 that must not disturb it.
    const PageBadge badge = MakePageBadge(static_cast<plat::WPARAM>((c.count << 16) | 1));
    EXPECT_EQ(badge.single, c.single) << c.count;
    EXPECT_EQ(badge.twoDigits, c.twoDigits) << c.count;
    EXPECT_EQ(badge.text, c.text) << c.count;
  }
}

// A speed of 0B/S drops the remaining time too, and zero files give an empty line whatever else is
// passed.
TEST(PageTextsTest, TransferLine) {
  EXPECT_EQ(TransferLineText(3, L"1分钟", L"0B/S"), L"正在传输3个文件");
  EXPECT_EQ(TransferLineText(3, L"", L""), L"正在传输3个文件");
  EXPECT_EQ(TransferLineText(2, L"00:01:10", L"1.2MB/S"), L"正在传输2个文件,还有00:01:10,1.2MB/S");
  EXPECT_EQ(TransferLineText(0, L"x", L"1KB/S"), L"");
  EXPECT_EQ(ItemCountText(7), L"共7项");
  EXPECT_EQ(SelectedCountText(2), L"已选中2项");
}

}  // namespace
