#pragma once

#include <string>

struct CacheItem;

namespace file_view {

// The "文件位置" of a search or category row: the folder the item lies in, its names from the
// top joined by "/" as the desktop writes paths ("我的文件/照片"). A folder's own name, the
// last of its name path, is not part of it.
std::wstring LocationText(const CacheItem& item);

}  // namespace file_view
