#pragma once

#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogListRecords.h"

// The catalogue calls of the backup engine beside ITransferService, in the shape of the flat
// API (the same records and results), on the calling thread. Any thread.
class IBackupCatalog {
 public:
  virtual ~IBackupCatalog() = default;

  // One page of the incremental sync of a cloud folder, into ret.
  virtual int SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret) = 0;
  // Renames a cloud folder, into ret.
  virtual int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) = 0;
};
