// The share list fetch: its pages, their retries and their entries.
#include "Cache/Getters/ShareFetch.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "Cache/CacheItemConvert.h"
#include "Cache/Db/LoadConfiger.h"
#include "Cache/Getters/IShareListService.h"

namespace {

constexpr auto kTryLockTime = std::chrono::milliseconds(5);
constexpr wchar_t kUnreadState[] = L"2";

// One fetch's request in flight, owned by whoever holds it: the sender until the service
// took it, then the page callback.
struct ShareListRequest {
  // Shared ownership keeps the lock and the result set alive until a pending reply has run.
  std::shared_ptr<CShareListGetter::ShareFetch> fetch;
  std::int32_t number = 0;
  int failures = 0;  // failed pages of this fetch so far; never reset
  std::wstring account;
  tagGetShareListReq req;
};

void Send(std::unique_ptr<ShareListRequest> request);

long long Decimal(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : value;
}

// A failed page: true when it is to be sent again (after the retry wait); else the fetch
// ends with the error flag, unless the request is stale.
bool PageFailed(ShareListRequest& request, int status) {
  CShareListGetter::ShareFetch& fetch = *request.fetch;
  std::lock_guard guard(fetch.lock);
  // A newer fetch has taken over the set, so a stale request must neither count its failure nor
  // mark an error there.
  if (request.number != fetch.number) return false;
  if (++request.failures <= CShareListGetter::kMaxFailures) return true;
  CacheItemList none;
  CacheItemList noFiles;
  fetch.AddItems(none, noFiles, true, true);
  // Set after AddItems has already woken the cache, but still under the lock, so a reader that
  // takes the lock sees the flag and the code together.
  fetch.set.failure = status;
  return false;
}

void Retry(std::unique_ptr<ShareListRequest> request, int status) {
  if (!PageFailed(*request, status)) return;
  // The wait runs on the reply thread with the lock released, so the cache can still take items
  // meanwhile.
  request->fetch->clock->Sleep(CShareListGetter::kRetryMs);
  Send(std::move(request));
}

void OnPage(int status, const tagGetShareListRsp& page, void* userData) {
  std::unique_ptr<ShareListRequest> request(static_cast<ShareListRequest*>(userData));
  if (status != 0) return Retry(std::move(request), status);
  CShareListGetter::ShareFetch& fetch = *request->fetch;
  {
    std::lock_guard guard(fetch.lock);
    // A stale request is tested first, so its page never reaches the newer fetch's set. Returning
    // here frees the request.
    if (request->number != fetch.number || fetch.TakePage(page, request->account)) return;
  }
  // The next range follows the requested end, not the number of entries received: with a page size
  // of 100, 1 to 100 is followed by 101 to 200.
  const long long end = Decimal(request->req.endRange);
  request->req.startRange = std::to_wstring(end + 1);
  request->req.endRange = std::to_wstring(end + CShareListGetter::kPageSize);
  // Sent after the lock is released, because a failing send locks it again in PageFailed and the
  // mutex is not recursive.
  Send(std::move(request));
}

void Send(std::unique_ptr<ShareListRequest> request) {
  for (;;) {
    IShareListService& service = *request->fetch->service;
    // On success the callback may already have run and deleted the request before this returns, so
    // only the pointer may be dropped afterwards. On failure no callback comes and the request is
    // still owned here, so the loop can send it again.
    const int rc = service.GetShareList(request->req, &OnPage, request.get());
    if (rc == 0) {
      request.release();  // the callback's now
      return;
    }
    if (!PageFailed(*request, rc)) return;
    request->fetch->clock->Sleep(CShareListGetter::kRetryMs);
  }
}

std::wstring ShareTimeOf(const tagDetailShareRspInfo& entry) {
  return entry.shareInfo.shareeInfoList.empty() ? std::wstring() : entry.shareTime;
}

// Keeps one row per folder id; a later entry for the same folder overwrites the earlier row in
// place.
void KeepSharer(std::vector<SharerRecord>& rows, const tagDetailShareRspInfo& entry) {
  const tagShrInfo& info = entry.shareInfo;
  SharerRecord row{info.shareRscID.objID, info.sharer, info.sharer, entry.shareTime};
  auto known = std::find_if(rows.begin(), rows.end(), [&](const SharerRecord& r) { return r.FolderId == row.FolderId; });
  if (known != rows.end()) *known = std::move(row);
  else rows.push_back(std::move(row));
}

}  // namespace

