#pragma once

#include <functional>
#include <string>

#include "plat/Clock.h"

// The prefix a view builds from the characters typed into it, and the search for the first
// item whose name begins with it. View thread only.
class CTypeToFind {
 public:
  static constexpr unsigned kJoinMs = 200;

  explicit CTypeToFind(plat::Clock& clock) : clock_(clock) {}

  // A character typed less than kJoinMs after the prefix began extends it; any later one
  // starts a new prefix.
  void Type(wchar_t ch);
  const std::wstring& Prefix() const { return prefix_; }

  // The index of the first name that begins with the prefix, case ignored; -1 for none or
  // an empty prefix. With an item selected (selected in [0, count)) the search runs from
  // the item after it to the end, then from the first item up to the selected one itself;
  // a prefix of several letters starts at the selected item, which its first letters found.
  int Find(int count, int selected, const std::function<std::wstring(int)>& nameAt) const;

 private:
  plat::Clock& clock_;
  std::wstring prefix_;
  plat::DWORD start_ = 0;
};
