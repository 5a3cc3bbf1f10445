#pragma once

#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogListRecords.h"

// The service calls of the folder tree, in the flat API's shape. GetDisk returns the start
// status at once (0 sent) and later calls callback once on a service thread with a record
// valid for the call only; SyncMkdir blocks until the service answered, so it is never
// called on the user-interface thread. Any thread.
class ICloudFolderService {
 public:
  virtual ~ICloudFolderService() = default;
  virtual int GetDisk(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData) = 0;
  virtual int SyncMkdir(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) = 0;
};

// The flat API's calls.
class CSdkCloudFolderService final : public ICloudFolderService {
 public:
  int GetDisk(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData) override;
  int SyncMkdir(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) override;
};
