/*
 * Formats item sizes and times for display: a size picks its unit by comparing with powers of
 * 1024, and a time is rearranged only after its leading digits are checked.
 */
#include "mfcctrl/View/ItemTexts.h"

#include <cwchar>

namespace {

constexpr double kKB = 1024.0;
constexpr double kMB = kKB * 1024.0;
constexpr double kGB = kMB * 1024.0;
constexpr std::size_t kStampDigits = 12;  // up to the minute

std::wstring TwoDecimals(double value, const wchar_t* unit) {
  wchar_t buf[64];
  std::swprintf(buf, sizeof buf / sizeof buf[0], L"%.2f  %ls", value, unit);
  return buf;
}

bool StartsWithStamp(const std::wstring& text) {
  if (text.size() < kStampDigits) return false;
  for (std::size_t i = 0; i < kStampDigits; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
  }
  return true;
}

}  // namespace

void FormatSizeText(double size, std::wstring* out) {
  // The limits are strict: exactly 1048576 bytes falls through to the last branch as "1024.00
  // KB", while 1572864 gives "1.50  MB".
  if (size > kGB) {
    *out = TwoDecimals(size / kGB, L"GB");
  } else if (size > kMB) {
    *out = TwoDecimals(size / kMB, L"MB");
  } else if (size == 0) {
    *out = L"0  KB";
  } else if (size < kKB) {
    *out = L"1  KB";
  } else {
    *out = TwoDecimals(size / kKB, L"KB");
  }
}

void FormatTimeText(std::wstring* text) {
  if (!StartsWithStamp(*text)) return;
  // s refers to *text itself; the right side is complete before the assignment, so each substr
  // still reads the old digits.
  const std::wstring& s = *text;
  *text = s.substr(0, 4) + L"/" + s.substr(4, 2) + L"/" + s.substr(6, 2) + L" " + s.substr(8, 2) + L":" +
          s.substr(10, 2);
}
