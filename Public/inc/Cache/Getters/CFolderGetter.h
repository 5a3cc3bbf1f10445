#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/FolderRequest.h"
#include "Cache/Getters/FolderSort.h"
#include "Cache/Getters/SharerRecord.h"
#include "plat/Event.h"

// What the file view shows: the items of the current folder, search, category or link
// list (the all list, which owns them), the order the view draws them in (the display
// list, pointers into the all list, or to the link getter's items in link mode), the view's
// latest request and the sort rule.
//
// Threads: the Request* calls, SetSortRequest and the request reads may come from any
// thread (the view's); the request record is guarded by the getter's own lock, which is
// never held while anything else is taken. Every other operation touches the lists without
// a lock of its own: its caller serialises them (the cache manager's view lock).
class CFolderGetter {
 public:
  CFolderGetter() = default;
  virtual ~CFolderGetter() = default;
  CFolderGetter(const CFolderGetter&) = delete;
  CFolderGetter& operator=(const CFolderGetter&) = delete;

  // Requests; each raises the request number and sets pending. RequestFolder: text := id,
  // mode 0. RequestSearch: 0 for an empty keyword (nothing changes), else text2 := keyword,
  // mode 1, text kept. RequestCategory: 0 to 4 give modes 2 to 6, 5 gives mode 7 (links);
  // another index only raises the number and sets pending. 1 unless stated.
  int RequestFolder(const std::wstring& folderId);
  int RequestSearch(const std::wstring& keyword);
  int RequestCategory(std::int32_t index);
  // The sort the view asks for (key of FolderSortKey, order 0 ascending, 1 descending).
  void SetSortRequest(std::int32_t key, std::int32_t order);
  // Set by every request, sort request and RequestAgain, so that the cache thread waiting for
  // work takes it at once; given before the getter is used from other threads.
  void SetWake(std::shared_ptr<plat::Event> wake) { wake_ = std::move(wake); }

  // The latest request, a copy taken under the lock, and whether it is still pending.
  FolderRequest LatestRequest() const;
  bool IsPending() const;
  // Cache thread: the request it now serves becomes the applied one; pending is cleared.
  void SetApplied(const FolderRequest& request);
  // Cache thread: the applied request is finished; the latest request's doneCounter
  // follows when it has the same mode.
  void MarkDone(std::int32_t counter);
  const FolderRequest& Applied() const { return applied_; }
  // Cache thread, for a folder that cannot be entered: unless the view asked for something
  // newer than counter, previous becomes the latest request again, with counter + 1.
  void RequestAgain(const FolderRequest& previous, std::int32_t counter);

  // Appends a copy of each item of a kind 0 to 4 to the all list and the display list; 0
  // for an empty input, else 1. The input stays with the caller.
  int AppendItems(const std::vector<const CacheItem*>& items);
  int AppendItems(const CacheItemList& items);
  // Takes the item into the all list (not yet shown: a rebuild shows it).
  void AdoptItem(CacheItemPtr item);
  // Hands the all list over, emptied; the display list still points at its items until
  // ClearDisplay, so the caller frees them after that.
  CacheItemList TakeItems();
  void ClearDisplay() { display_.clear(); }
  // Takes the given items (handed over by TakeItems, about to be freed) out of the display list.
  void DropShown(const CacheItemList& items);
  // Extends the display list with the all list's new items, or, for the root folder's
  // listing with sortAfter, rebuilds it with the two phone folders first; then sorts when
  // sortAfter and auto-sort are set. Returns 1.
  int RebuildDisplayList(bool sortAfter);
  // Sorts the display list by the requested key and order, unless a newer request than
  // the applied one waits (0). 1 when it ran.
  int Sort();
  void SetAutoSort(bool on) { autoSort_ = on; }
  // Cache thread: auto-sort is on and the view asked for another key or order than the
  // applied one.
  bool SortWanted() const {
    return autoSort_ && (requestedKey_ != appliedKey_ || requestedOrder_ != appliedOrder_);
  }

