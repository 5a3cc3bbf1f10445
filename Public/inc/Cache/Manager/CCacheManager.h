#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheItem.h"
#include "Cache/Getters/FolderRequest.h"
#include "Cache/Getters/ICacheCatalog.h"
#include "Cache/Manager/CCacheUtils.h"
#include "Cache/Manager/CSdkCatalogEditService.h"
#include "Cache/Manager/CacheRequestSlot.h"
#include "Cache/Manager/FolderPathEntry.h"
#include "Cache/Manager/WaiterList.h"
#include "Cache/Transfer/ITransferCacheOwner.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "StaticTable/StaticTable.h"
#include "plat/Clock.h"
#include "plat/CriticalSection.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/WinTypes.h"

class CFolderGetter;
class CThumbnailManager;
class IThumbnailTransport;
class CCacheDatabase;
class CCacheStatement;
class CPubAccGetter;
class COutLinkListGetter;
class CCacheScanner;
class CUpDownloadSetter;
struct TransferMergeLists;
class CTaskItem;
class CMyDocCopy;
class CMyDocMove;
class CUpdateFile;
class CUpdateCatalog;
class CDeleteFile;
class CCreateFolder;
class CShareCopyTo;
class CCreateOutLink;
class CDeleteOutLink;
class CModifyOutLink;
struct OutLinkRequest;
struct CacheMoveTarget;
struct OutLinkChange;
struct tagCopyContentCatalogParam;
struct tagMoveContentCatalogParam;
struct tagUpdateContentInfoParam;
struct tagUpdateCatalogInfoParam;
struct tagCreateCatalogParam;
struct tagCatalogInfo;
struct MgtVirDirInfoReq;

// The plug-in's mirror of one user's cloud catalogue: Cache.db, the navigation path and the
// rows of the folder the view shows, the listing getters, the edit-task queue, the
// thumbnail downloader and the background scanner.
//
// Threads: two threads of its own, started by InitCache and stopped by CloseCache (or the
// destructor) with bounded joins. The cache thread alone touches Cache.db, `path`,
// `curFolderItem`, `request`, the folder getter's item lists and the slots' inputs and
// outputs while their flag is 1; the release thread frees items handed to ReleaseItems.
// Other threads reach the cache through the request slots (entry points marked "any
// thread"), the folder getter's request calls and the edit entry points.
// Locks, in this order: `viewLock` first; under it the folder getter's lock (its latest
// request), `releaseLock`, `taskLock` and the locks of the getters and the thumbnail
// downloader may be taken, never the other way round, and those never nest with each other.
// `viewLock` guards the folder getter's two item lists and the items in them, which the edit
// entry points and display-list changes of the user-interface thread and the view's reads
// share with the cache thread, and, against other threads, `request`, the entries of `path`
// and `curFolderItem`: the cache thread changes these three under it and reads them freely,
// other threads read them only under it. No lock is held while a message is sent to the view
// or while waiting for another thread.
// Time: every sleep, wait and time-out runs on the clock given at construction.
//
// Waking: the cache thread waits for work rather than polling. Whoever hands it work sets
// its work signal (Wake): the folder getter's requests, the raised slots, the listing
// getters' pages, finished edit tasks and thumbnails, the scanner's pages, the transfer-state
// store's changes, the refresh flags. It keeps the cycles' timing while work goes on: the main
// cycle again after 1 ms while a step has more to do, the low cycle 20 ms after the last one
// while the low cycle has work and for one rotation of its phases after every wake-up, the
// transfer-state pass a second after the last one once the store changed; otherwise it waits
// until woken. The release thread waits for items handed to it.
//
// The manager owns the transfer-state store of its cache type as that store's owner: the
// store calls it (see ITransferCacheOwner) from the cache thread during a merge or a
// settling, and from transfer threads for the refresh flag, file styles and parent ids.
// The cache thread takes the store's lock before `viewLock` for a merge, never under it;
// none of the owner's operations takes `viewLock`.
class CCacheManager : public ITransferCacheOwner, public ICacheCatalog, public IShareCopyOwner {
 public:
  static constexpr const wchar_t* kRootId = MY_FILE_ID;
  static constexpr plat::DWORD kParentIdWaitMs = 12000;

  // The plug-in's single manager, built on the first call (system clock, cache type 0).
  static CCacheManager& GetInstance();

