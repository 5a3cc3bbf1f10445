#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

// The catalogue cache as the file-manager window asks it for work; results come back to the
// window (or the view) as messages. GUI thread only.
class IDocWindowCache {
 public:
  // Lists the shown folder again.
  virtual void RefreshCurrent() = 0;
  // Enters the folder id (a transfer made or changed it).
  virtual void EnterFolder(const std::wstring& id) = 0;

  // Item operations.

  // Navigation.
  // Cancels the share links; the result comes to reply as message with the result code
  // and the heap OutLinkRequest the receiver frees.
  virtual void DeleteOutLinks(const std::vector<std::wstring>& linkIds, plat::HWND reply, plat::UINT message) = 0;

 protected:
  ~IDocWindowCache() = default;
};
