/*
 * Derives a row's shown location from its stored name path.
 */
#include "FileView/LocationText.h"

#include <algorithm>

#include "Cache/CacheItem.h"

namespace file_view {

std::wstring LocationText(const CacheItem& item) {
  std::wstring path = item.NamePath;
  if (item.IsFile == kCacheItemFolder) {
    const std::size_t last = path.rfind(L'\\');
    // A folder at the top has no backslash in its path, so everything is erased and the location
    // is empty.
    path.erase(last == std::wstring::npos ? 0 : last);
  }
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return path;
}

}  // namespace file_view
