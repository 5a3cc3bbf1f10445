/*
 * Recognises version-like folder names and orders dotted versions. Both functions split the text
 * with SplitDots, but IsVersionFolderName is strict about each part while CompareVersions accepts
 * any text and takes what number it finds.
 */
#include "Engine/VersionName.h"

#include <cstdint>
#include <vector>

namespace {

// An empty part between dots is kept, but nothing is added after a final dot: "1..3" gives three
// parts, "1.2." gives two, and an empty text gives none.
std::vector<std::wstring> SplitDots(const std::wstring& text) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (std::size_t dot = text.find(L'.'); dot != std::wstring::npos; dot = text.find(L'.', start)) {
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// At most nine digits; a leading zero is allowed only for "0" itself.
bool IsPlainNumber(const std::wstring& part) {
  if (part.empty() || part.size() > 9) return false;
  for (wchar_t c : part)
    if (c < L'0' || c > L'9') return false;
  return part.size() == 1 || part[0] != L'0';
}

// "33b" gives 33 and "b" gives 0. The loop also stops before another digit could overflow 64 bits.
std::uint64_t LeadingNumber(const std::wstring& part) {
  std::uint64_t value = 0;
  for (wchar_t c : part) {
    if (c < L'0' || c > L'9' || value > (UINT64_MAX - 9) / 10) break;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  return value;
}

}  // namespace

bool IsVersionFolderName(const std::wstring& name) {
  const std::vector<std::wstring> parts = SplitDots(name);
  if (parts.size() != 4 && parts.size() != 5) return false;
  for (const std::wstring& part : parts)
    if (!IsPlainNumber(part)) return false;
  return true;
}

// Numeric order puts "1.10" above "1.9", and the padding with zeros makes "1.1" equal to "1.1.0".
int CompareVersions(const std::wstring& a, const std::wstring& b) {
  const std::vector<std::wstring> left = SplitDots(a);
  const std::vector<std::wstring> right = SplitDots(b);
  for (std::size_t i = 0; i < left.size() || i < right.size(); ++i) {
    const std::uint64_t x = i < left.size() ? LeadingNumber(left[i]) : 0;
    const std::uint64_t y = i < right.size() ? LeadingNumber(right[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
