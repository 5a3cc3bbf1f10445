#include "upgrade/UpgradeVersionCompare.h"

#include <cwctype>

namespace {

// The number at the start of text[at...] up to the next '.', and at moved past that '.'.
// Digits beyond the range of the count saturate.
unsigned long long NextComponent(const std::wstring& text, std::size_t& at) {
  unsigned long long value = 0;
  bool digits = true;
  for (; at < text.size() && text[at] != L'.'; ++at) {
    if (!digits || !std::iswdigit(static_cast<wint_t>(text[at])) || text[at] > L'9') {
      digits = false;
      continue;
    }
    const unsigned long long next = value * 10 + static_cast<unsigned long long>(text[at] - L'0');
    value = next / 10 == value ? next : ~0ull;
  }
  if (at < text.size()) ++at;
  return value;
}

}  // namespace

int CompareVersions(const std::wstring& a, const std::wstring& b) {
  std::size_t atA = 0;
  std::size_t atB = 0;
  while (atA < a.size() || atB < b.size()) {
    const unsigned long long partA = NextComponent(a, atA);
    const unsigned long long partB = NextComponent(b, atB);
    if (partA != partB) return partA < partB ? -1 : 1;
  }
  return 0;
}
