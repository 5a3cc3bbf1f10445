#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheFolder.h"

// A request slot through which another thread hands one question to the cache thread.
//
// flag: 1 while the cache thread owns the inputs and outputs (set by the requester with
// release ordering after it wrote the inputs; cleared by the cache thread with release
// ordering after it wrote the outputs). claimed: 1 while one requester fills the slot,
// raises the flag and waits for it; a second requester waits for the claim first, so two
// requesters never write the same slot at once. A requester that timed out gives the claim
// back while the flag may still be 1 (an abandoned request): the next requester waits for
// the cache thread to serve it before it writes its own inputs.
struct CacheRequestSlot {
  std::atomic<std::int32_t> flag{0};
  std::atomic<std::int32_t> claimed{0};
};

// A child folder of GetChildName; the third string stays empty.
struct CacheChildEntry {
  std::wstring Id;
  std::wstring Name;
  std::wstring Extra;
};

// One level of GetPathItems: the folder's id and name.
struct CachePathPair {
  std::wstring Id;
  std::wstring Name;
};

// An item named by a request that must outlive its caller: its id and kind only.
struct CacheItemRef {
  std::wstring Id;
  short IsFile = 0;
};

struct ChildNameSlot : CacheRequestSlot {
  std::wstring folderId;
  std::vector<CacheChildEntry> children;
  std::int32_t result = 0;
};

struct ParentIdSlot : CacheRequestSlot {
  std::wstring itemId;
  std::wstring parentId;
};

struct NamePathSlot : CacheRequestSlot {
  std::wstring itemId;
  std::wstring path;
};

struct SetItemsSlot : CacheRequestSlot {
  std::vector<CacheItemRef> items;
  std::int32_t shared = 0;
  short shareType = 0;
};

struct FullPathSlot : CacheRequestSlot {
  std::wstring folderId;
  std::vector<CachePathPair> pairs;
};

struct FolderChangedSlot : CacheRequestSlot {
  std::wstring folderId;
  std::int32_t children = 0;  // 1: a change of a folder the view shows re-lists it too
};

struct QueryItemSlot : CacheRequestSlot {
  std::wstring folderId;
  std::unique_ptr<CacheFolder> row;  // handed to the caller; a timed-out caller's is freed by the next serve
};

struct BigThumbSlot : CacheRequestSlot {
  std::vector<std::wstring> fileIds;
};
