#pragma once

#include <memory>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"

// One folder of a listed cloud tree: its item, its subfolders and its files in listing
// order. A node owns its whole subtree and moves with it. Plain data.
struct FolderTreeNode {
  std::unique_ptr<CacheFolder> item;
  std::vector<FolderTreeNode> children;
  std::vector<std::unique_ptr<CacheFile>> files;
};
