#pragma once

#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CTaskItem.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Moves folders and files into a folder in one service call.
class CMyDocMove : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  tagMoveContentCatalogParam param;
  std::wstring targetNamePath;
  std::wstring targetPath;
  CacheItemList movedFolderRows;  // filled by the result step
  CacheItemList movedFileRows;
  std::vector<std::wstring> movedFolderNames;  // in the order of param.catalogInfoList

 private:
  static void MyDocMoveCallback(int result, const tagMoveContentCatalogRet& ret);
};
