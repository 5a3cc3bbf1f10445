/*
 * Keeps the visited locations in a vector with an index on the current one. Methods that add or
 * remove entries correct the index in the same call, while Back and Forward move the index alone.
 */
#include "AddressBar/AddrHistory.h"

#include <algorithm>

void AddrHistory::AppendUnlessLast(const std::wstring& location) {
  if (entries_.empty() || entries_.back() != location) entries_.push_back(location);
}

void AddrHistory::Commit(const std::wstring& location) {
  // With A B C and the index on A, committing B steps to it and keeps C, while committing D drops
  // B and C and leaves A D. An empty history has size - 1 = -1, so it goes straight to the append.
  if (index_ < Size() - 1) {
    if (entries_[static_cast<std::size_t>(index_) + 1] == location) {
      ++index_;
      return;
    }
    entries_.erase(entries_.begin() + index_ + 1, entries_.end());
  }
  AppendUnlessLast(location);
  index_ = Size() - 1;
}

bool AddrHistory::Back() {
  if (index_ <= 0 || index_ >= Size()) return false;
  --index_;
  return true;
}

bool AddrHistory::Forward() {
  if (index_ + 1 >= Size()) return false;
  ++index_;
  return true;
}

void AddrHistory::Insert(const std::wstring& location) {
  // The index is 0 in an empty history too, so index + 1 would lie past the end there.
  const int position = entries_.empty() ? 0 : index_ + 1;
  entries_.insert(entries_.begin() + position, location);
  index_ = position;
}

bool AddrHistory::RemoveAt(int position, const std::wstring& location, bool stepBack) {
  if (position < 0 || position >= Size() || entries_[static_cast<std::size_t>(position)] != location) return false;
  // Decided before the erase, while position and index still count the same entries. Without
  // stepBack, the index stays and names the entry that slides into the gap.
  if (position < index_ || (position == index_ && stepBack)) index_ = std::max(index_ - 1, 0);
  entries_.erase(entries_.begin() + position);
  // Needed when the last entry was current: removing B from A B without stepBack would leave the
  // index at 1 with one entry.
  index_ = std::min(index_, std::max(Size() - 1, 0));
  return true;
}

bool AddrHistory::RemoveAll(const std::vector<std::wstring>& locations) {
  if (entries_.empty() || locations.empty()) return false;
  for (const std::wstring& location : locations) {
    for (int p = 0; p < Size();) {
      if (entries_[static_cast<std::size_t>(p)] != location) {
        ++p;
        continue;
      }
      entries_.erase(entries_.begin() + p);
      // p stays put because the next entry has moved into its place. With A B A C and index 2,
      // removing A takes the index to 1, then to 0, which is B.
      if (index_ >= p && index_ > 0) --index_;
    }
  }
  // True means that there was something to search, not that an entry was removed.
  return true;
}

void AddrHistory::Rename(const std::wstring& newLocation, const std::wstring& oldLocation) {
  // Neighbours that become equal are not merged, so the index stays valid.
  std::replace(entries_.begin(), entries_.end(), oldLocation, newLocation);
}

std::wstring AddrHistory::Current() const {
  return index_ >= 0 && index_ < Size() ? entries_[static_cast<std::size_t>(index_)] : std::wstring();
}
