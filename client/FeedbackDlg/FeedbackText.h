#pragma once

#include <string>

// What the feedback dialog makes of the typed text.
enum class FeedbackCheck {
  kEmpty,     // nothing but white space
  kTooShort,  // 1 to 9 characters after trimming
  kOk,        // 10 characters or more
};

inline constexpr std::size_t kFeedbackMinLength = 10;

// The text without leading and trailing white space (ASCII white space and U+3000).
std::wstring TrimFeedback(const std::wstring& text);
FeedbackCheck CheckFeedback(const std::wstring& text);
