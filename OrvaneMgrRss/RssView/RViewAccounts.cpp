/*
 * Account queries and read marks of the view. Questions about the shown list go through the
 * selection or a ReadDisplayList callback, while the account whose folders are open is asked of
 * source_. What leaves these methods is copied, so no caller keeps a pointer into the cache's
 * list.
 */
#include "Cache/CachePubAccItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "RssView/CRViewControl.h"
#include "RssView/IPubAccViewSource.h"

namespace {

// The IsFile tag is what makes the static_cast valid; null and other item kinds give null, so
// callers need one test only.
const CachePubAccItem* AsAccount(const CacheItem* item) {
  return item != nullptr && item->IsFile == kCacheItemPubAcc ? static_cast<const CachePubAccItem*>(item) : nullptr;
}

}  // namespace

bool CRViewControl::IsSelectedPending() const {
  const int focus = tilePainter_.GetFocusIndex();
  return IsTilePainter() && focus >= 0 && tilePainter_.IsPending(focus);
}

CacheItemPtr CRViewControl::GetCurrentAccount() {
  if (!IsTilePainter()) return source_ != nullptr ? source_->QueryShownAccount() : nullptr;
  std::vector<CacheItem*> selected;
  GetSelectedItems(selected);
  if (selected.size() != 1 || AsAccount(selected.front()) == nullptr) return nullptr;
  // The selected item belongs to the list; the copy stays usable when the list changes.
  return selected.front()->Copy();
}

void CRViewControl::QueryShownAccount() {
  const CacheItemPtr item = source_ != nullptr ? source_->QueryShownAccount() : nullptr;
  // This points into item, so both fields are copied out before item goes at the end of the
  // method.
  const CachePubAccItem* account = AsAccount(item.get());
  shownAccount_ = account != nullptr ? account->PubAccount : std::wstring();
  shownSubscribed_ = account != nullptr && account->SubFlag == 1;
}

bool CRViewControl::GetSelectedAccount(std::wstring& pubAccount, std::wstring& name) {
  std::vector<CacheItem*> selected;
  GetSelectedItems(selected);
  // Only the first selected item counts: if it is no account, the result is false even when a
  // later one is, and both outputs stay untouched.
  const CachePubAccItem* account = selected.empty() ? nullptr : AsAccount(selected.front());
  if (account == nullptr) return false;
  pubAccount = account->PubAccount;
  name = account->Name;
  return true;
}

std::vector<std::wstring> CRViewControl::CollectUnsubscribed() const {
  std::vector<std::wstring> ids;
  // Without ready view data the answer is an empty list, the same as when no account qualifies.
  if (cache_ == nullptr || data_.IsReady() == 0) return ids;
  cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
    for (const CacheItem* item : items) {
      const CachePubAccItem* account = AsAccount(item);
      if (account == nullptr || account->SubFlag == 1) continue;
      if (source_ != nullptr && source_->IsPending(*account)) continue;
      ids.push_back(account->PubAccount);
    }
  });
  return ids;
}

void CRViewControl::SetOpenedRead(const std::vector<CacheItem*>& items) {
  std::vector<std::wstring> ids;
  for (const CacheItem* item : items) {
    if (item != nullptr) ids.push_back(item->Id);
  }
  MarkRead(ids);
}

void CRViewControl::SetAccountRead(const std::wstring& catalogId) { MarkRead({catalogId}); }

// Unread accounts of my subscriptions that are subscribed or of share level 1 become read
// in the shown list at once; their ids go to the cache together.
void CRViewControl::MarkRead(const std::vector<std::wstring>& catalogIds) {
  if (tab_ != 1 || cache_ == nullptr || catalogIds.empty()) return;
  std::vector<std::wstring> read;
  cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
    for (const std::wstring& id : catalogIds) {
      for (CacheItem* item : items) {
        if (item == nullptr || item->Id != id || item->IsFile != kCacheItemPubAcc) continue;
        auto* account = static_cast<CachePubAccItem*>(item);
        // Unread with SubFlag 0 and ShareLev 1 passes; SubFlag 0 and ShareLev 2 does not. An id
        // given twice is sent once, because the first pass has already set ReadStatus to 1.
        if (account->ReadStatus == 1 || (account->SubFlag != 1 && account->ShareLev != 1)) break;
        account->ReadStatus = 1;
        read.push_back(id);
        break;
      }
    }
  });
  // Sent after the list callback has returned, in one call, and only for accounts whose mark
  // really changed.
  if (!read.empty() && source_ != nullptr) source_->SetAccountsRead(read);
}
