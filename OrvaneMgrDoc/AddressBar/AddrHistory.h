#pragma once

#include <string>
#include <vector>

// The address bar's back/forward history: the visited locations and the index of the
// current one. The index never leaves 0..size-1 (0 when empty).
class AddrHistory {
 public:
  // Records location as the current entry: stepping onto the next entry when it is the
  // location, else dropping the forward entries and appending it unless it is already
  // the last one.
  void Commit(const std::wstring& location);
  // One step back / forward; false, and nothing moves, at either end.
  bool Back();
  bool Forward();
  // Inserts location right after the current entry and makes it current; later entries
  // stay.
  void Insert(const std::wstring& location);
  // Removes the entry at position when it is location; the index follows an entry before
  // it, and steps back from the removed current entry when stepBack.
  bool RemoveAt(int position, const std::wstring& location, bool stepBack);
  // Removes every entry equal to one of locations; the index moves back one for each
  // removal at or before it. False when the history or the list is empty.
  bool RemoveAll(const std::vector<std::wstring>& locations);
  // Every entry equal to oldLocation becomes newLocation.
  void Rename(const std::wstring& newLocation, const std::wstring& oldLocation);

  // The current entry; empty when there is none.
  std::wstring Current() const;
  int Index() const { return index_; }
  int Size() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::wstring>& Entries() const { return entries_; }

 private:
  void AppendUnlessLast(const std::wstring& location);

  std::vector<std::wstring> entries_;
  int index_ = 0;
};
