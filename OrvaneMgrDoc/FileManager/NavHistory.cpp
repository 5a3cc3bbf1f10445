/*
 * Takes entries out of the back/forward list in one shared walk that reports the position and text
 * of each removal.
 */
#include "FileManager/NavHistory.h"

template <class Take>
std::vector<NavHistory::Removal> NavHistory::RemoveWhere(int from, Take take) {
  std::vector<Removal> removed;
  for (int p = from; p < Size();) {
    const std::wstring entry = At(p);
    // p stays where it is after a removal because the next entry moves into that place: removing B
    // from A, B, B, C reports position 1 twice.
    if (take(p, entry) && list_.RemoveAt(p, entry, true)) {
      removed.push_back({p, entry});
    } else {
      ++p;
    }
  }
  return removed;
}

std::vector<NavHistory::Removal> NavHistory::RemoveEvery(const std::wstring& location) {
  return RemoveWhere(0, [&](int, const std::wstring& entry) { return entry == location; });
}

std::vector<NavHistory::Removal> NavHistory::Collapse() {
  // Starts at 1 because entry 0 has nothing before it.
  return RemoveWhere(1, [&](int p, const std::wstring& entry) { return entry == At(p - 1); });
}

std::wstring NavHistory::At(int position) const {
  return position >= 0 && position < Size() ? Entries()[static_cast<std::size_t>(position)] : std::wstring();
}
