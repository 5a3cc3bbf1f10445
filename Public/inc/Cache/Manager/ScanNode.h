#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"

// One folder of a sync page: its new row (when the page lists the folder itself), the new
// rows of its files in the page and the ids of its files that left it. Plain data owned by
// the page that holds it; one thread at a time.
struct ScanNode {
  std::unique_ptr<CacheFolder> row;  // null for the root, a removed folder, or files only
  std::wstring Id;
  std::wstring ParentId;  // empty for the root
  std::wstring Name;
  std::vector<std::unique_ptr<CacheFile>> files;
  std::vector<std::wstring> removedFileIds;
  bool removed = false;  // deleted or moved away on the server: the subtree under Id goes
};

using ScanNodePtr = std::unique_ptr<ScanNode>;
using ScanNodeList = std::vector<ScanNodePtr>;
