#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/ITransferCacheOwner.h"
#include "Cache/Transfer/TransferEntries.h"
#include "plat/Clock.h"
#include "plat/Event.h"

// The store through which the transfer engine tells the catalogue cache which items are
// uploaded into or downloaded out of which cloud folder, and how far each transfer got.
//
// Threads: any. One lock, not re-entrant, serialises everything that touches the entries;
// every operation here takes it for its whole run (GetParentId takes none), so none may be
// called while holding it. Lock waits run on the store's clock. The cache manager that owns
// the store is called under the lock, except for SetRefreshFlag and QueryParentId.
class CUpDownloadSetter {
 public:
  // The clock must outlive the store.
  explicit CUpDownloadSetter(plat::Clock& clock = plat::SystemClock());
  virtual ~CUpDownloadSetter();
  CUpDownloadSetter(const CUpDownloadSetter&) = delete;
  CUpDownloadSetter& operator=(const CUpDownloadSetter&) = delete;

  // The plug-in's own store, made on first use and kept until the module unloads.
  static CUpDownloadSetter* GetInstance();

  // The cache manager that owns the store, or null; it must outlive the store or be
  // replaced by null first. Set before the transfer engine uses the store.
  void SetCacheManager(ITransferCacheOwner* owner) { owner_.store(owner); }
  ITransferCacheOwner* CacheManager() const { return owner_.load(); }

  // Files one entry per folder or file item under folderId, in the upload map (upload 1)
  // or the download map (0); an item whose Id is already filed there is skipped. 0.
  int AddItems(const std::wstring& folderId, const CacheItemList& items, int upload);
  // Applies each record to its entry, in order. 0.
  int UpdateTaskStates(const std::vector<TransferStateRecord>& records);
  // Ends the items' entries, and everything filed below a folder entry, then sets the
  // owner's refresh flag. 0.
  int RemoveEntries(const std::wstring& folderId, const CacheItemList& items, int upload);
  // The entry that later gets this id notifies its end.
  void WantNotification(const std::wstring& itemId);
  // The owner's finished transfers go to view from now on (SetTransferWindow), and id's
  // end is notified. What a module's store is asked for (host codes 4984 and 4985) for.
  void FlagTransfer(plat::HWND view, const std::wstring& itemId);
  bool IsDownloading(const std::wstring& folderId, const std::wstring& itemId);
  // The ParentId of the item's row in Cache.db, asked from the owner's cache thread with a
  // wait of at most 12,000 ms; empty for an empty id, without owner or answer.
  std::wstring GetParentId(const std::wstring& itemId);

  // The lock. Acquire waits in steps of 50 ms without end; TryAcquire gives up after ms.
  void Acquire();
  bool TryAcquire(plat::DWORD ms);
  void Release();
  // The entries; only while holding the lock.
  TransferEntries& Held() { return entries_; }
  // Tells the owner that the entries changed (ITransferCacheOwner::StoreChanged); done by
  // AddItems and UpdateTaskStates, and by whoever changes Held() entries for a transfer.
  void MarkChanged();

  static constexpr plat::DWORD kLockStepMs = 50;
  static constexpr plat::DWORD kParentIdWaitMs = 12000;

 private:
  void ApplyRecord(CacheItemList& entries, const TransferStateRecord& record, bool* found);
  void EndSubtree(TransferEntryMap& map, const std::wstring& folderId);
  void EndItem(TransferEntryMap& map, const std::wstring& folderId, const CacheItem& item);

  plat::Clock& clock_;
  plat::Event lock_{plat::Event::Mode::Auto, true};
  std::atomic<ITransferCacheOwner*> owner_{nullptr};
  TransferEntries entries_;  // under lock_
};
