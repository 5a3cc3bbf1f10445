#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Transfer/TransferEntries.h"
#include "CmdManager/ITransferEngine.h"
#include "Tool/Md5Calc.h"
#include "Transfer/CTaskInfoReleaser.h"
#include "Transport/Records/ITransportHost.h"
#include "Transport/TransportManager/CReturnFileWatcher.h"
#include "Transport/TransportManager/CTMgrEventProcesser.h"
#include "Transport/TransportManager/ITaskItemCreator.h"
#include "Transport/TransportManager/TransportManagerSeams.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/WinTypes.h"

class CTransportItem;
class CTransportTask;
struct CacheFile;
struct CacheItem;
struct DownloadSource;
struct FolderTreeNode;
struct TaskEventEntry;
struct tagTaskElementInfo;
struct tagTaskItemInfo;

// New elements of one folder announced to a state store at once.
struct NewElementBatch {
  std::wstring parentId;
  CacheItemList items;
};

// The heart of the transfer engine: takes transfer requests, turns them into task items on
// its task-event and directory-download threads, runs them from its dispatch thread, keeps
// the tables the transfer window reads and tells the file views of transfer states.
//
// Any thread, unless an operation says otherwise. Each table has its own lock, never held
// while another of the manager's locks is taken nor while a seam, a store or the dispatch
// queue is called, except where the commands' block below says so. The threads run from
// Init until Stop (or destruction).
class CTransportManager final : public ITransportHost,
                                public ITransferEngine,
                                public ITaskItemCreator,
                                public CMd5Calc {
 public:
  static constexpr std::size_t kFinishedListSize = 100;
  static constexpr int kPoolBacklog = 10;  // waiting pool jobs that hold the dispatch back
  static constexpr plat::DWORD kBacklogStepMs = 1000;
  static constexpr plat::DWORD kDirRetryDelayMs = 1000;
  // The root of the user's files, as a catalogue id.
  static constexpr const wchar_t* kRootCatalogId = L"00019700101000000001";

  // The clock must outlive the manager.
  CTransportManager(TransportManagerSeams seams, plat::Clock& clock = plat::SystemClock());
  ~CTransportManager() override;
  CTransportManager(const CTransportManager&) = delete;
  CTransportManager& operator=(const CTransportManager&) = delete;

  // Sets the manager up and starts its threads; false (logged) when it is refused or
  // fails. A second call after a success is refused and changes nothing.
  bool Init();
  // Signals the exit, wakes every wait of the threads and joins them, each within ms;
  // false when one did not end in time. Requests queued and not taken are dropped. The
  // release of transfer records goes on, for the tasks that still end.
  bool StopThreads(plat::DWORD ms = plat::Thread::kDestroyWaitMs);
  // StopThreads, then the release of transfer records: those whose tasks ended are freed as
  // the service finishes them, within ms. Call it once no task of the manager runs.
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);
  bool IsInitialized() const { return initDone_.IsSet(); }

  // ITransferEngine. AddTask queues a request for the task-event thread; the caller then
  // calls SignalTaskEvent. Refused (false, logged, event dropped) before Init, for a null
  // event, for empty lists except a web request, and for an empty destination.
  bool AddTask(std::unique_ptr<TaskEvent> event) override;
  void SignalTaskEvent() override { taskEventSignal_.Set(); }
  // Queues the requests on the event thread and posts it 0x402; false when it does not run.
  bool QueueDelTaskEvents(std::vector<ShareDelRequest> requests) override;
  // Running items plus items waiting in the dispatch queue (paused and failed items are
  // not counted). A fall to 0 sets the all-done event and zeroes the totals; a count above
  // 0 asks the event thread to refresh them. No table lock is held while it counts.
  int RefreshTaskCount() override;

  // The oldest queued request; waits for one. Null once the exit is signalled.
  std::unique_ptr<TaskEvent> PopTaskEvent();
  // The directory-download table: folder downloads whose listing is still to come. Add
  // files one and wakes its thread; false (nothing changed) when the folder is filed.
  bool IsDirDownloadFiled(const std::wstring& folderId);
  bool AddDirDownloadTaskEvent(const std::wstring& folderId, int taskItemId);
  // The entry with the smallest folder id, taken out; waits for one. false once the exit
  // is signalled.
  bool PopDirDownloadTaskEvent(int& taskItemId, std::wstring& folderId);

  // The task item table.
  bool AddTaskItemInfo(const TaskItemRecord& item);
  bool IsTaskItemExist(int taskItemId);
  bool GetTaskItemInfo(int taskItemId, TaskItemRecord& item);
  bool SetTaskItemInfo(int taskItemId, const TaskItemRecord& item);
  bool DelTaskItemInfo(int taskItemId);
  bool SetTaskItemStateInTable(int taskItemId, int state) override;
  bool IsTaskItemTableEmpty();
  // The finished items, oldest first.
  std::vector<TaskItemRecord> FinishedItems();
  // Any thread: changed is set (from then on, for the manager's life) whenever the task item
  // table or the finished list changes.
  void WatchTables(std::shared_ptr<plat::Event> changed);

  // Sets the table watchers' events; after each change of the tables, outside their locks.
  void TablesChanged();
  // Folds a changed item into the tables; a download that ended done is announced to the
  // tray tip window. Always true.
  bool OnTaskItemChanged(const TaskItemRecord& item) override;
  // Also lets go the paused or deleted items of the id whose tasks all came back; then the
  // running entry goes only when it has finished too, since it is the item resumed since.
  bool ReleaseRunningItem(int taskItemId) override;
  bool IsRunningItem(int taskItemId);
  // The window told of finished downloads (WM_TMGR_TRANSFER_DONE); null for none.
  void SetTrayTipWindow(plat::HWND window) { trayTip_.store(window); }
  bool RetryPending() const { return retryPending_.load() != 0; }
  void SetRetryPending(bool pending) { retryPending_.store(pending ? 1 : 0); }
  int MaxRetryNum() const { return maxRetryNum_.load(); }

  // The scratch of the creation operations; task-event thread only.
  struct CreationScratch {
    int destinationLevel = 0;
    int walkDepth = 0;
    int elementCounter = 0;
    std::atomic<int> buildingFolderItem{-1};  // id of the folder upload being built
  };
  CreationScratch& Scratch() { return scratch_; }
  // A new TaskItemId; task-event thread only.
  int NewTaskItemId() { return ++nextItemId_; }
  int LastTaskItemId() const { return nextItemId_.load(); }
  std::wstring CurrentAccount();

  // Upload items from a request's entries; task-event thread only. A file over 4 GiB or
  // into a folder deeper than level 20, or a folder into one at level 20 or deeper, makes a
  // failed item kept in the table only. True when the item was queued.
  bool CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  bool CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  // Walks folder depth first into queued: its files in the order listed, then each
  // subfolder (by path) with everything below it.
  void AddUploadDirElements(const std::wstring& folder, TaskElementRecord& parent, QueuedTaskItem& queued);

  // Not built yet: logs the refusal and answers false. Its builder replaces this line.
  bool CreateIncUploadFileTaskItem(const TaskEvent& event) override;

  // Rebuilds the tables from the user's store at start-up: unfinished items as paused ones
  // handed to the dispatch queue (their elements failed for good stay failed, and an item
  // with nothing else left is a failed one), failed items with the elements a retry can
  // take, and folder downloads whose listing is to be loaded again. An item's bytes done
  // are rebuilt from its elements (a file's within its size), a finished item has all its
  // bytes. The restore thread loads the finished list first.
  void LoadLastTask();

  // Rows of the user's store; the statement's success.
  bool InsertItemRow(const TaskItemRecord& item);
  bool InsertElementRow(const TaskElementRecord& element);
  bool UpdateElementRow(const TaskElementRecord& element);

  // The file views' transfer state stores. A store that is not there is never called:
  // the operation answers false.
  bool PublishNewElement(const TaskElementRecord& element) override;
  // flush clear: adds the element's state item to batch (made when null); flush set: hands
  // the batch to the element's store and releases it. false for a null batch when
  // flushing, or when the store failed.
  bool CollectNewElementState(const TaskElementRecord& element, std::unique_ptr<NewElementBatch>& batch, bool flush);
  bool PublishElementState(const TaskElementRecord& element) override;
  bool PublishItemPaused(const TaskItemRecord& item, bool batch) override;
  bool PublishItemResumed(const TaskItemRecord& item, bool batch) override;
  void FlushPausedStates() override;
  void FlushResumedStates() override;
  bool DeleteTaskElementCache(const TaskElementRecord& element) override;
  void RefreshParentFolder(const TaskElementRecord& element) override;
  bool DeleteCloudEntry(const std::wstring& idPath, std::wstring& parentId, bool folder, bool shared) override;
  // Files a finished root element for the timeline report under its parent folder.
  void AddTimelineEntry(const TimelineEntry& entry) override;

  // Virtual folder ids. ReplaceToRealID records the pair (the first real id of a virtual
  // id stays) and renames the entry in the store; true when the store did.
  static std::wstring CreateVirtualID();
  bool ReplaceToRealID(const std::wstring& parentId, const std::wstring& virtualId, const std::wstring& realId,
                       bool shared) override;
  bool FindRealId(const std::wstring& virtualId, std::wstring& realId);
  // Empties the map when no task item is left in the table.
  void ClearVirtualIdsWhenIdle();

  // Runs a popped item on the calling (dispatch) thread: enters it into the running item
  // table and hands its elements out one by one, file tasks to the worker pool (held back
  // while its backlog is full), folder tasks run in place, until the queue is empty or the
  // item is paused, deleted or released. True unless the item could not be made.
  bool ExecuteTaskItem(const QueuedTaskItem& queued);
  // Runs a folder task to its commit with its retries, then frees it.
  void ExecuteDirTask(std::unique_ptr<CTransportTask> task);

  // Event thread, counts, speed and timeline report.
  // Posts a message (0x401-0x404) to the event thread; false when it does not run.
  bool PostEventMessage(plat::UINT message) { return eventProcesser_.PostThreadMessage(message); }
  // Set (auto reset) when the count of RefreshTaskCount falls to 0.
  plat::Event& AllDoneEvent() { return allDone_; }
  // Sums the speed and the bytes left of the running items (0x403).
  void RefreshTotals();
  // The total speed as the lists show it ("0B/S" below one byte per second). True.
  bool GetTotalSpeedText(std::wstring& text);
  // Seconds left for the running and the waiting bytes at the total speed; 0 and false
  // when nothing is left or the speed is 0.
  bool GetLeftTime(plat::DWORD& seconds);
  // Copies of the task item table by TaskItemId, and of the finished list oldest first.
  bool CopyUnfinishedItems(std::vector<TaskItemRecord>& items);
  bool CopyFinishedItems(std::vector<TaskItemRecord>& items);
  // Sends one timeline event per parent folder of the filed entries, uploads first, and
  // empties the tables; the last NewEvent's result, -1 when none was sent. Clears the
  // virtual ids first when no task item is left.
  int SendTimelineEvents();

  // The incremental upload's cloud copy (TransportManagerCloudFile.cpp): through the
  // queryCloudFile seam; false when it is not there.
  bool QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                      std::wstring& version) override;
  // Through the cloudFileRecord and deleteCloud seams; false without them.
  bool DropEmptyCloudCopy(const TaskElementRecord& element) override;
  // Returned files and the deferred release of transfer records.
  // Opens a downloaded document; once saved it is uploaded back into its folder as an
  // incremental upload. False when refused (see CReturnFileWatcher) or before Init.
  bool AddReturnFileInfo(const ReturnFileInfo& info);
  bool DeleteTaskInfo(tagTaskInfo*& request) override { return taskInfoReleaser_.DeleteTaskInfo(request); }

  // The upload task's MD5 worker and the window's disk-space summary.
  bool AddMd5Task(Md5Task* task) override { return AddFile(task); }
  bool CancelMd5Task(Md5Task* task) override { return CancelFile(task); }
  void ReportSpaceChange(std::int64_t bytes, bool increase) override {
    if (seams_.spaceChange) seams_.spaceChange(bytes, increase);
  }

  // ITransportHost
  plat::Clock& Clock() override { return clock_; }
  ITaskItemT& TaskItemTable() override;
  ITaskElementT& TaskElementTable() override;
  bool BeginRowWrites() override;
  void EndRowWrites() override;

 private:
  enum StoreSlot { kOwnStore = 0, kShareStore = 1, kSubscriptionStore = 2, kStoreSlots = 3 };
  using StateBatches = std::vector<TransferStateRecord>[kStoreSlots];

  bool InitStores();
  bool InitWorkThread();
  bool StartThread(plat::Thread& thread, void (CTransportManager::*body)(), const wchar_t* failure);
  void ReadMaxRetryNum();

  void TaskEventHandleProc();
  void HandleTaskEvent(const TaskEvent& event);
  void DirDownloadTaskEventHandleProc();
  void TaskDispatchHandleProc();
  // The task made for element holds item (CTransportTask::Init).
  void RunElement(const std::shared_ptr<CTransportItem>& item, const TaskElementRecord& element);
  // While the pool holds kPoolBacklog or more waiting jobs, or until the exit.
  void HoldForPoolBacklog();
  bool Exiting() const { return exit_.IsSet(); }
  // Waits for signal or the exit; false once the exit is signalled.
  bool WaitSignal(plat::Event& signal);

  TaskItemRecord NewUploadItem(const TaskEvent& event, const std::wstring& localPath, int isDirectory);
  TaskElementRecord NewElement(const TaskItemRecord& item, const TaskElementRecord* parent);
  void SetRoot(QueuedTaskItem& queued, TaskElementRecord& root);
  bool AcceptsFile(const TaskItemRecord& item, const TaskElementRecord& root, const std::wstring& path,
                   const wchar_t* function);
  void AddFailedItem(TaskItemRecord item, TaskElementRecord element, const wchar_t* text, bool file);
  void AddUploadSubfolder(TaskElementRecord& sub, TaskElementRecord& parent, QueuedTaskItem& queued);
  // Writes the rows in one transaction, enters the item into the table and queues it.
  bool QueueNewItem(const QueuedTaskItem& queued);

  void LoadFinishedItems();
  void LoadPausedItems();
  void RestorePausedItem(const tagTaskItemInfo& row);
  void LoadFailedItems();
  void RestoreFailedItem(const tagTaskItemInfo& row);
  // Folder downloads whose listing had not come: back in the table and listed again.
  void LoadListingItems();
  // RootElementId and RootParentId from the item's first element row when still empty.
  void FillRootIds(TaskItemRecord& item);
  // Enters a restored element into its state store shown in shownState; false when an
  // upload of names-taken entries has no link to show.
  bool AnnounceRestored(TaskElementRecord& element, int shownState, const TaskItemRecord& item);

  void AddFinished(const TaskItemRecord& item);
  void NoticeTransferDone(const TaskItemRecord& item);

  static StoreSlot SlotOf(int conflict, const std::wstring& sharePath);
  CUpDownloadSetter* Store(StoreSlot slot) const;
  bool PublishItemState(const TaskItemRecord& item, bool paused, bool batch);
  void FlushStates(StateBatches& batches);
  std::wstring LocalTimeText();

  TransportManagerSeams seams_;
  plat::Clock& clock_;

  std::mutex initLock_;  // Init and Stop
  plat::Event initDone_{plat::Event::Mode::Manual};
  plat::Event exit_{plat::Event::Mode::Manual};
  std::atomic<CUserDB*> userStore_{nullptr};
  std::atomic<CUpDownloadSetter*> stores_[kStoreSlots] = {};
  std::mutex accountLock_;
  std::wstring account_;
  std::atomic<int> maxRetryNum_{0};
  std::atomic<int> retryPending_{0};
  std::atomic<int> nextItemId_{0};
  std::atomic<plat::HWND> trayTip_{nullptr};
  CreationScratch scratch_;

  std::mutex eventLock_;
  std::deque<std::unique_ptr<TaskEvent>> events_;
  plat::Event taskEventSignal_{plat::Event::Mode::Auto};

  std::mutex dirLock_;
  std::map<std::wstring, int> dirDownloads_;  // folder id to TaskItemId
  plat::Event dirSignal_{plat::Event::Mode::Auto};

  std::mutex itemLock_;
  std::map<int, TaskItemRecord> items_;

  std::mutex finishedLock_;
  std::deque<TaskItemRecord> finished_;

  std::mutex watchLock_;  // taken alone
  std::vector<std::shared_ptr<plat::Event>> tableWatchers_;

  // An item stays alive while the dispatch thread runs it, even once a commit released it.
  std::mutex runningLock_;
  std::map<int, std::shared_ptr<CTransportItem>> running_;

  std::mutex vidLock_;
  std::map<std::wstring, std::wstring> virtualIds_;

  // Event thread, counts, speed and timeline report.
  using TimelineTable = std::map<std::wstring, std::vector<TimelineEntry>>;  // by ParentId
  CTMgrEventProcesser::Handlers EventHandlers();
  bool StartEventProcesser();
  void SendTimelineTable(const TimelineTable& table, const wchar_t* eventType, int& result);
  CTMgrEventProcesser eventProcesser_{EventHandlers(), clock_};
  std::atomic<double> totalSpeed_{0};
  std::atomic<std::uint64_t> bytesLeft_{0};
  std::atomic<int> lastTaskCount_{0};
  plat::Event allDone_{plat::Event::Mode::Auto};
  std::mutex timelineLock_;
  TimelineTable timeline_[2];  // downloads, uploads

  std::mutex batchLock_;
  StateBatches pausedBatches_;
  StateBatches resumedBatches_;

  // Returned files and the deferred release of transfer records.
  CTaskInfoReleaser taskInfoReleaser_{clock_, L"CTransportManager::DeleteTaskInfo",
                                      L"[TMgrLog] 创建DeleteTaskInfo处理线程失败！"};
  CReturnFileWatcher::Seams ReturnFileSeams();
  bool StartReturnFileWatcher();
  void ReturnFile(const ReturnFileInfo& info, const std::wstring& path);
  CReturnFileWatcher returnFiles_{ReturnFileSeams(), clock_};

  plat::Thread dispatchThread_{"TMgrDispatch"};
  plat::Thread eventThread_{"TMgrTaskEvent"};
  plat::Thread dirThread_{"TMgrDirDownload"};

  // Download items: files queued at once, folders as listing-pending placeholders filed in
  // the directory-download table and rebuilt from their cloud listing. Task-event thread,
  // except CreateDownloadDirLoadDataTaskItem on the directory-download thread. A server
  // name that cannot be one local path component is refused.
 public:
  bool CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) override;
  bool InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) override;
  // Files, then folders of a web request's tree; false for an empty destination.
  bool CreateWebTaskItems(const TaskEvent& event) override;
  bool CreateDownloadFileTaskFromWeb(const CacheFile& file, const std::wstring& folder, bool fromShare);
  bool InsertDirDownloadTaskEventMapFromWeb(const std::wstring& folder, const FolderTreeNode& node, bool fromShare);
  // Lists the folder and rebuilds the placeholder item under the same id; true when rebuilt
  // (or dropped because the item went away after the listing).
  bool CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) override;
  // Adds node's files, then each subfolder with everything below it, under parent; below
  // the root (TaskIndex 1) the numbering starts at 2. Directory-download thread.
  void AddDownloadDirElements(const FolderTreeNode& node, TaskElementRecord& parent, QueuedTaskItem& queued);
  // Ends a folder listing under way (the listing that follows starts uncancelled).
  void CancelListing();

 private:
  // A new item downloading source as localName, with its root element.
  QueuedTaskItem NewDownloadItem(const DownloadSource& source, const std::wstring& localName, int isDirectory);
  bool QueueDownloadFile(const DownloadSource& source, const wchar_t* function);
  // web: refused also when an unfinished folder download of the same path holds the folder.
  bool InsertDirPlaceholder(const DownloadSource& source, bool web, const wchar_t* function);
  // In one transaction: removes the rows of removedItemId (0: none), then writes queued's.
  void WriteItemRows(int removedItemId, const QueuedTaskItem* queued);
  // In one transaction: the item's row takes state, and queued's elements their rows.
  void WriteRetriedRows(int taskItemId, int state, const QueuedTaskItem* queued);
  // false when the rebuild stops: the item then failed (logged) unless the listing was
  // cancelled.
  bool ListDownloadFolder(const std::wstring& folderId, TaskItemRecord& item, FolderTreeNode& tree);
  void FailListing(TaskItemRecord item);
  void FailWebListing(TaskItemRecord item, const std::wstring& folderId);
  // A new numbered child of parent; an empty ElementName when the name was refused.
  TaskElementRecord NewListedElement(const TaskElementRecord& parent, const CacheItem& entry, int isDirectory);

  int listingCancel_ = 0;   // read by the listing; set through std::atomic_ref
  int listingCounter_ = 0;  // element numbers of the item being rebuilt; directory-download thread
                            // Pause, resume, delete and retry of task items, and the deletes from the file views.
                            // Any thread; the commands run one at a time. Locks, outermost first: the command lock,
                            // the running item table's, a running item's, the dispatch queue's, the task item
                            // table's, the directory-download lock.
 public:
  static constexpr plat::DWORD kAllCommandHoldMs = 2000;

  // One item (its record as the window shows it) or, with all, every item. Refused (false,
  // nothing changed) while a pause-all or start-all runs and for 2 s after it. An item
  // still loading its folder contents (state 7) is left as it is. A start-all also retries
  // every failed item.
  bool PauseTaskItem(const TaskItemRecord& item, bool all);
  bool ResumeTaskItem(const TaskItemRecord& item, bool all);
  // Takes the item out of the dispatch queue, the running items (cancelled), the folder
  // listings or the task item table, removes its root from its state store and deletes its
  // rows; the success of the element rows' delete.
  bool DelTaskItem(const TaskItemRecord& item);
  // Queues a failed item (state 5) again with the failed elements that a retry can take;
  // a folder download whose listing never came is listed again instead. The rows say so
  // at once (the item waiting or listing, the taken elements waiting), so that the retry
  // outlives the process. False when the id is not a failed item or nothing is retryable.
  bool RetryTaskItem(int taskItemId);
  // Retries every failed item below MaxRetryNum automatic retries (counting one more);
  // true when one was picked. Transfer event thread.
  bool AutoRetryFailedItems();
  // Retries every failed item with an element that failed for want of the service
  // (kNoAnswerText) or of the sign-in (kSignInRefusedText), as the user's retry does, each
  // at most kServiceRetries times; called once the sign-in is back or renewed. The number
  // of items queued again.
  int RetryUnansweredItems();
  // Empties the finished list and deletes the rows of the finished items; true when both
  // deletes succeeded.
  bool ClearFinishedItems();
  // 1 during the 2 s after a start-all, else 0; read by the transfer window.
  int ResumeAllFlag() const { return resumeAllFlag_.load(); }
  // The listing cancel flag, which a delete of the item being listed sets to 1.
  int ListingCancelFlag() { return std::atomic_ref<int>(listingCancel_).load(); }

  // The entries the file views deleted: their elements leave the queues, the running items
  // and the failed elements, with their rows and their state entries; an item's root
  // deletes the whole item. Transfer event thread.
  void SyncDelTaskElement(const std::vector<ShareDelRequest>& requests);
  // Removes one element (key: ElementPath + ElementName) from wherever its item is. True.
  bool TryToDelTaskElement(int taskItemId, int taskIndex, const std::wstring& key);

 private:
  bool PauseAll();
  bool ResumeAll();
  // Under the running item table's lock; the entry is erased.
  void PauseRunningItem(std::map<int, std::shared_ptr<CTransportItem>>::iterator at, bool batch);
  // Under the running item table's lock: keeps an item taken out of the table alive until
  // its tasks came back (see ReleaseRunningItem).
  void KeepUntilStopped(std::shared_ptr<CTransportItem> item);
  // Cancels the running item (true), or takes it out of the directory-download table, or
  // stops its listing running now (clean cleared: its state entries stay).
  bool CancelUnqueuedItem(int taskItemId, bool& inListingTable, bool& clean);
  TaskElementRecord RootElementOf(const TaskItemRecord& item, bool fromListingTable);
  std::wstring KnownParentId(const TaskItemRecord& item, const std::wstring& elementId);
  // The real id of a virtual one, logged with text; false when id is not virtual or unknown.
  bool SwapVirtualId(std::wstring& id, const wchar_t* function, const wchar_t* text);
  void DeleteViewEntry(const std::wstring& id);
  // Removes the entry of the row's element from its state store, under the real id of a
  // parent that had a virtual one (logged with replacedParentText).
  void DeleteViewElement(const tagTaskElementInfo& row, const wchar_t* replacedParentText);
  void DeleteViewFolder(const tagTaskElementInfo& row);
  void DeleteElementRow(const tagTaskElementInfo& row);

  std::recursive_mutex commandLock_;
  plat::Event pauseAllEvent_{plat::Event::Mode::Manual};
  plat::Event resumeAllEvent_{plat::Event::Mode::Manual};
  std::atomic<int> resumeAllFlag_{0};
  // Paused or deleted items whose tasks still run, under the running item table's lock.
  std::vector<std::shared_ptr<CTransportItem>> stopping_;

  // The restore thread: loads the finished list and LoadLastTask, then each time the
  // engine runs out of work (the all-done event) sends the timeline report, has the disk
  // space refreshed and, unless a pause-all runs, posts the pending automatic retry 1 s
  // later; while items failed for want of the service, it asks the service every
  // kServiceProbeMs whether it answers and then retries them. The task-event thread takes
  // no request before the restore has loaded, so that a new item is never restored as well.
 public:
  static constexpr plat::DWORD kRetryDelayMs = 1000;
  static constexpr plat::DWORD kServiceProbeMs = 5000;
  static constexpr int kServiceRetries = 3;
  // Set (manual reset) once the restore has loaded the tables.
  plat::Event& LastTaskLoadedEvent() { return lastTaskLoaded_; }

 private:
  void LoadLastTaskProc();
  void OnAllDone();
  // The failed items with an element that failed for want of the service (signInToo: or
  // of the sign-in) and retries for it left (itemLock_ held).
  std::vector<int> UnansweredItemsLocked(bool signInToo) const;
  // RetryUnansweredItems; the service's answer to the probe retries only the failures for
  // want of the service, since a refused sign-in takes a renewal first.
  int RetryItemsFailedForService(bool signInToo);
  void AwaitTheService();

  plat::Event lastTaskLoaded_{plat::Event::Mode::Manual};
  plat::Thread restoreThread_{"TMgrLoadLast"};
  std::map<int, int> serviceRetries_;  // by TaskItemId, under itemLock_

  // Pauses and deletes of an item the dispatch thread has popped from the queue and not yet
  // entered into the running item table: found nowhere while its record still waits, they
  // are held and applied by ExecuteTaskItem before the item's first element. A resume drops
  // a held pause. Under the running item table's lock.
 private:
  // Holds state (2 or 3) for the item when its record waits; false otherwise.
  bool HoldForHandOver(int taskItemId, int state);
  // A pause for every waiting record that is not running (a pause-all).
  void HoldWaitingForHandOver();
  // Takes the running item table's lock.
  void DropHeldPauses(int taskItemId, bool all);
  // Takes the command lock, then the running item table's.
  void ApplyHandOverCommand(int taskItemId);
  // Under the running item table's lock; the entry is erased and its tasks cancelled.
  void CancelRunningItem(std::map<int, std::shared_ptr<CTransportItem>>::iterator at);

  std::map<int, int> handOverCommands_;  // TaskItemId to the state it is to take

  // Removes the hidden temporary files of a download item's unfinished files, as its rows
  // name them; only such files inside the item's destination folder. Before its rows go.
  void RemoveDownloadTemps(int taskItemId);

  // An item run again while tasks of its last run still stop (StoppingItems.cpp): it
  // waits for them, since two tasks of one element would share its temporary file and its
  // service task. False when the exit came first.
 public:
  static constexpr plat::DWORD kStoppingStepMs = 50;
  bool AwaitStoppedRun(int taskItemId);

 private:
  bool HasStoppingItem(int taskItemId);
};
