#include "Cache/Db/SubtreeDelete.h"

#include <set>

#include "Cache/Db/CacheDbText.h"

namespace {

// The folder ids of the subtree of id, id first and each folder after the folder above it
// (breadth first, without recursion, so a deep tree cannot exhaust the stack). A folder met
// again (a cycle of ParentIds in a damaged file) is listed once.
bool CollectSubtreeFolders(CCatalogInfoTable& folders, const std::wstring& id, std::vector<std::wstring>& walk) {
  std::wstring top = id;
  if (!NormalizeCatalogId(top)) return false;
  walk = {top};
  std::set<std::wstring> seen{top};
  for (std::size_t next = 0; next < walk.size(); ++next) {
    std::vector<std::wstring> children;
    if (!folders.GetChildCatalogIds(walk[next], children)) return false;
    for (std::wstring& child : children) {
      if (!NormalizeCatalogId(child)) return false;
      if (seen.insert(child).second) walk.push_back(std::move(child));
    }
  }
  return true;
}

}  // namespace

bool DeleteSubtrees(CCatalogInfoTable& folders, CFileInfoTable& files, const std::vector<std::wstring>& ids) {
  for (const std::wstring& id : ids) {
    std::vector<std::wstring> walk;
    if (!CollectSubtreeFolders(folders, id, walk)) return false;
    // Deepest first: a folder's children go after everything below them.
    for (auto parent = walk.rbegin(); parent != walk.rend(); ++parent) {
      if (!folders.DeleteCatalogsByParent(*parent) || !files.DeleteFilesByParent(*parent)) return false;
    }
  }
  return true;
}
