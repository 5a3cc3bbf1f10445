#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Db/CSharerTable.h"
#include "Cache/Getters/IShareListService.h"
#include "Cache/Manager/CCacheManager.h"
#include "ShareContacts/CContactInfo.h"
#include "ShareTasks/CancleShare.h"
#include "plat/CriticalSection.h"

class CLeaveShare;

// A catalogue cache of shares: type 1 the shares other users sent to the signed-in user
// (received, "Share/Share.db"), type 2 those the user made (sent, "MyShare/MyShare.db"),
// each in the account's folder. The root level is the service's share list, fetched page by
// page; below it a shared folder is browsed as the base cache browses a cloud folder. The
// cache keeps the sharer of each share (SharerTable), counts the unread shares of the
// received root (WM_SHARE_NEW_COUNT to the view) and queues leave, cancel and read marks
// on its edit worker.
//
// A leave or cancel takes its shares out of the cache only for the service's successes; a
// failure leaves them listed and posts WM_CACHE_ERROR_EVENT (kind 2 leave, 4 cancel) with
// the status and text to the view.
//
// Threads: Queue*, Mark* and FindSharer on any thread (the user-interface thread in the
// page); the hooks and what they call on the cache thread; the tasks run on the edit worker.
// Locks: `taskListLock` guards the pending task lists and the read marks, `sharerLock` the
// sharer rows; neither is held while another lock is taken. The service and the clock must
// outlive the cache.
class CShareCacheManager : public CCacheManager {
 public:
  // The plug-in's two caches, built on first use (system clock, the service library).
  static CShareCacheManager& GetReceivedCache();
  static CShareCacheManager& GetSentCache();

  // type: kReceivedSharesCache or kSentSharesCache. The received cache owns the plug-in's
  // transfer-state store (CUpDownloadSetter::GetInstance), which its listings merge.
  // contacts name the sharers once complete; the cache starts its fetch on its first low
  // cycle. service, contacts and clock must outlive the cache.
  explicit CShareCacheManager(int type, IShareListService& service = SdkShareListService(),
                              CContactInfo& contacts = CContactInfo::Instance(), plat::Clock& clock = plat::SystemClock());
  ~CShareCacheManager() override;

  // <data folder>/<account>/Share/Share.db, .../MyShare/MyShare.db; empty while the
  // account names no folder.
  std::wstring GetDbPath() override;
  std::wstring GetThumbDir() override;

  // Queues one leave of the files and folders; 1.
  int QueueLeaveShare(const std::vector<std::wstring>& fileIds, const std::vector<std::wstring>& folderIds);
  // Queues the cancel of the shares; localOnly 1: cancelled elsewhere, no service call. 0
  // for an empty list, else 1.
  int QueueCancelShare(const std::vector<CancelShareItem>& items, int localOnly);
  // Marks the items read: at once in the cache (on its next low cycle) and at the service.
  void QueueReplyShare(const std::vector<std::wstring>& fileIds, const std::vector<std::wstring>& folderIds);
  // The same; 0 for an empty list, else 1.
  int MarkFilesRead(const std::vector<std::wstring>& fileIds);
  int MarkFoldersRead(const std::vector<std::wstring>& folderIds);

  // A copy of the sharer row of the share with that object id; false when none is known.
  bool FindSharer(const std::wstring& folderId, SharerRecord& row) const;

 protected:
  bool StartVirtualListing(const FolderPathEntry& cur) override;
  void RowsReadHook(const FolderPathEntry& cur) override;
  void ListingTakenHook(const FolderPathEntry& cur) override;
  void LowCycleHook() override;
  void EnterFolderHook() override;
  // The sent cache serves only its root: a request for another folder is not taken.
  bool TakesRequest(const FolderRequest& latest) const override;

 private:
  std::wstring ShareDir() const;
  bool AtShareRoot(const FolderPathEntry& cur) const;
  void LoadSharers();
  // Sharers still named by their number take their contact's name, in memory and in
  // SharerTable; nothing before the contacts are complete.
  void ResolveSharerNames();
  // Received root: each shown share is linked to its sharer row (the list view draws the
  // sharer and the share time from it) and the list sorted again, as sharer and share-time
  // sorts compare the linked rows.
  void LinkSharerRows();
  void PostUnreadCount(const std::wstring& parentId);
  void ProcessLeaveResults();
  void ProcessCancelResults();
  void ApplyLeaveResult(CLeaveShare& task);
  void ApplyCancelResult(CancleShare& task);
  void RemoveSharedItems(const std::vector<std::wstring>& fileIds, const std::vector<std::wstring>& folderIds);
  void PostFailure(int kind, int status, const std::wstring& text);
  void FlushReadMarks();
  // Cache thread: BeRead := 0 in the database and on the shown items, the count posted
  // again and a read mark queued for the service.
  void ApplyReadMarks(const std::vector<std::wstring>& fileIds, const std::vector<std::wstring>& folderIds);

  IShareListService& service_;
  CContactInfo& contacts_;
  bool contactsStarted_ = false;  // cache thread
  bool namesResolved_ = false;    // the complete contacts were applied (cache thread)
  int lastNewCount_ = 0;  // cache thread
  plat::CriticalSection taskListLock_;
  std::vector<CLeaveShare*> pendingLeaves_;   // owned
  std::vector<CancleShare*> pendingCancels_;  // owned
  std::vector<std::wstring> pendingFileIds_;
  std::vector<std::wstring> pendingFolderIds_;
  mutable std::mutex sharerLock_;
  std::vector<SharerRecord> sharers_;
};
