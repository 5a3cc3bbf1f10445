// The public-account cache's requests: subscribe and cancel, flags the page learned, read
// marks, their tasks' results and the unread count.
#include <algorithm>
#include <memory>
#include <mutex>

#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/PendingTasks.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "PubAccCache/PubAccMessages.h"
#include "PubAccCache/RssGoneRecord.h"
#include "PubAccTasks/CDoPubAcc.h"
#include "PubAccTasks/CReplyPubAcc.h"
#include "plat/msg/Messaging.h"

namespace {

plat::WPARAM CountParam(int count) {
  return static_cast<plat::WPARAM>(static_cast<unsigned>(count & 0xFFFF) << 16);
}

}  // namespace

void CPubAccCacheManager::CacheThreadMain() {
  CCacheManager::CacheThreadMain();
  if (republish_.exchange(false)) Publish(1);
  ApplyReportedFlags();
  ApplySubscribeResults();
  ApplyReadResults();
}

void CPubAccCacheManager::LowCycleHook() { SendReadStates(); }

int CPubAccCacheManager::ChangeSubscription(int subscribe, std::vector<std::wstring> pubAccounts) {
  const short wanted = subscribe != 0 ? 1 : 0;
  std::vector<std::wstring> nowPending;
  {
    std::lock_guard guard(accountLock_);
    std::erase_if(pubAccounts, [&](const std::wstring& id) {
      auto found = std::find_if(accounts_.begin(), accounts_.end(), [&](const auto& a) { return a->PubAccount == id; });
      if (found == accounts_.end()) return false;
      CachePubAccItem& item = **found;
      if (item.Pending != 0 || (item.SubFlag == 1 ? 1 : 0) == wanted) return true;
      item.Pending = 1;
      nowPending.push_back(item.Id);
      return false;
    });
  }
  if (pubAccounts.empty()) return 0;
  {
    std::lock_guard guard(viewLock);
    for (const std::wstring& id : nowPending) {
      if (auto* shown = dynamic_cast<CachePubAccItem*>(folderGetter->FindItem(id))) shown->Pending = 1;
    }
  }
  auto* task = new CDoPubAcc(service_, account, pubAccounts, subscribe != 0);
  {
    plat::CritGuard guard(taskListLock_);
    subscribeTasks_.push_back(task);
  }
  utils->PushTask(task);
  NotifyView(CacheChangeInfo::kChanged, kRootId, cacheType, 0, 1);
  return 1;
}

int CPubAccCacheManager::SetSubscribeFlag(const std::wstring& pubAccount, int flag) {
  {
    std::lock_guard guard(flagsLock_);
    reportedFlags_.emplace_back(pubAccount, flag);
    flagsPending_.store(1, std::memory_order_release);
  }
  Wake();
  return WaitRequest(flagsPending_, kRequestWaitMs) ? 1 : 0;
}

void CPubAccCacheManager::ApplyReportedFlags() {
  if (flagsPending_.load(std::memory_order_acquire) == 0) return;
  std::vector<std::pair<std::wstring, int>> flags;
  {
    std::lock_guard guard(flagsLock_);
    flags.swap(reportedFlags_);
  }
  for (const auto& [pubAccount, flag] : flags) {
    const short subFlag = flag != 0 ? 1 : 0;
    auto changed = ChangeAccount([&](const CachePubAccItem& a) { return a.PubAccount == pubAccount; },
                                 [&](CachePubAccItem& a) { a.SubFlag = subFlag; });
    if (changed) database->PubAccs().SetSubFlag(changed->Id, subFlag);
    flagsSinceFetch_.emplace_back(pubAccount, flag);
  }
  CountUnread();
  {
    std::lock_guard guard(flagsLock_);
    if (reportedFlags_.empty()) flagsPending_.store(0, std::memory_order_release);
  }
  NotifyServed();
}

void CPubAccCacheManager::ApplySubscribeResults() {
  for (const std::unique_ptr<CDoPubAcc>& task : TakeDoneTasks(taskListLock_, subscribeTasks_)) ApplySubscribeResult(*task);
}