  // cacheType: 0 this plug-in; 1 received shares, 2 sent shares, 3 public accounts. The
  // clock must outlive the manager.
  explicit CCacheManager(int cacheType = 0, plat::Clock& clock = plat::SystemClock());
  ~CCacheManager() override;  // CloseCache, then frees what it owns (tasks: see FreeTasks) and leaves its store
  CCacheManager(const CCacheManager&) = delete;
  CCacheManager& operator=(const CCacheManager&) = delete;
  int GetCacheType() const { return cacheType; }

  // --- Lifecycle (user-interface thread) ---

  // Binds the cache to the view and the signed-in account and starts its threads. False,
  // changing nothing, for a view that is not a window, an empty user id, an account that
  // cannot name a folder (accountfolder::IsSafeName), or a second call. The account's cache
  // folder that earlier versions kept outside the account's folder is moved into it first.

  bool InitCache(plat::HWND view, const std::wstring& userIdText, const std::wstring& accountText);
  // Stops the threads of the cache (its own two with bounded joins). Does nothing when the
  // cache was never started or is closed already, so a static manager ends quietly at exit.
  void CloseCache();
  // Any thread: true between a successful InitCache and CloseCache.
  bool IsRunning() const { return running.load(std::memory_order_acquire) != 0; }
  // Any thread: the finished transfers of this cache's store go to window from now on, and
  // the store reports the end of id's transfer. Nothing for a cache without a store.
  void SetCacheTransferFlag(plat::HWND window, const std::wstring& id);

  // The view's way in: requests (any thread). Lives as long as the manager.
  CFolderGetter& FolderGetter() { return *folderGetter; }
  // Any thread but the cache thread: reader sees the display list under `viewLock`; it must
  // not call back into the manager.
  void ReadDisplayList(const std::function<void(const std::vector<CacheItem*>&)>& reader) const;

  // In the account's folder beside user.db, so that deleting the account deletes them:
  // <data folder>/<account>/Cache/Cache.db and <data folder>/<account>/Cache/ThumbFile/;
  // empty before InitCache.
  virtual std::wstring GetDbPath();
  virtual std::wstring GetThumbDir();
  // The thumbnail downloader the icon views hand their requests to; null before it is made.
  CThumbnailManager* GetThumbnailManager() const { return thumbnails.get(); }
  virtual void SetRefresh();           // any thread: re-list the current folder
  // Any thread: there is work for the cache thread; its next cycle runs at once.
  void Wake() { workSignal->Set(); }

  // --- Synchronous requests (any thread; the view's thread keeps serving its window) ---

  // True when flag is 0, false once timeoutMs passed on the clock. Waits until the cache
  // thread has served a request (NotifyServed), looking at the flag after each. On the
  // thread that owns the view it also wakes for the thread's messages, dispatches the view's
  // as they come and serves the messages sent to the thread, so a view that waits never
  // blocks the cache thread's notifications.
  bool WaitRequest(const std::atomic<std::int32_t>& flag, plat::DWORD timeoutMs);
  // Appends the child folders of folderId (the root when empty): 1 answered, 0 when the
  // cache has no path yet or the wait of 12 s timed out.
  virtual int GetChildName(const std::wstring& folderId, std::vector<CacheChildEntry>& children);
  bool GetParentId(std::wstring& parentId, const std::wstring& itemId, plat::DWORD timeoutMs = kParentIdWaitMs);
  void GetPathItems(const std::wstring& folderId, std::vector<CachePathPair>& pairs);  // 12 s
  bool GetNamePathSync(const std::wstring& itemId, std::wstring& path) override;  // 15 s; the row's Path
  // A new copy of the folder's row, owned by the caller. 20 s.
  bool QueryItemSync(const std::wstring& folderId, std::unique_ptr<CacheFolder>& row) override;
  // The account InitCache was given.
  std::wstring GetAccount() override;
  // Sets (shared non-zero) or clears bit 1 of the items' ShareType. 12 s.
  bool SetItemsRequest(const std::vector<const CacheItem*>& items, int shared);
  // Hands a batch over without waiting for it to be served (waits 20 s for the previous).
  void UpdateBigThumbState(const std::vector<std::wstring>& fileIds);
  // A folder changed on the server; false only when an earlier report is still pending
  // after 12 s.
  bool NotifyFolderChanged(const std::wstring& folderId);
  // Server events: path is an id path whose last component changed ("/" or "\").
  bool RefreshFolder(const std::wstring& path);
  // Any thread: the background scanner has written the last page of a full listing of the
  // catalogue (never for cache types 1 to 3, which have no scanner).
  bool ScanComplete() const;
  // Any thread: a listing of that folder from the service was started and its end has not
  // been merged yet.
  bool ListingUnderWay(const std::wstring& folderId) const;
  // Any thread: the result code of the service with which the latest listing of that folder
  // failed, 0 when it did not. After a failed listing the view keeps the rows Cache.db held,
  // which may no longer be the cloud's.
  std::int32_t ListingFailure(const std::wstring& folderId) const;

