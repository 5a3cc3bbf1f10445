#pragma once

#include <map>
#include <string>

// One recorded file of the thumbnail cleaner: its id, its full path and the time it was
// recorded, as decimal text of minutes since the base time.
struct ThumbEntry {
  std::wstring id;
  std::wstring path;
  std::wstring time;
};

// The entries by id; ids compare exactly.
using ThumbEntries = std::map<std::wstring, ThumbEntry>;
