#pragma once

#include <cstdint>
#include <span>

// The result-code texts the user sees: constant tables of (code, text) rows, compiled into
// every deliverable that shows a service result. Codes are the service's result codes
// (mostly nine digits whose last five carry the meaning) or small local codes.
struct tagErrorText {
  std::int32_t code;
  const wchar_t* text;
};

// The text of a code that no row answers, and of most rows.
inline constexpr const wchar_t* kDefaultErrorText = L"系统异常,请稍后重试";

extern const std::span<const tagErrorText> g_CommonErrorTexts;   // 15 local codes
extern const std::span<const tagErrorText> g_LoginErrorTexts;    // 68 log-in and account codes
extern const std::span<const tagErrorText> g_ContentErrorTexts;  // 196 cloud-content codes
