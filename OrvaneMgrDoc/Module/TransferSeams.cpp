#include "Module/TransferSeams.h"

#include "Module/CloudFileQuery.h"

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/CIniDB.h"
#include "PlugInHost/IApplication.h"
#include "server/src/disk/CatalogMoveRecords.h"

namespace {

constexpr int kCodeShareStore = 4984;

CUpDownloadSetter* AskShareStore(IApplication* host) {
  void* store = nullptr;
  if (host != nullptr) host->CustomMessage(kCodeShareStore, 0, reinterpret_cast<plat::LPARAM>(&store));
  return static_cast<CUpDownloadSetter*>(store);
}

bool DeleteOwnCloudEntry(const std::wstring& id, bool folder, bool shared) {
  if (shared) return false;
  MgtVirDirInfoReq request;
  (folder ? request.catalogIDList : request.contentIDList).push_back(id);
  return CCacheManager::GetInstance().deleteFile(request, nullptr) == 0;
}

}  // namespace

TransportManagerSeams MakeTransferSeams(IApplication* host, std::function<std::wstring()> account) {
  TransportManagerSeams seams;
  seams.userStore = [] {
    CIniDB* stores = CIniDB::GetInstance();
    return stores != nullptr ? stores->UserDB() : nullptr;
  };
  seams.shareStore = [host] { return AskShareStore(host); };
  seams.queryCloudFile = [account](const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                                   std::wstring& version) {
    return QueryOwnCloudFile(account ? account() : std::wstring(), folderId, id, etag, version);
  };
  seams.currentAccount = std::move(account);
  seams.refreshFolder = [](const std::wstring& folderId, bool shared) {
    if (!shared) CCacheManager::GetInstance().RefreshFolder(folderId);
  };
  seams.deleteCloud = DeleteOwnCloudEntry;
  return seams;
}
