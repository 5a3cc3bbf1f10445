#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CachePubAccItem.h"
#include "Cache/Getters/IPubAccService.h"
#include "Cache/Manager/CCacheManager.h"
#include "PubAccTasks/CPubAccUtils.h"
#include "plat/CriticalSection.h"

class CDoPubAcc;
class CReplyPubAcc;

// The subscription plug-in's cache (cache type 3): a catalogue cache whose root
// ("00019700101000000001") shows the service's public accounts, kept in memory as the account
// list and stored in PubAccInfo of "PubAcc.db"; below the root an account's published folders
// are the base cache's folders (CatalogInfo, FileInfo of the same database).
//
// Files: <data folder>/<account>/PubAcc/PubAcc.db and .../PubAcc/ThumbFile/ (logos, named by
// the account's catalogue id); empty paths while the account names no folder.
//
// The root list: read from PubAccInfo when the root is first shown (sorted by SortType), then
// replaced by the fetch of the whole list (subscribed accounts, then the others) that runs
// when the root is listed and again after each SetRefresh. A fetch merges into PubAccInfo:
// new accounts inserted (and as folders under the root in CatalogInfo), changed ones
// (name, description, small logo, QR text, read status) updated, vanished ones deleted with
// their subtrees. A fetch that failed merges nothing: the stored accounts stay as they were.
// What the root displays is rebuilt from the list by tab:
//  - my subscriptions (tab 1, display mode 1): accounts of share level 1, then the other
//    subscribed accounts;
//  - the subscription centre (tab 0): while no account of a share level other than 1 is
//    subscribed and the more flag is clear, up to five recommended, unsubscribed accounts
//    (display mode 2); when there are none, or else, every unsubscribed account (mode 0).
// The displayed items are copies owned by the folder getter (read them with
// ReadDisplayList); the list itself is read from other threads only through the copying
// calls below, under the account lock.
//
// Messages to the view window (none without a window), besides the base's:
//  - WM_CACHE_DATA_CHANGE_EVENT: the root's list is published as kind 0 (sent, before the
//    rebuild) and kind 2 (posted, after), style 3, `first` = 1 to keep the scroll position
//    (after a fetch and after SetRefresh), 0 otherwise;
//  - WM_PUBACC_UNREAD_COUNT (4889) and WM_PUBACC_SUBSCRIBE_DONE (4971), see PubAccMessages.h.
//
// Life: started by InitCache (view, user key, account: both texts non-empty; the key only
// names the thumbnails' owner) and stopped by CloseCache, as the base cache.
// Threads: the public calls from the user-interface thread unless marked "any thread"; the
// overrides on the cache thread; the tasks on the base's edit worker. Locks: the account lock
// guards the account list and the items in it (the cache thread replaces and changes the
// list only under it); the task, read-request and reported-flag locks their lists. Each of
// them is taken alone: never with another of them, nor with the base's `viewLock`.
// The cache owns the plug-in's transfer-state store (CUpDownloadSetter::GetInstance): the
// listings inside accounts merge it, and a download to be opened is announced from it.
// The service and the clock must outlive the cache.
class CPubAccCacheManager : public CCacheManager {
 public:
  enum Tab : int { kCentreTab = 0, kMineTab = 1 };
  enum DisplayMode : int { kModeUnsubscribed = 0, kModeSubscribed = 1, kModeRecommended = 2 };
  static constexpr std::size_t kRecommendedShown = 5;
  static constexpr plat::DWORD kRequestWaitMs = 12000;

  // The plug-in's cache, built on first use (the service library, the system clock).
  static CPubAccCacheManager& GetInstance();

  explicit CPubAccCacheManager(IPubAccService& service = SdkPubAccService(), plat::Clock& clock = plat::SystemClock());
  ~CPubAccCacheManager() override;

  std::wstring GetDbPath() override;
  std::wstring GetThumbDir() override;
  // At the root: (catalogue id, name) of every account the display mode shows (0 the
  // unsubscribed ones, 1 the subscribed ones, 2 none), at once; 1. Elsewhere the base's.
  int GetChildName(const std::wstring& folderId, std::vector<CacheChildEntry>& children) override;
  // Any thread: the root's list is published again (keeping the scroll position) and the
  // current folder, the root included, is fetched again.
  void SetRefresh() override;

  // --- The root's display state (any thread) ---

  // The view sets the tab and the display mode together before it enters the root.
  void SetRootTab(int tab, int displayMode);
  int RootTab() const { return tab_.load(); }
  // The mode the last rebuild chose (2: the recommended accounts are shown).
  int DisplayMode() const { return displayMode_.load(); }
  // Set: the subscription centre shows every unsubscribed account, never recommendations.
  void SetMoreFlag(bool more) { more_.store(more); }
  bool MoreFlag() const { return more_.load(); }

  // --- The account list (any thread; copies, owned by the caller) ---

