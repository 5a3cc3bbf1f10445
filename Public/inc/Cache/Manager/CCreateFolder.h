#pragma once

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CTaskItem.h"
#include "server/src/disk/CatalogEditRecords.h"

// Makes a new folder; the view showed a placeholder when the task was made.
class CCreateFolder : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  tagCreateCatalogParam param;
  tagCreateCatalogRet ret;  // the server's record of the new folder, once done
  std::wstring parentId;
  std::wstring parentNamePath;
  std::wstring parentPath;
  CacheItemList placeholders;  // shown in the view under a temporary id

 private:
  static void MkdirCallback(int result, const tagCreateCatalogRet& reply);
};
