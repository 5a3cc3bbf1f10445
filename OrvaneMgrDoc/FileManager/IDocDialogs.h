#pragma once

#include <string>

#include "plat/WinTypes.h"

struct CacheItem;
struct CacheLinkItem;

// The sharing dialogs, the photo preview and the media player the file-manager window
// opens. Each dialog runs modally on the GUI thread.
class IDocDialogs {
 public:
  // Item operations.

  // Navigation.
  // The share-link dialog over an existing link (its name, id, folder flag, extraction
  // code and address), owned by owner.
  virtual void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) = 0;

  // Events of the cache, the transfers and the host.

 protected:
  ~IDocDialogs() = default;
};
