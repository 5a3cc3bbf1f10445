/*
 * Forwards the two catalogue calls to the library's free functions; the leading :: keeps each from
 * naming the member itself.
 */
#include "Services/CSdkBackupService.h"

#include "QuorelSdk/SdkCatalog.h"

int CSdkBackupService::SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret) {
  return ::SyncDirFileInfo(param, ret, nullptr, nullptr);
}

int CSdkBackupService::SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) {
  return ::SyncUpdateCatalogInfo(param, ret);
}
