/*
 * Fills the table of callbacks through which the transfer engine reaches stores, caches, cloud
 * deletes, timeline events and space accounting. An area number selects a state store: the
 * module's own is taken directly, the other two are asked from the host at each call. From a store
 * the helpers walk to its cache owner and on to the catalogue, and a missing link gives null or an
 * empty path. The host pointer is captured as it is, so the host must outlive the callbacks.
 */
#include "Module/TransferSeams.h"

#include "Module/CloudFileQuery.h"

#include "Cache/Getters/CSyncFileGetter.h"
#include "Cache/Getters/ICacheCatalog.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/CIniDB.h"
#include "PlugInContract/IApplication.h"
#include "QuorelSdk/SdkEvent.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "SpaceStatus/SpaceChange.h"
#include "Untils/Untils.h"
#include "server/src/disk/CatalogMoveRecords.h"

namespace {

constexpr int kCodeShareStore = 4984;
constexpr int kCodeSubscriptionStore = 4985;

CUpDownloadSetter* AskStore(IApplication* host, int code) {
  void* store = nullptr;
  // The host answers by writing through the address in the last parameter; store stays null
  // without a host or an answer.
  if (host != nullptr) host->CustomMessage(code, 0, reinterpret_cast<plat::LPARAM>(&store));
  return static_cast<CUpDownloadSetter*>(store);
}

// The catalogue of the cache that owns store; null without a store or its cache.
ICacheCatalog* StoreCatalog(CUpDownloadSetter* store) {
  ITransferCacheOwner* owner = store != nullptr ? store->CacheManager() : nullptr;
  return owner != nullptr ? owner->Catalog() : nullptr;
}

std::wstring AreaNamePath(IApplication* host, int area, const std::wstring& folderId) {
  ICacheCatalog* catalog = StoreCatalog(AreaStore(host, area));
  return catalog != nullptr ? GetNamePathSync(*catalog, folderId, L"\\") : std::wstring();
}

std::unique_ptr<CacheFile> CloudFileRecord(IApplication* host, const std::wstring& folderId, const std::wstring& id,
                                           bool shared) {
  // The flag tells only areas 0 and 1 apart, so records of the subscription area are not reached
  // this way.
  ICacheCatalog* catalog = StoreCatalog(AreaStore(host, shared ? 1 : 0));
  return catalog != nullptr ? QueryCloudFileRecord(*catalog, folderId, id) : nullptr;
}

// The timeline report does not look at the service's answer.
void IgnoreEventReply(int, const tagNewEventRes&) {}

int SendTimelineEvent(tagNewEventReq& event) {
  tagNewEventRes reply;
  return NewEvent(event, reply, &IgnoreEventReply, nullptr);
}

bool DeleteOwnCloudEntry(const std::wstring& id, bool folder, bool shared) {
  // Shared entries are refused before a request is built, because the delete below goes to this
  // module's own cache.
  if (shared) return false;
  // The id goes into exactly one of the two lists, chosen by the folder flag; the other list stays
  // empty.
  MgtVirDirInfoReq request;
  (folder ? request.catalogIDList : request.contentIDList).push_back(id);
  return CCacheManager::GetInstance().deleteFile(request, nullptr) == 0;
}

// Bytes a transfer took from (increase false) or gave back to the cloud space.
void ChangeSpace(std::int64_t bytes, bool increase) {
  // A negative count would turn huge in the unsigned cast below: -1 would become
  // 18446744073709551615.
  if (bytes <= 0) return;
  auto change = std::make_unique<SpaceChange>();
  change->size = static_cast<std::uint64_t>(bytes);
  change->increase = increase;
  CSpaceStatus::GetInstance().Update(std::move(change), nullptr);
}

void RefreshSpace() { CSpaceStatus::GetInstance().Update(nullptr, nullptr); }

}  // namespace

CUpDownloadSetter* AreaStore(IApplication* host, int area) {
  switch (area) {
    case 0:
      return CUpDownloadSetter::GetInstance();
    case 1:
      return AskStore(host, kCodeShareStore);
    case 2:
      return AskStore(host, kCodeSubscriptionStore);
    default:
      return nullptr;
  }
}

TransportManagerSeams MakeTransferSeams(IApplication* host, std::function<std::wstring()> account) {
  TransportManagerSeams seams;
  seams.userStore = [] {
    // Looked up at each call, so the engine gets the user store that is current at that moment.
    CIniDB* stores = CIniDB::GetInstance();
    return stores != nullptr ? stores->UserDB() : nullptr;
  };
  seams.shareStore = [host] { return AskStore(host, kCodeShareStore); };
  seams.subscriptionStore = [host] { return AskStore(host, kCodeSubscriptionStore); };
  seams.queryCloudFile = [account](const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                                   std::wstring& version) {
    // Calling an empty std::function throws, so a missing account source is replaced by an empty
    // account.
    return QueryOwnCloudFile(account ? account() : std::wstring(), folderId, id, etag, version);
  };
  seams.cloudFileRecord = [host](const std::wstring& folderId, const std::wstring& id, bool shared) {
    return CloudFileRecord(host, folderId, id, shared);
  };
  // The move has to come after queryCloudFile has captured its copy; done earlier, that lambda
  // would copy a moved-from function.
  seams.currentAccount = std::move(account);
  seams.refreshFolder = [](const std::wstring& folderId, bool shared) {
    if (!shared) CCacheManager::GetInstance().RefreshFolder(folderId);
  };
  seams.deleteCloud = DeleteOwnCloudEntry;
  seams.namePath = [host](int area, const std::wstring& folderId) { return AreaNamePath(host, area, folderId); };
  seams.fileTypeCode = Untils::GetFileKindByExt;
  seams.newEvent = SendTimelineEvent;
  seams.spaceChange = ChangeSpace;
  seams.refreshDiskSpace = RefreshSpace;
  return seams;
}
