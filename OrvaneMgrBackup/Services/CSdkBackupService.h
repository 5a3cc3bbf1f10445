#pragma once

#include <string>

#include "Services/IBackupCatalog.h"
#include "Transfer/CSdkTransferCalls.h"

// The backup engine's service calls through the flat API of the service library, for the
// module's account.
class CSdkBackupService final : public CSdkTransferCalls, public IBackupCatalog {
 public:
  explicit CSdkBackupService(std::wstring account) : account_(std::move(account)) {}

  std::wstring CurrentAccount() override { return account_; }
  int SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret) override;
  int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) override;

 private:
  const std::wstring account_;
};
