/*
 * Checks the list's text and button rules as plain functions, with no window or dialog.
 */
#include <gtest/gtest.h>

#include "BkListCtrl/BkListTexts.h"

TEST(BkListTexts, StateTexts) {
  // The failure count is written out up to 99, and 100 becomes "99+". An unknown remainder of -1
  // shows as 0 in state 4.
  const struct {
    int state;
    std::size_t failures;
    int remaining;
    const wchar_t* text;
  } cases[] = {
      {0, 99, -1, L"部分失败(99)"}, {0, 100, -1, L"部分失败(99+)"}, {1, 0, 5, L"完成"},
      {2, 0, 5, L"暂停"},          {3, 0, -1, L"任务分析中..."}, {4, 0, -1, L"备份中(0个)"},
      {4, 0, 12, L"备份中(12个)"},
  };
  for (const auto& c : cases) EXPECT_EQ(BkStateText(c.state, c.failures, c.remaining), c.text) << c.state;
}

// One state decides for all folders: 3 outranks 2, then 0, then 1.
TEST(BkListTexts, OverallStateAndButtons) {
  EXPECT_EQ(BkOverallState({}), 8);
  EXPECT_EQ(BkOverallState({1, 0, 3}), 4);
  EXPECT_EQ(BkOverallState({1, 0, 2}), 2);
  EXPECT_EQ(BkOverallState({1, 0}), 0);
  EXPECT_EQ(BkOverallState({1, 1}), 1);
  EXPECT_EQ(BkButtonAt(0, 0), kBkStart);
  EXPECT_EQ(BkButtonAt(1, 1), kBkCloud);
  EXPECT_EQ(BkButtonAt(3, 1), kBkNone);
  EXPECT_EQ(BkButtonAt(4, 0), kBkPause);
  EXPECT_EQ(BkButtonAt(5, 0), kBkNone);
}
