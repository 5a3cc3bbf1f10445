#include "mfcctrl/ViewWnd/TypeToFind.h"

#include "plat/Text.h"

void CTypeToFind::Type(wchar_t ch) {
  const plat::DWORD now = clock_.TickCount();
  if (!prefix_.empty() && now - start_ < kJoinMs) {
    prefix_ += ch;
    return;
  }
  prefix_.assign(1, ch);
  start_ = now;
}

int CTypeToFind::Find(int count, int selected, const std::function<std::wstring(int)>& nameAt) const {
  if (count <= 0 || prefix_.empty()) return -1;
  const std::wstring wanted = plat::ToLower(prefix_);
  // A longer prefix refines the search that its first letters made: the selected item may
  // still match. A new prefix goes on after it.
  const bool refines = prefix_.size() > 1;
  const int first = selected >= 0 && selected < count ? selected + (refines ? 0 : 1) : 0;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    if (plat::ToLower(nameAt(index)).starts_with(wanted)) return index;
  }
  return -1;
}