  PubAccList CopyAccounts() const;
  // The account with that catalogue id / public account id; null when none.
  std::unique_ptr<CachePubAccItem> FindAccount(const std::wstring& catalogId) const;
  std::unique_ptr<CachePubAccItem> FindPubAccount(const std::wstring& pubAccount) const;
  // The account whose folders the cache shows (the account folder named by the second
  // component of the current folder's Path); null at the root, for a path that names no
  // account, or for an account that is not in the list.
  std::unique_ptr<CachePubAccItem> CurrentAccount() const;
  // The last unread count reported with 4889.
  int UnreadCount() const { return unread_.load(); }

  // --- Requests ---

  // Marks the accounts read: in memory, in PubAccInfo and at the service, on the cache
  // thread's next low cycle; calls before that are merged. 0 for an empty list, else 1.
  int SetAccountsRead(const std::vector<std::wstring>& catalogIds);
  // Queues one subscribe (subscribe 1) or cancel (0) of the accounts that are known, not
  // pending and not in that state already (ids the list does not know are sent as they are);
  // those become pending until the answer, which comes as 4971. 1 when queued, 0 when no
  // account needed it.
  int ChangeSubscription(int subscribe, std::vector<std::wstring> pubAccounts);
  // Records a subscribed flag the page learned from a synchronous subscribe; the cache
  // thread applies it (in memory and in PubAccInfo) and again after a fetch that was under
  // way. 1 once applied, 0 when the cache thread did not within kRequestWaitMs.
  int SetSubscribeFlag(const std::wstring& pubAccount, int flag);
  // 0 when the account is in the list in the state opposite to expected (expected 1 and not
  // subscribed, or 0 and subscribed); 1 otherwise (an empty id, an unknown account).
  int IsSubscribeState(const std::wstring& pubAccount, int expected) const;
  // The page's synchronous subscribe; lives as long as the cache.
  CPubAccUtils& Utils() { return utils_; }

  // The catalogue id of the account folder a Path names: its second "/"-separated component
  // when the first is the root id; false for any other path (none, empty, or a component
  // that is not a plain id).
  static bool AccountIdOfPath(const std::wstring& path, std::wstring& catalogId);

 protected:
  void CacheThreadMain() override;
  void ReadDatabase(FolderPathEntry& cur) override;
  void RequestFolderListing(FolderPathEntry& cur) override;
  void ReadSDKFiles(FolderPathEntry& cur) override;
  void FolderSort() override;
  // In an account's folder (the second level): the row shown so far written back, the
  // account folder's row read (its stored listing stamp kept) into the level; without that
  // row there is no current folder row and the result is false. Elsewhere the base's.
  bool ReloadCurFolder() override;
  void SaveThumbState() override;
  void LowCycleHook() override;

 private:
  struct MergeLists;

  bool AtRoot(const FolderPathEntry& cur) const;
  std::wstring PubAccDir() const;
  // Kind 0, the displayed list rebuilt from the account list by tab, kind 2 with keep.
  void Publish(int keep);
  void RebuildRootList();
  int PickShown(PubAccList& shown) const;
  void LoadStoredAccounts();
  void MergeFetched(PubAccList fetched);
  void WriteMerge(const MergeLists& lists);
  // The account's folder row (and the name paths below it) take the account's name.
  void RenameAccountFolder(const CachePubAccItem& renamed);
  // Applies change to the first account of the list that match accepts and to its
  // displayed copy; a copy of the changed account, null when none matched.
  std::unique_ptr<CachePubAccItem> ChangeAccount(const std::function<bool(const CachePubAccItem&)>& match,
                                                 const std::function<void(CachePubAccItem&)>& change);
  void ApplyReportedFlags();
  void ApplySubscribeResults();
  void ApplySubscribeResult(CDoPubAcc& task);
  void ApplyReadResults();
  void SendReadStates();
  void CountUnread();
  void PostUnread(int count);
  void PostSubscribeDone(int failures, bool cancel);
  // The account left the tab's list (0 the centre, 1 my subscriptions): 2053 to the view.
  void PostAccountGone(const std::wstring& pubAccount, int tab);

  IPubAccService& service_;
  CPubAccUtils utils_;

  mutable std::mutex accountLock_;
  PubAccList accounts_;  // the root's accounts in display order

  std::atomic<int> tab_{kCentreTab};
  std::atomic<int> displayMode_{kModeUnsubscribed};
  std::atomic<bool> more_{false};
  std::atomic<int> unread_{0};
  std::atomic<bool> republish_{false};  // SetRefresh at the root
  int lastTab_ = -1;                    // the tab the root was last read for (cache thread)
  bool fetchedOnce_ = false;            // a fetch ended since the start (cache thread)

  plat::CriticalSection taskListLock_;
  std::vector<CDoPubAcc*> subscribeTasks_;  // queued, not applied; owned
  std::vector<CReplyPubAcc*> readTasks_;    // queued, not applied; owned

  std::mutex readLock_;
  std::vector<std::wstring> readIds_;  // catalogue ids waiting to be marked read

  std::mutex flagsLock_;
  std::vector<std::pair<std::wstring, int>> reportedFlags_;  // (public account id, flag)
  std::atomic<std::int32_t> flagsPending_{0};
  // Subscribed flags applied (reported by the page or confirmed by the service) since the
  // running fetch started; applied again over what it brings (cache thread).
  std::vector<std::pair<std::wstring, int>> flagsSinceFetch_;
};