bool IsUnreadShare(const tagDetailShareRspInfo& entry, const std::wstring& account) {
  const std::vector<tagShareeInfo>& members = entry.shareInfo.shareeInfoList;
  if (members.empty()) return false;
  auto own = std::find_if(members.begin(), members.end(), [&](const tagShareeInfo& m) { return m.sharee == account; });
  return (own != members.end() ? *own : members.front()).readStus == kUnreadState;
}

std::unique_lock<std::timed_mutex> CShareListGetter::ShareFetch::TryLock() {
  return std::unique_lock<std::timed_mutex>(lock, kTryLockTime);
}

// A folder's NamePath includes its own name, a file's is just the parent's: under "A\B", folder
// "C" gets "A\B\C" and a file gets "A\B".
void CShareListGetter::ShareFetch::AddItems(CacheItemList& folders, CacheItemList& files, bool complete, bool error) {
  for (CacheItemPtr& folder : folders) {
    folder->ParentId = set.SetId();
    folder->NamePath = set.NamePath() + L"\\" + folder->Name;
  }
  for (CacheItemPtr& file : files) {
    file->ParentId = set.SetId();
    file->NamePath = set.NamePath();
  }
  set.received += static_cast<std::int32_t>(folders.size() + files.size());
  set.Add(folders, files);
  folders.clear();
  files.clear();
  // Both flags only ever turn on here; ListingResultSet::Begin clears them for the next fetch.
  set.complete = set.complete || complete;
  set.error = set.error || error;
  set.pending = true;
  if (wake) wake->Set();
}

// A catalogue name makes the entry a folder; failing that, a content id makes it a file. An entry
// with neither gives no item but still leaves a sharer row and counts towards the total.
bool CShareListGetter::ShareFetch::TakePage(const tagGetShareListRsp& page, const std::wstring& account) {
  CacheItemList folders;
  CacheItemList files;
  for (const tagDetailShareRspInfo& entry : page.detailShareRspInfoList) {
    CacheItemPtr item;
    if (!entry.catalogInfo.catalogName.empty()) {
      item = FolderFromCatalogInfo(entry.catalogInfo);
    } else if (!entry.contentInfo.contentID.empty()) {
      const std::wstring& name = entry.contentInfo.contentName;
      item = FileFromContentInfo(entry.contentInfo, static_cast<short>(LoadConfiger::GetInstance().GetFileStyle(name)));
    }
    if (item) {
      item->BeRead = !sent && IsUnreadShare(entry, account) ? 1 : 0;
      item->UpdateTime = ShareTimeOf(entry);
      (item->IsFile == kCacheItemFolder ? folders : files).push_back(std::move(item));
    }
    KeepSharer(sharers, entry);
  }
  total += static_cast<std::int32_t>(page.detailShareRspInfoList.size());
  // With totalNums "150", a page of 100 continues and a further 50 ends the list. An empty page
  // also ends it, so a total that is never reached cannot cause endless requests.
  const bool ended = page.detailShareRspInfoList.empty() || total >= Decimal(page.totalNums);
  AddItems(folders, files, ended, false);
  return ended;
}

bool CShareListGetter::ShareFetch::Start(const std::shared_ptr<ShareFetch>& self, bool sent, const std::wstring& account,
                                          const std::wstring& folderId, const std::wstring& namePath) {
  auto request = std::make_unique<ShareListRequest>();
  {
    std::lock_guard guard(self->lock);
    self->set.Begin(folderId, namePath);
    self->sharers.clear();
    self->total = 0;
    self->sent = sent;
    // Raised under the same lock that clears the set, so a late page of the previous fetch cannot
    // land in the new one.
    request->number = ++self->number;
  }
  request->fetch = self;
  request->account = account;
  // sndRcv as the service reads it: "1" the shares sent, "0" those received.
  request->req = {account, sent ? L"1" : L"0", L"", L"", L"1", std::to_wstring(kPageSize), L"2", L"0", L"0", L""};
  // Copied because the request is given away by the next call.
  const std::int32_t number = request->number;
  Send(std::move(request));
  std::lock_guard guard(self->lock);
  // False only when this fetch is still the current one and has already failed, as when the
  // service kept refusing the first page. Later failures show in the set's error flag.
  return self->number != number || !self->set.error;
}
