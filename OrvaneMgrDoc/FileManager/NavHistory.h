#pragma once

#include <string>
#include <vector>

#include "AddressBar/AddrHistory.h"

// The window's back/forward history: the locations it showed (folders, categories and
// search pages) and the index of the current one, with the same stepping rules as the
// address bar's own list. Plain data, GUI thread only.
class NavHistory {
 public:
  // An entry taken out: its position at the time, and the entry.
  struct Removal {
    int position;
    std::wstring entry;
    bool operator==(const Removal&) const = default;
  };

  NavHistory() = default;
  explicit NavHistory(const std::wstring& first) { Push(first); }

  // Records location as the current entry: onto the next entry when that is location
  // (the forward entries stay), else the forward entries go and location is appended
  // unless it already is the last entry.
  void Push(const std::wstring& location) { list_.Commit(location); }
  bool Back() { return list_.Back(); }
  bool Forward() { return list_.Forward(); }
  // Puts location right after the current entry and makes it current.
  void InsertAfterCurrent(const std::wstring& location) { list_.Insert(location); }

  // Removes every entry equal to location, the index going back one for each removal at
  // or before it (never below 0).
  std::vector<Removal> RemoveEvery(const std::wstring& location);
  // The same for every one of locations.
  void RemoveAll(const std::vector<std::wstring>& locations) { list_.RemoveAll(locations); }
  // Removes each entry equal to the one before it, the index following as above.
  std::vector<Removal> Collapse();
  // Every entry equal to oldLocation becomes newLocation.
  void Rename(const std::wstring& newLocation, const std::wstring& oldLocation) { list_.Rename(newLocation, oldLocation); }

  // Empty when there is no such entry.
  std::wstring Current() const { return list_.Current(); }
  std::wstring At(int position) const;
  int Index() const { return list_.Index(); }
  int Size() const { return list_.Size(); }
  bool AtEnd() const { return Index() >= Size() - 1; }
  const std::vector<std::wstring>& Entries() const { return list_.Entries(); }

 private:
  // Removes each entry at p for which take(p) holds, walking forward.
  template <class Take>
  std::vector<Removal> RemoveWhere(int from, Take take);

  AddrHistory list_;
};
