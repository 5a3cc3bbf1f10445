/*
 * Forwards both service calls unchanged to the SDK's global functions; without the leading :: each
 * name would find the member itself and recurse.
 */
#include "CloudFolderDlg/ICloudFolderService.h"

#include "QuorelSdk/SdkCatalog.h"

int CSdkCloudFolderService::GetDisk(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback,
                                    void* userData) {
  return ::GetDisk(param, callback, userData);
}

int CSdkCloudFolderService::SyncMkdir(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) {
  return ::SyncMkdir(param, ret);
}
