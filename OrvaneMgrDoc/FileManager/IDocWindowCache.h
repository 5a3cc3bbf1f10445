#pragma once

#include <string>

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

 protected:
  ~IDocWindowCache() = default;
};
