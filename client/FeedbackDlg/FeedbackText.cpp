/*
 * Trims typed feedback and classes it by the length left.
 */
#include "FeedbackDlg/FeedbackText.h"

namespace {

const wchar_t* const kWhiteSpace = L" \t\r\n\v\f\u3000";

}  // namespace

std::wstring TrimFeedback(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::wstring::npos) return {};
  // For two blanks, abc and a blank, first is 2 and the last match is 4, so 3 characters are
  // taken.
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

FeedbackCheck CheckFeedback(const std::wstring& text) {
  const std::size_t length = TrimFeedback(text).size();
  if (length == 0) return FeedbackCheck::kEmpty;
  return length < kFeedbackMinLength ? FeedbackCheck::kTooShort : FeedbackCheck::kOk;
}
