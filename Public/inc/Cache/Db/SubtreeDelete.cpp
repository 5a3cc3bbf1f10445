#include "Cache/Db/SubtreeDelete.h"

#include "Cache/Db/CacheDbText.h"

namespace {

bool DeleteSubtree(CCatalogInfoTable& folders, CFileInfoTable& files, const std::wstring& id) {
  std::wstring parentId = id;
  if (!NormalizeCatalogId(parentId)) return false;
  std::vector<std::wstring> children;
  if (!folders.GetChildCatalogIds(parentId, children)) return false;
  if (!children.empty() && !DeleteSubtrees(folders, files, children)) return false;
  return folders.DeleteCatalogsByParent(parentId) && files.DeleteFilesByParent(parentId);
}

}  // namespace

bool DeleteSubtrees(CCatalogInfoTable& folders, CFileInfoTable& files, const std::vector<std::wstring>& ids) {
  for (const std::wstring& id : ids) {
    if (!DeleteSubtree(folders, files, id)) return false;
  }
  return true;
}
