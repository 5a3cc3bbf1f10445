#pragma once

#include <string>

#include "plat/WinTypes.h"

struct CacheItem;

// The sharing dialogs, the photo preview and the media player the file-manager window
// opens. Each dialog runs modally on the GUI thread.
class IDocDialogs {
 public:
  // Item operations.

  // Navigation.

  // Events of the cache, the transfers and the host.

 protected:
  ~IDocDialogs() = default;
};
