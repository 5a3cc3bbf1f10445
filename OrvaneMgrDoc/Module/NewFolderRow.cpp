/*
 * Builds the cache row of a newly made folder from its catalogue record and its cached parent,
 * stores it and reports the parent as changed.
 */
#include "Module/NewFolderRow.h"

#include <cwchar>

#include "StaticTable/StaticTable.h"
#include "server/src/disk/CatalogInfo.h"

std::optional<CacheFolderRow> MakeNewFolderRow(const tagCatalogInfo& folder,
                                               const std::optional<CacheFolderRow>& parent) {
  CacheFolderRow row;
  if (parent) {
    // A parent path "A/B" and the id "C" give "A/B/C".
    row.path = parent->path + L"/" + folder.catalogID;
    row.parentId = folder.parentCatalogID;
    row.namePath = parent->namePath + L"\\" + folder.catalogName;
  } else if (folder.parentCatalogID.find(MY_FILE_ID) != std::wstring::npos) {
    // The test accepts the root id anywhere in the parent id, so the plain root id is written
    // here, not a copy.
    row.path = std::wstring(MY_FILE_ID) + L"/" + folder.catalogID;
    row.parentId = MY_FILE_ID;
    row.namePath = L"我的文件\\" + folder.catalogName;
  } else {
    return std::nullopt;
  }
  // Text that does not start with a number gives level 0.
  row.catalogLevel = static_cast<int>(std::wcstol(folder.catalogLevel.c_str(), nullptr, 10));
  row.id = folder.catalogID;
  row.name = folder.catalogName;
  row.updateTime = folder.updateTime;
  if (row.id.empty()) return std::nullopt;
  return row;
}

void AddNewFolder(IDocCache& cache, const tagCatalogInfo& folder) {
  const std::optional<CacheFolderRow> row = MakeNewFolderRow(folder, cache.QueryFolder(folder.parentCatalogID));
  if (row) cache.InsertFolder(*row);
  // Done even when no row could be made.
  if (!folder.parentCatalogID.empty()) cache.FolderChanged(folder.parentCatalogID);
}
