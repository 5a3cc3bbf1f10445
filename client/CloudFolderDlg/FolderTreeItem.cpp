/*
 * Converts service folders and files into tree records, with kind 0 for folders and 1 for files.
 */
#include "CloudFolderDlg/FolderTreeItem.h"

#include <cwchar>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

FolderTreeItem MakeFolderRecord(const tagCatalogInfo& folder) {
  FolderTreeItem item;
  item.id = folder.catalogID;
  item.name = folder.catalogName;
  item.parentId = folder.parentCatalogID;
  item.updateTime = folder.updateTime;
  item.kind = 0;
  return item;
}

FolderTreeItem MakeFileRecord(const tagContentInfo& file) {
  FolderTreeItem item;
  item.id = file.contentID;
  item.name = file.contentName;
  item.parentId = file.parentCatalogId;
  item.updateTime = file.updateTime;
  // The size arrives as text; text that is not a number gives 0.
  item.size = std::wcstod(file.contentSize.c_str(), nullptr);
  item.kind = 1;
  return item;
}

// Matches anywhere in the id, so a longer id that contains one of the two also counts.
bool IsPhoneFolderId(const std::wstring& id) {
  return id.find(L"00019700101000000043") != std::wstring::npos ||
         id.find(L"00019700101000000044") != std::wstring::npos;
}