// Every account asked for leaves its pending state; one the service did not confirm (its
// entry failed, it had no entry, or the whole call failed) counts as a failure, so that 0
// in 4971 always means that every account is in the state asked for. The unread count is
// counted again rather than moved: a fetch merged meanwhile may hold the change already.
void CPubAccCacheManager::ApplySubscribeResult(CDoPubAcc& task) {
  const bool cancel = task.IsCancel();
  const short subFlag = cancel ? 0 : 1;
  std::vector<std::wstring> unanswered = task.req.pubaccounts;
  int failures = 0;
  const std::vector<tagPubAccResult> none;
  for (const tagPubAccResult& entry : task.Succeeded() ? task.reply.results : none) {
    const auto asked = std::find(unanswered.begin(), unanswered.end(), entry.pubaccount);
    if (asked == unanswered.end()) continue;  // not asked for, or answered twice
    unanswered.erase(asked);
    const bool done = IsPubAccEntryDone(entry.retCode);
    if (!done) ++failures;
    auto changed = ChangeAccount([&](const CachePubAccItem& a) { return a.PubAccount == entry.pubaccount; },
                                 [&](CachePubAccItem& a) {
                                   a.Pending = 0;
                                   if (done) a.SubFlag = subFlag;
                                 });
    if (!done) continue;
    flagsSinceFetch_.emplace_back(entry.pubaccount, subFlag);
    if (changed) database->PubAccs().SetSubFlag(changed->Id, subFlag);
    PostAccountGone(entry.pubaccount, cancel ? 1 : 0);
  }
  for (const std::wstring& pubAccount : unanswered) {
    ++failures;
    ChangeAccount([&](const CachePubAccItem& a) { return a.PubAccount == pubAccount; },
                  [](CachePubAccItem& a) { a.Pending = 0; });
  }
  CountUnread();
  PostSubscribeDone(failures, cancel);
  if (cancel) Publish(0);
  else NotifyView(CacheChangeInfo::kChanged, kRootId, cacheType, 0, 1);
}

int CPubAccCacheManager::SetAccountsRead(const std::vector<std::wstring>& catalogIds) {
  if (catalogIds.empty()) return 0;
  {
    std::lock_guard guard(readLock_);
    readIds_.insert(readIds_.end(), catalogIds.begin(), catalogIds.end());
  }
  Wake();
  return 1;
}

void CPubAccCacheManager::SendReadStates() {
  std::vector<std::wstring> ids;
  {
    std::lock_guard guard(readLock_);
    ids.swap(readIds_);
  }
  if (ids.empty()) return;
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  for (const std::wstring& id : ids) {
    ChangeAccount([&](const CachePubAccItem& a) { return a.Id == id; }, [](CachePubAccItem& a) { a.ReadStatus = 1; });
    database->PubAccs().MarkRead(id);
  }
  db.CommitTransaction();
  CountUnread();
  auto* task = new CReplyPubAcc(service_, account, ids);
  {
    plat::CritGuard guard(taskListLock_);
    readTasks_.push_back(task);
  }
  utils->PushTask(task);
}

// The service's answer does not change what was written: the read state is written again,
// in case a merge in between brought the rows back unread.
void CPubAccCacheManager::ApplyReadResults() {
  for (const std::unique_ptr<CReplyPubAcc>& task : TakeDoneTasks(taskListLock_, readTasks_)) {
    if (task->req.catalogIDList.empty()) continue;
    CSqliteManager& db = database->Connection();
    db.BeginTransaction();
    for (const std::wstring& id : task->req.catalogIDList) database->PubAccs().MarkRead(id);
    db.CommitTransaction();
  }
}

// Only the accounts the badge stands for count: those subscribed or always shown there; an
// unsubscribed account's news is no news of the user's.
void CPubAccCacheManager::CountUnread() {
  int count = 0;
  {
    std::lock_guard guard(accountLock_);
    for (const std::unique_ptr<CachePubAccItem>& item : accounts_) {
      if (item->ReadStatus == 2 && (item->ShareLev == 1 || item->SubFlag == 1)) ++count;
    }
  }
  if (count == unread_.exchange(count)) return;
  PostUnread(count);
}

void CPubAccCacheManager::PostUnread(int count) {
  PostIfWindow(viewWnd, WM_PUBACC_UNREAD_COUNT, CountParam(count), 0);
}

void CPubAccCacheManager::PostSubscribeDone(int failures, bool cancel) {
  PostIfWindow(viewWnd, WM_PUBACC_SUBSCRIBE_DONE, static_cast<plat::WPARAM>(failures), cancel ? 1 : 0);
}

void CPubAccCacheManager::PostAccountGone(const std::wstring& pubAccount, int tab) {
  if (!plat::IsWindow(viewWnd)) return;
  plat::PostOwnedMessage(viewWnd, WM_PUBACC_ACCOUNT_GONE,
                         std::make_unique<RssGoneRecord>(RssGoneRecord{kAccountGoneKind, tab, pubAccount}));
}
