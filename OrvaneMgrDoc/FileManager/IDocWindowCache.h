#pragma once

#include <string>
#include <vector>

#include "FileManager/DocItemRequests.h"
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
  // Deletes the files and folders (the one-by-one items are not its); 0 queued, -1 not.
  virtual int DeleteItems(const DocDeleteRequest& request) = 0;
  // Deletes the one-by-one items and the rest with them.
  virtual int DeleteList(const DocDeleteRequest& request) = 0;
  // Moves the files and folders (not the one-by-one items).
  virtual int Move(const DocMoveRequest& request) = 0;

  // Navigation.
  // Cancels the share links; the result comes to reply as message with the result code
  // and the heap OutLinkRequest the receiver frees.
  virtual void DeleteOutLinks(const std::vector<std::wstring>& linkIds, plat::HWND reply, plat::UINT message) = 0;

 protected:
  ~IDocWindowCache() = default;
};
