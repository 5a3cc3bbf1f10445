#pragma once

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CTaskItem.h"
#include "server/src/disk/ContentEditRecords.h"

// Renames a file; the view showed the new name when the task was made.
class CUpdateFile : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  tagUpdateContentInfoParam param;
  tagUpdateContentInfoRet ret;  // the server's etag and name, once done
  std::wstring shownFolderId;   // the folder shown when the rename started
  CacheItemList keptItems;      // the item as it was, for the undo

 private:
  static void updateFileCallback(int status, tagUpdateContentInfoRet* reply);
};
