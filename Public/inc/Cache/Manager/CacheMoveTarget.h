#pragma once

#include <string>
#include <vector>

// Where a move lands, as the view knows it: the destination folder's NamePath and Path, and
// the names of the moved folders in the order of the request's folder ids.
struct CacheMoveTarget {
  std::wstring namePath;
  std::wstring path;
  std::vector<std::wstring> folderNames;
};
