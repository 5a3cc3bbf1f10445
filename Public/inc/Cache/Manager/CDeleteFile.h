#pragma once

#include "Cache/Manager/CTaskItem.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Puts folders and files into the recycle bin.
class CDeleteFile : public CTaskItem {
 public:
  TaskExecResult Execute(ICatalogEditService& service) override;

  MgtVirDirInfoReq param;

 private:
  static void deleteFileCallback(int result, const MgtVirDirInfoRsp& reply);
};
