#pragma once

#include <optional>
#include <string>

#include "plat/WinTypes.h"

// One folder row of the catalogue cache, as a folder made elsewhere enters it.
struct CacheFolderRow {
  std::wstring path;      // catalogue ids from the root, joined by "/"
  int catalogLevel = 0;
  std::wstring id;
  std::wstring name;
  std::wstring updateTime;
  std::wstring parentId;
  std::wstring namePath;  // folder names from "我的文件", joined by "\"
};

// The catalogue cache of the file-manager window as the module reaches it. Calls block the
// user-interface thread for at most the cache's own request time-outs.
class IDocCache {
 public:
  virtual ~IDocCache() = default;

  // The cached folder of id (its path and name path), or nothing.
  virtual std::optional<CacheFolderRow> QueryFolder(const std::wstring& id) = 0;
  // Adds the folder to the cache's database.
  virtual void InsertFolder(const CacheFolderRow& row) = 0;
  // The folder's content changed in the cloud: the view lists it again while it shows it.
  virtual void FolderChanged(const std::wstring& folderId) = 0;
  // Notification 1186: marks the items w as shared (l not 0) or not.
  virtual void SetItemsShared(plat::WPARAM items, plat::LPARAM shared) = 0;
  // Notification 4897: empties the item list l.
  virtual void ClearItemList(plat::LPARAM list) = 0;
  // At stop: lets the cache's threads end.
  virtual void CloseCache() = 0;
};
