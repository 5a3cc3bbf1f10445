#include <gtest/gtest.h>

#include "FeedbackDlg/FeedbackText.h"

// White space alone is empty; 1 to 9 characters after trimming are too short, 10 are enough,
// counted as characters (Chinese ones too).
TEST(FeedbackText, ChecksTheTrimmedLength) {
  struct Case {
    const wchar_t* text;
    FeedbackCheck check;
  };
  const Case cases[] = {
      {L"", FeedbackCheck::kEmpty},
      {L"   ", FeedbackCheck::kEmpty},
      {L"\t\r\n\u3000 ", FeedbackCheck::kEmpty},
      {L"1", FeedbackCheck::kTooShort},
      {L"123456789", FeedbackCheck::kTooShort},
      {L"   123456789   ", FeedbackCheck::kTooShort},
      {L"1234 56789", FeedbackCheck::kOk},
      {L"1234567890", FeedbackCheck::kOk},
      {L"上传文件总是失败怎么办", FeedbackCheck::kOk},
      {L"上传文件总是失败", FeedbackCheck::kTooShort},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckFeedback(c.text), c.check) << std::wstring(c.text).size();
  }
  EXPECT_EQ(TrimFeedback(L" \u3000 反馈 内容\n"), L"反馈 内容");
}