  // Link mode: the display list shows the link getter's items, which stay the link
  // getter's (the all list is emptied).
  void ShowLinks(const std::vector<CacheItem*>& links);
  // Releases every item and empties both lists.
  void Clear();

  // Removes every item with one of the ids from both lists and frees it once. Returns 1.
  int RemoveItems(const std::vector<std::wstring>& ids);
  // The first all-list item of each given item's Id takes its Name; 0 for an empty input.
  int RenameItems(const std::vector<const CacheItem*>& items);
  // Overwrites the all-list item of each id from the item at the same position (kinds 0
  // and 1, kinds equal); 0 when the counts differ, the input is empty or a kind does not
  // fit (the positions before it stay applied).
  int UpdateItems(const std::vector<std::wstring>& ids, const std::vector<const CacheItem*>& items);
  // Folds fresh server items into the listed ones, by Id, else by kind and Name; 0 for an
  // empty input. The fresh items stay with the caller.
  int MergeListing(const std::vector<const CacheItem*>& fresh);
  // Sets (on) or clears the contact-share bit (value 2) of every listed item that has the
  // Id of a given item, keeping its link bit (value 1). The new ShareType of the first
  // given item, or -1 when the input is empty or that item is not listed.
  int SetShareFlag(const std::vector<const CacheItem*>& items, bool on);
  // Marks (bit 16 of State) every all-list item whose Id is that of a display position in
  // the set; positions outside the display list are skipped.
  void SelectItems(const std::set<std::size_t>& positions);
  void ClearSelected();
  // Links each listed item to the first sharer record with its Id (Related := index + 1);
  // items without one keep their link. The records are copied.
  void LinkSharers(const std::vector<SharerRecord>& sharers);

  // Finished thumbnails: each all-list file with a small (SetThumbnailReady) or big
  // (SetBigThumbnailReady) thumbnail address whose Id is among ids gets 1 in that half of
  // Thumbnail (low, high), the other half kept; it is appended to ready and its id leaves ids.
  void SetThumbnailReady(std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready);
  void SetBigThumbnailReady(std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready);

  const std::vector<CacheItem*>& DisplayList() const { return display_; }
  // The first all-list item with the Id, or the last shown one; null when there is none.
  CacheItem* FindItem(const std::wstring& id) const { return FindById(id); }
  CacheItem* FindShown(const std::wstring& id) const;
  const CacheItemList& AllItems() const { return all_; }
  // The all list for a merge that changes items in place and appends new ones, which a
  // rebuild then shows; items leave it only through RemoveItems or TakeItems.
  CacheItemList& MergeTarget() { return all_; }

 private:
  bool IsRootListing() const;
  std::size_t PinnedCount() const;
  void Append(CacheItemPtr item);
  CacheItem* FindById(const std::wstring& id) const;
  void MarkThumbnails(bool big, std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready);
  int RaiseRequest(void (*change)(FolderRequest&, const std::wstring&, std::int32_t), const std::wstring& text,
                   std::int32_t index);

  void Wake() const;

  std::shared_ptr<plat::Event> wake_;
  mutable std::mutex lock_;  // guards latest_ and pending_
  FolderRequest latest_;
  bool pending_ = false;

  std::atomic<std::int32_t> requestedKey_{kSortName};
  std::atomic<std::int32_t> requestedOrder_{0};

  // Cache thread only.
  FolderRequest applied_;
  std::int32_t appliedKey_ = kSortName;
  std::int32_t appliedOrder_ = 0;
  bool autoSort_ = true;
  std::vector<CacheItem*> display_;
  CacheItemList all_;
  std::vector<SharerRecord> sharers_;
};

// The last item of the list with that Id, or null.
CacheItem* FindLastById(const std::vector<CacheItem*>& items, const std::wstring& id);
