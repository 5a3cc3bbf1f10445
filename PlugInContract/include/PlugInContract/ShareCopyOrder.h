#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/WinTypes.h"

// A copy into the own cloud that another window asks of a module's catalogue cache
// (the host's choose-cloud-folder dialog); these records cross the module boundary.

// The item part of a picked tree item: kept with a copy of one chosen item, whose id then
// becomes the copy's new id.
struct SavedItem {
  double size = 0;
  std::wstring id;
  std::wstring name;
  std::wstring updateTime;
  std::wstring parentId;
  std::int16_t kind = 0;  // 0 folder, 1 file
};

struct ShareCopyOrder {
  std::vector<std::wstring> contentIds;
  std::vector<std::wstring> catalogIds;
  std::wstring destinationId;
  plat::HWND resultWindow = nullptr;  // hears WM_CACHE_ERROR_EVENT
  bool keep = false;                  // one chosen item, kept as `item`
  SavedItem item;
};

// The outcome of a queued copy, posted to its result window: lParam is a heap
// CacheErrorEvent the receiver frees (plat::PostOwnedMessage: dropped with a dead window).
inline constexpr plat::UINT WM_CACHE_ERROR_EVENT = 4886;

struct CacheErrorEvent {
  std::int32_t kind = 1;
  std::int32_t errorCode = 0;  // 0 success, else the service's result
  std::wstring text;
};

// The module side that runs such copies on its cache's edit worker. QueueShareCopy runs on
// the user-interface thread, returns at once (1 queued, 0 not) and never waits for the
// network; the owner must outlive the call only.
class IShareCopyOwner {
 public:
  virtual int QueueShareCopy(const ShareCopyOrder& order) = 0;

 protected:
  ~IShareCopyOwner() = default;
};
