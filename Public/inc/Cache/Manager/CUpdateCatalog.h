#pragma once

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CTaskItem.h"
#include "server/src/disk/CatalogEditRecords.h"

// Renames a folder; the view showed the new name when the task was made.
class CUpdateCatalog : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  std::wstring accountText;  // sent as the request's MSISDN
  std::wstring parentId;     // parent of the renamed folder
  tagUpdateCatalogInfoParam param;
  tagUpdateCatalogInfoRet ret;  // the server's dirEtag and name, once done
  CacheItemList keptItems;      // the folder as it was, for the undo

 private:
  static void updateCtlCallback(int result, const tagUpdateCatalogInfoRet& reply);
};
