#pragma once

#include <cstdint>
#include <string>

// Travels with WM_CACHE_DATA_CHANGE_EVENT as lParam. Made by the cache thread; the window
// that receives the message owns it and frees it with delete.
struct CacheChangeInfo {
  enum Kind : std::int32_t { kAboutToChange = 0, kChanged = 2, kRepaintOrFailed = 3 };
  // Styles: what the view shows.
  static constexpr std::int32_t kStyleFolder = 20;
  static constexpr std::int32_t kStyleSearch = 21;  // 0 to 5: a category

  std::wstring Id;        // folder id, or the keyword of a search
  std::wstring NamePath;  // of the current folder row; empty when there is none
  std::wstring Path;      // of the current folder row; empty when there is none
  std::int32_t kind = kAboutToChange;
  std::int32_t style = kStyleFolder;  // in the share and subscription caches: the cache type
  std::int32_t first = 0;  // 1: the first results the view gets for the applied request
  std::int32_t reserved = 0;
  std::int32_t final = 0;  // 1: nothing further follows for this request
};
