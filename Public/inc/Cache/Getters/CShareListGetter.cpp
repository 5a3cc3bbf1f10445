/*
 * Passes a list of shares and its sharer rows from reply threads to the cache thread through one
 * locked state object. BeginShares or RequestShareList opens a list, AddShares or the replies fill
 * it, and FetchShareItems and MergeSharers drain it.
 */
#include "Cache/Getters/CShareListGetter.h"

#include <algorithm>

#include "Cache/Getters/IShareListService.h"
#include "Cache/Getters/ShareFetch.h"

namespace {

constexpr wchar_t kSharesName[] = L"收到的共享";

}  // namespace

CShareListGetter::CShareListGetter() : fetch_(std::make_shared<ShareFetch>()) {
  fetch_->service = &SdkShareListService();
  fetch_->clock = &plat::SystemClock();
  // Begin gives the set its name; Reset has to come second, to leave the named set empty and
  // complete until a real list begins.
  fetch_->set.Begin({}, kSharesName);
  fetch_->set.Reset();
}

CShareListGetter::~CShareListGetter() {
  std::lock_guard guard(fetch_->lock);
  ++fetch_->number;  // replies still due are dropped
}

void CShareListGetter::SetShareService(IShareListService& service, plat::Clock& clock) {
  std::lock_guard guard(fetch_->lock);
  fetch_->service = &service;
  fetch_->clock = &clock;
}

void CShareListGetter::SetWake(std::shared_ptr<plat::Event> wake) {
  {
    std::lock_guard guard(fetch_->lock);
    fetch_->wake = wake;
  }
  CDiskGetter::SetWake(std::move(wake));
}

void CShareListGetter::BeginShares(const std::wstring& folderId) {
  std::lock_guard guard(fetch_->lock);
  ++fetch_->number;  // a fetch under way is dropped
  fetch_->set.Begin(folderId, kSharesName);
}

void CShareListGetter::AddShares(CacheItemList& folders, CacheItemList& files, bool complete, bool error) {
  std::lock_guard guard(fetch_->lock);
  fetch_->AddItems(folders, files, complete, error);
}

bool CShareListGetter::HasShareResultsFor(const std::wstring& folderId) const {
  std::lock_guard guard(fetch_->lock);
  // Both parts count: results still waiting for another folder must not be taken for this one's.
  return fetch_->set.pending && fetch_->set.SetId() == folderId;
}

bool CShareListGetter::RequestShareList(bool sent, const std::wstring& folderId, const std::wstring& namePath) {
  return ShareFetch::Start(fetch_, sent, Account(), folderId, namePath);
}

bool CShareListGetter::FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error) {
  // The guard may come back without the lock. The out parameters are then untouched, so the caller
  // has to try again later instead of reading done or error.
  std::unique_lock guard = fetch_->TryLock();
  if (!guard.owns_lock()) return false;
  fetch_->set.Take(folders, files, done);
  error = fetch_->set.error;
  return true;
}

bool CShareListGetter::MergeSharers(std::vector<SharerRecord>& rows, CSharerTable* table) {
  std::unique_lock guard = fetch_->TryLock();
  if (!guard.owns_lock()) return false;
  for (SharerRecord& row : fetch_->sharers) {
    // rows grows inside this loop, so a second row with the same FolderId in one batch is dropped
    // as well.
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const SharerRecord& r) { return r.FolderId == row.FolderId; });
    if (known) continue;
    // Has to come before the push below, which moves the strings out of row.
    if (table != nullptr) table->InsertSharer(row);
    rows.push_back(std::move(row));
  }
  fetch_->sharers.clear();
  return true;
}
