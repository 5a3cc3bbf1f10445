#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "mfcctrl/View/ItemOperationRecord.h"

class CCacheManager;
struct CacheMoveTarget;
struct tagCopyContentCatalogParam;
struct tagCreateCatalogParam;
struct tagMoveContentCatalogParam;
struct tagUpdateCatalogInfoParam;

// A view's data: the catalogue cache's shown list, the folder the view shows and whether
// the list may be read now. Edits are queued on the cache: 0 queued, -1 not.
//
// Threads: the view's thread only. The cache changes the list on its own thread and clears
// the ready flag (through the view) meanwhile; items handed out stay valid while it is set.
// The revision moves with every change the view is told of, so that what a painter derives
// from all items is looked up once per change instead of once per paint.
class CDataManager {
 public:
  static constexpr const wchar_t* kRootId = L"00019700101000000001";
  static constexpr const wchar_t* kNewFolderName = L"新建文件夹";

  // cache may be null (a view without data); it must outlive the object.
  explicit CDataManager(CCacheManager* cache = nullptr) : cache_(cache) {}

  CCacheManager* Cache() const { return cache_; }
  int IsReady() const { return ready_; }
  // Ready again counts as a change: the cache changed the list meanwhile.
  void SetReady(int ready) {
    ready_ = ready;
    if (ready != 0) ItemsChanged();
  }
  // The cache changed items in place (transfer states, progress) and said so.
  void ItemsChanged() { ++revision_; }
  // Moves with every SetReady(1) and ItemsChanged.
  unsigned Revision() const { return revision_; }

  // The shown list's length and its index-th item; null outside the list.
  std::size_t GetCount() const;
  CacheItem* GetItem(std::size_t index) const;
  // The first item with exactly this Name / this Id.
  bool Contains(const std::wstring& name) const;
  CacheItem* FindItem(const std::wstring& id) const;
  // Some item matches; all are looked at under one lock of the cache.
  bool AnyItem(const std::function<bool(const CacheItem&)>& match) const;

  std::wstring GetCurrentId() const { return currentId_; }
  std::wstring GetCurrentNamePath() const { return currentNamePath_; }
  std::wstring GetCurrentPath() const { return currentPath_; }
  void SetCurrentNamePath(const std::wstring& text) { currentNamePath_ = text; }
  void SetCurrentPath(const std::wstring& text) { currentPath_ = text; }
  bool IsRoot() const { return currentId_ == kRootId; }

  // The view shows id from now on and the cache is asked for it; -1 without a cache.
  int OpenFolder(const std::wstring& id);
  std::wstring GetThumbnailDir() const;  // empty without a cache

  // kNewFolderName, or "<it> (n)" with the least n from 1 that no folder of the list bears.
  std::wstring MakeNewFolderName() const;
  // The record a download, copy or move takes for the item, in the shown folder.
  ItemOperationRecord MakeOperationRecord(const CacheItem& item) const;

  int NewFolder(const std::wstring& parentId, const tagCreateCatalogParam& request);
  // A file is renamed by its content record, anything else by its folder record under its
  // parent. An empty name, "." and ".." are refused.
  int Rename(const CacheItem& item, const std::wstring& newName, const std::wstring& newPath);
  int Copy(const std::wstring& targetId, const tagCopyContentCatalogParam& request);
  int MoveList(const tagMoveContentCatalogParam& request, const CacheMoveTarget& target,
               const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst);

 private:
  // First item for which match is true, under the cache's lock; null for none.
  template <class Match>
  CacheItem* FindFirst(const Match& match) const;

  CCacheManager* cache_;
  int ready_ = 0;
  unsigned revision_ = 0;
  std::wstring currentId_ = kRootId;
  std::wstring currentNamePath_;
  std::wstring currentPath_;
};