  // --- Catalogue edits (user-interface thread): 0 queued, -1 not (CacheManagerEdits.cpp) ---

  int copy(const std::wstring& pid, const tagCopyContentCatalogParam& request);
  int move(const tagMoveContentCatalogParam& request, const CacheMoveTarget& target);
  int MoveList(const tagMoveContentCatalogParam& request, const CacheMoveTarget& target,
               const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst);
  int updateFile(const CacheFile& file, const tagUpdateContentInfoParam& request);
  int updateCatalogInfo(const tagUpdateCatalogInfoParam& request, const std::wstring& parentId,
                        const CacheFolder& folder);
  int deleteFile(const MgtVirDirInfoReq& request, plat::HWND replyWindow);
  int DeleteList(const MgtVirDirInfoReq& request, const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst);
  int mkdir(const std::wstring& parentId, const tagCreateCatalogParam& request);
  // The request record must outlive the task.
  int CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& contentIds,
                    const std::vector<std::wstring>& catalogIds);
  int DeleteOutLink(const std::vector<std::wstring>& linkIds, OutLinkRequest* request);
  int ModifyOutLink(OutLinkRequest* request, const OutLinkChange& change);
  int MakeOrdinaryFolder(tagUpdateCatalogInfoParam& folder);  // synchronous service call
  // A copy into the own cloud asked by another window (a CShareCopyTo on the edit worker);
  // its outcome goes to the order's result window as WM_CACHE_ERROR_EVENT. Returns 1.
  int QueueShareCopy(const ShareCopyOrder& order) override;
  // Takes the task; one that wants no result is the worker's to destroy and is not listed.
  void AddTask(CTaskItem* task);

  // --- Display-list changes (user-interface thread or cache thread, without `viewLock`;
  // CacheManagerRows.cpp) ---

  void UpdateViewItems(const CacheItemList& items);
  void InsertViewItems(const CacheItemList& items);
  void RemoveViewItems(const std::vector<std::wstring>& ids);
  void InsertToViewCtrl(const CacheItemList& items, const std::vector<std::wstring>& placeholderIds);
  // The kind-0 notification of the applied request; returns its style (CacheManagerCycles.cpp).
  int NotifyBegin();

  // --- Pure helpers ---

  static std::wstring RootIdOf(const std::wstring& id);  // CacheManagerRequests.cpp
  static bool CutIdPath(std::wstring& id);               // CacheManagerRows.cpp
  // CacheManagerResults.cpp
  static plat::BOOL PostIfWindow(plat::HWND window, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

 protected:
  // The store of transfer states given in place of the cache type's own; null for none.
  // The store must outlive the manager.
  CCacheManager(int cacheType, plat::Clock& clock, CUpDownloadSetter* transferStore);

  // --- The transfer-state store's owner (CacheManagerTransfers.cpp) ---

  CCacheDatabase* Database() override;  // null while Cache.db is not open
  CacheItemPtr LoadFolderRow(const std::wstring& folderId) override;
  void SetDatabaseChanged() override;
  void SetRefreshFlag() override;  // the next SaveDownloadState step runs at once
  void StoreChanged() override;    // the next SaveDownloadState step runs when due
  short FileStyle(const std::wstring& name) override;
  std::wstring QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) override;
  ICacheCatalog* Catalog() override { return this; }
  void SetTransferWindow(plat::HWND window) override { stateWnd.store(window); }

  // --- The threads and their cycles (cache thread) ---

  void StartThreads();
  void FreeTasks();  // after the edit worker stopped
  bool Stopping(const plat::StopSignal& stop) const;
  void OpenDatabase();  // cache thread, before its cycles
  void CacheThread(plat::StopSignal& stop);
  void ItemReleaseThread(plat::StopSignal& stop);
  // One main cycle; a kind of cache may add steps after the base's.
  virtual void CacheThreadMain();
  // Runs one step of a cycle; a step slower than thresholdMs is logged with its label.
  void Timed(const wchar_t* label, plat::DWORD thresholdMs, const std::function<void()>& step);
  void CacheThreadLow();
  void RunLowPhase(int phase);
  // How long the cache thread waits for work after a cycle that started its low cycle at
  // lastLow (see the class comment); INFINITE when nothing is left to do.
  plat::DWORD NextCycleWait(std::uint32_t lastLow);
  // The next main cycle has work nobody will signal: a step that did part of its work (a
  // listing page with more items, a scanner page with more folders), a folder to be read or
  // listed after a refresh, a search to read again.
  bool MainWorkWaits();
  // The low cycle has work nobody will signal again: a raised slot, vanished rows to delete.
  bool LowWorkWaits();
  // 0 when the transfer-state pass is due and has a change to look at, the ms until it is
  // due, INFINITE without a change.
  plat::DWORD StateSaveWait();
  // Waits up to ms for the work signal or the stop; true when woken by work.
  bool WaitForWork(plat::StopSignal& stop, plat::DWORD ms);

  // --- Navigation (cache thread) ---

  FolderPathEntry& GetCurFolder();
  std::wstring GetPathText();
  bool CheckEnterFolder();
  bool EnterByRows(const FolderRequest& previous);
  bool InsertVirtualRow(const FolderPathEntry& cur, std::unique_ptr<CacheFolder>& row);
  void PublishPath();  // pathCount := the number of entries of `path`
  // The current folder's row read again into the current level; false when it is missing.
  virtual bool ReloadCurFolder();
  bool LoadFolderRow(const std::wstring& id, std::unique_ptr<CacheFolder>& row);
  virtual void EnterFolderHook() {}
  // Whether the cache serves the view's latest request (cache thread); one it refuses is
  // left pending and the cache stays where it is.
  virtual bool TakesRequest(const FolderRequest& /*latest*/) const { return true; }
  // What a kind of cache adds to the cycle (cache thread): a listing of a virtual folder of
  // its own (true: started, in place of the folder listing), the end of the rows read from
  // the database, a listing page taken, and a turn of the low cycle.
  virtual bool StartVirtualListing(const FolderPathEntry& /*cur*/) { return false; }
  virtual void RowsReadHook(const FolderPathEntry& /*cur*/) {}
  virtual void ListingTakenHook(const FolderPathEntry& /*cur*/) {}
  virtual void LowCycleHook() {}
  void EnterNewFolder();

  // --- Notifications ---

  // Kind 0 is sent (bounded wait, see the .cpp); other kinds are posted. False when the view
  // is not a window or did not take the message.
  // Never called holding `viewLock` (it reads the current folder row under it).
  bool NotifyView(int kind, const std::wstring& id, int style, int first, int final);
  int GetViewStyle();
  // Any thread: the applied request's style and notification id, read under `viewLock`.
  int ShownStyle(std::wstring& id);
  // Kind 0, then change under `viewLock`, then kind 2, for the applied request.
  void ChangeDisplay(const std::function<void()>& change);
  void NotifyIfCurrent(int style, const std::wstring& id, int first, int final, int option);
  void RebuildList(int flag);
  void ReleaseItems(CacheItemList& items) override;
  void PostFolderGone(const std::wstring& id);
  void PostListingFailed(const std::wstring& id);  // WM_CACHE_LISTING_FAILED

  // --- Main cycle steps (cache thread) ---

  // The three steps of a folder's contents; a kind of cache may serve a folder of its own
  // (the public accounts' root) in their place.
  virtual void ReadDatabase(FolderPathEntry& cur);
  virtual void RequestFolderListing(FolderPathEntry& cur);
  virtual void ReadSDKFiles(FolderPathEntry& cur);
  // Merges one kind of listed records into the folder's items: new ones join the items (and
  // `added`), changed ones go to `changed`, unchanged ones are dropped; `records` is emptied.
  void MergeListing(FolderPathEntry& cur, CacheItemList& records, std::vector<CacheItem*>& added,
                    CacheItemList& changed, std::vector<std::wstring>& thumbIds);
  CacheItem* FindListed(const CacheItem& record, bool byName);
  // Takes the next page for the folder (CacheManagerTypes.cpp): in a virtual folder of a
  // share cache the share-list getter's shares, elsewhere the listing's. False when none
  // waits or the getter is busy (a later cycle takes it).
  bool TakeListedPage(const FolderPathEntry& cur, CacheItemList& folders, CacheItemList& files, bool& complete,
                      bool& error);
  // Ids of the items no listing page matched (MatchFlag 0), the root never.
  void CollectVanished(const FolderPathEntry& cur, std::vector<std::wstring>& files,
                       std::vector<std::wstring>& folders);
  void WriteListedRows(const std::vector<CacheItem*>& added, const CacheItemList& changed);
  void PostThumbnails(std::vector<std::wstring>& thumbIds);  // message 4899; empties the list
  std::wstring NotifyId(int style) const;  // the search keyword for style 21, else the current folder
  virtual void FolderSort();
  void SetShareState();
  void CloseRequest();
  bool NewerRequestWaits();

  // --- Low cycle steps (cache thread) ---

  // The cache thread's last act on a slot it served: outputs written, the requester wakes.
  void LowerSlot(CacheRequestSlot& slot);
  // Any thread: the slot's inputs are written; its flag goes to 1 and the cache thread wakes.
  void RaiseSlot(CacheRequestSlot& slot);
  // Wakes every requester waiting in WaitRequest or for a claim to look at its flag again;
  // the last act of whoever lowered a flag or gave a claim back.
  void NotifyServed() { servedWaiters.Notify(); }

  void ServeChildName();
  void ServeParentId();
  void ServeNamePath();
  void GetFullPathInfo();
  static std::vector<CachePathPair> PairPath(const std::wstring& idPath, const std::wstring& namePath);
  void RenamePairsFromRows(std::vector<CachePathPair>& pairs);  // names from Cache.db for an empty NamePath
  void ServeQueryItem();
  // Finished thumbnails marked on the items and written to FileInfo.
  virtual void SaveThumbState();
  void UpdateOtherFolder();
  void ServeBigThumbState();
  void DeleteVanished();

  // --- Edit results (cache thread; CacheManagerResults.cpp) ---

  void CheckTaskState();
  void DealTaskResult(CTaskItem& task);
  void DealMyDocCopyResult(CMyDocCopy& task);
  void DealMyDocMoveResult(CMyDocMove& task);
  void DealUpdateFileResult(CUpdateFile& task);
  void DealUpdateCatalogResult(CUpdateCatalog& task);
  void DealDeleteFileResult(CDeleteFile& task);
  void DealCreateFolderResult(CCreateFolder& task);
  void DealShareCopyToResult(CShareCopyTo& task);
  void DealCreateOutLinkResult(CCreateOutLink& task);
  void DealDeleteOutLinkResult(CDeleteOutLink& task);
  void DealModifyOutLinkResult(CModifyOutLink& task);
  std::unique_ptr<CacheFolder> TransCtnInfoToXFolder(const tagCatalogInfo& info);
  void WriteMovedItems(const CacheItemList& folders, const CacheItemList& files);
  bool WriteMovedFiles(const CacheItemList& files);
  bool WriteMovedFolders(const CacheItemList& folders);
  // Low phase 2: the store's finished notifications posted (4932) and the current folder's
  // items brought up to date with its transfers, at most once a second unless forced.
  void SaveDownloadState();
  bool StateSaveDue();
  void PostPendingItems(CUpDownloadSetter& store);
  // Merges the store's entries of the current folder into its items (1 ms for the store's
  // lock): states copied, placeholders appended, ids to drop and id pairs filled. False,
  // changing nothing, without a store or its lock; changed: an item's state changed.
  // saveSoon: once merged, the next SaveDownloadState step runs at once.
  bool QueryTransfers(const FolderPathEntry& cur, TransferMergeLists& lists, bool& changed, bool saveSoon);
  // The dropped items removed and freed, the id pairs applied (ReplaceItemIds).
  void ApplyTransferLists(const TransferMergeLists& lists);

  // --- Edit helpers (CacheManagerEdits.cpp, CacheManagerResults.cpp, CacheManagerRenameResults.cpp) ---

  // The last item of the shown folder with that id; null when none. Under `viewLock`.
  const CacheItem* FindShownItem(const std::wstring& id) const;
  // The copy's destination below the current folder: its NamePath and Path; false when the
  // target is neither the current folder nor one of its items.
  bool FindCopyTarget(CMyDocCopy& task) const;
  // Makes each folder ordinary and appends the ids of those that became so.
  void AppendOrdinaryFolders(std::vector<tagUpdateCatalogInfoParam> folders, std::vector<std::wstring>& ids);
  bool IsCurrentFolder(const std::wstring& id) const;
  // Posts message (status, ids) to the view, which then owns the list; nothing without a view.
  void PostIdList(plat::UINT message, int status, std::unique_ptr<std::vector<std::wstring>> ids);
  void ApplyCopiedHalf(CMyDocCopy& task, bool folderHalf, std::vector<std::wstring>& newIds);
  void PlaceMovedRows(CMyDocMove& task, const std::wstring& destination);
  void DealOtherTaskResult(CTaskItem& task);
  // The renamed folders' full rows, with the NamePaths below them following, in one transaction.
  bool WriteRenamedFolders(const CacheItemList& folders, const std::vector<std::wstring>& oldNamePaths);
  void ShowCreatedFolder(CCreateFolder& task);

  // --- Rows, search and categories (cache thread; CacheManagerSearch.cpp, CacheManagerRows.cpp,
  // the scanner step in CacheManagerScan.cpp) ---

  void Adopt(CacheItemPtr row);     // into the folder getter's items, under `viewLock`
  std::size_t ShownCount() const;  // the folder getter's items, under `viewLock`
  // The folder's rows; in the sent-shares cache every row, whatever the folder
  // (CacheManagerTypes.cpp).
  bool ReadFolderRows(const FolderPathEntry& cur);
  bool ReadFileRows(const FolderPathEntry& cur);
  void AdoptRows(CCacheStatement& statement, bool files);
  void CheckSearchRequest(FolderPathEntry& cur);
  void RunSearchOrCategory(const FolderRequest& applied, FolderPathEntry& cur);
  // Both read into the folder getter's items, notifying the view batch by batch; found /
  // notified become 1 once a first batch was shown.
  void SearchDatabase(const std::wstring& keyword, int& found);
  void SearchByStyle(int style, int& notified);
  // A search or category batch: the cap on the items read, and the notification of a full
  // batch (first: the request's first).
  struct MatchBatch {
    std::size_t cap;
    std::function<void(bool first)> notify;
  };
  // Reads the statement's rows that have a name path into the folder getter's items, in
  // batches of 100, then 1,000; false when it stopped early (cap, a newer request).
  bool ReadMatches(CCacheStatement& statement, bool files, const MatchBatch& batch, int& found);
  // Up to 100 ms for the view to draw a batch; false as soon as a newer request waits.
  bool GiveViewTimeToDraw();
  // Kind 0, the display list rebuilt (from empty for the first batch), kind 2; nothing when
  // a newer request waits or the view did not take the kind 0.
  bool ShowBatch(const std::wstring& id, int style, bool first, int option, int final);
  bool LoadItemsByIds(const std::vector<std::wstring>& ids, int kind, CacheItemList& items);
  bool AddCltOrCtnToDB(const CacheItemList& files, const CacheItemList& folders);
  bool WriteItems(int kind, std::vector<CacheItem*> items);  // the items stay the caller's
  std::wstring MakeUniqueName(const std::wstring& parentId, const std::wstring& name, bool isFolder,
                              const std::vector<std::wstring>& batchNames);
  void ReplaceItemIds(const std::vector<std::pair<std::wstring, std::wstring>>& pairs);
  void ClearMatchFlags();
  bool ReadOutLink();
  void ShowOutLinkList();
  void StartLinkListing();  // a share-link listing from the first page
  // The background scanner (cacheType 0): MakeScanner at construction; started from the
  // stored tokens once the database is open and stopped (thread joined) by the cache thread.
  std::unique_ptr<CCacheScanner> MakeScanner();
  void StartScanner();
  void StopScanner();
  // One scanner step; a completed listing that changed Cache.db marks a shown search or
  // category to be read again.
  void RunScanner();

  // --- Members ---

  // Guards the folder getter's item lists and, against other threads, `request`, `path` and
  // `curFolderItem` (see the class comment for what it covers and its order).
  mutable std::mutex viewLock;
  // Owned parts (raw ones: null until their units are wired in).
  std::unique_ptr<CFolderGetter> folderGetter;
  std::unique_ptr<IThumbnailTransport> thumbTransport;  // before the thumbnails, which use it
  std::unique_ptr<CThumbnailManager> thumbnails;
  std::unique_ptr<CCacheDatabase> database;
  std::unique_ptr<CPubAccGetter> listGetter;
  // The service calls of the edit tasks (the service library's unless a test puts a fake in
  // place, with a queue of its own) and the queue with its worker.
  std::unique_ptr<ICatalogEditService> editService = std::make_unique<CSdkCatalogEditService>();
  // Also holds the transfer-state store of this cache (null for none).
  std::unique_ptr<CCacheUtils> utils;
  std::unique_ptr<COutLinkListGetter> outLinkGetter;

  FolderRequest request;  // the request the cache thread applied last
  std::atomic<plat::HWND> stateWnd{nullptr};  // where 4932 goes; the view when not a window
  plat::HWND viewWnd = nullptr;
  std::wstring userId;
  std::wstring account;
  const int cacheType;
  std::int64_t createdTime = 0;
  std::uint32_t cycleTick = 0;
  std::vector<FolderPathEntry> path;
  std::atomic<std::int32_t> pathCount{0};  // entries of `path`, published for GetChildName
  std::unique_ptr<CacheFolder> curFolderItem;

  ChildNameSlot childNameSlot;
  ParentIdSlot parentIdSlot;
  NamePathSlot namePathSlot;
  SetItemsSlot setItemsSlot;
  FullPathSlot fullPathSlot;
  FolderChangedSlot folderChangedSlot;
  QueryItemSlot queryItemSlot;
  BigThumbSlot bigThumbSlot;

  plat::CriticalSection taskLock;
  std::vector<CTaskItem*> taskList;  // queued tasks whose result was not applied; owned
  std::vector<std::wstring> deletedFileIds;
  std::vector<std::wstring> deletedFolderIds;
  std::atomic<std::int32_t> running{0};
  std::atomic<bool> started{false};  // InitCache succeeded and CloseCache has not run
  plat::Thread cacheThread{"CacheMgr"};
  std::int32_t lowPhase = 0;
  std::atomic<std::int32_t> refreshFlag{0};
  std::atomic<std::int32_t> forceStateSave{0};
  std::uint32_t lastStateSave = 0;  // tick of SaveDownloadState's last run (cache thread)
  bool stateSaveTimed = false;      // lastStateSave holds a tick
  // Made with the manager for cacheType 0 (null otherwise) and kept until it goes, so that
  // any thread may report a change to it; started and stopped by the cache thread.
  std::unique_ptr<CCacheScanner> scanner;
  std::int32_t lastSearchMode = 0;
  // The scanner completed a listing that changed Cache.db while a search or a category was
  // shown: it is read again (cache thread).
  bool shownSearchStale = false;
  bool linksAwaited = false;  // a share-link listing runs that the view has not seen end (cache thread)
  plat::CriticalSection releaseLock;
  CacheItemList releaseList;
  plat::Thread releaseThread{"CacheRelease"};
  std::int32_t newRowCount = 0;

  plat::Clock& clock;
  WaiterList servedWaiters;  // requesters waiting for a flag or a claim
  // The cache thread's work signal (auto reset); shared with the parts that hand it work,
  // whose late replies may set it after the manager went.
  std::shared_ptr<plat::Event> workSignal = std::make_shared<plat::Event>(plat::Event::Mode::Auto);
  plat::Event releaseSignal;          // items were handed to the release thread
  std::atomic<bool> storeChanged{false};  // the transfer-state store changed since the last pass
  bool wokenInCycle = false;  // a wait inside the running cycle took the work signal (cache thread)
  int lingerCycles = 0;       // low cycles still to run after the last wake-up (cache thread)
  bool enteredFolder = false;  // a folder was entered in the running main cycle

 private:
  // <data folder>/<account>/Cache; empty while the account names no folder.
  std::wstring CacheDir() const;
  // Waits as WaitRequest does until done() holds; false once timeoutMs passed.
  bool WaitUntil(const std::function<bool()>& done, plat::DWORD timeoutMs);
  // Takes the slot for the calling requester (waiting for another requester and then for an
  // abandoned request to be served); false, holding nothing, once timeoutMs passed.
  bool ClaimSlot(CacheRequestSlot& slot, plat::DWORD timeoutMs);
  bool FileFolderChanged(const std::wstring& folderId, int children);
};
