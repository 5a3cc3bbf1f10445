#pragma once

#include <string>

#include "FileManager/IDocWindowCache.h"

class CCacheManager;

// The file-manager window's requests to the catalogue cache. The cache outlives the
// object. GUI thread only.
class CDocWindowCache final : public IDocWindowCache {
 public:
  explicit CDocWindowCache(CCacheManager& cache) : cache_(cache) {}

  void RefreshCurrent() override;
  void EnterFolder(const std::wstring& id) override;

  // Item operations.
  int DeleteItems(const DocDeleteRequest& request) override;
  int DeleteList(const DocDeleteRequest& request) override;
  int Move(const DocMoveRequest& request) override;

  // Navigation.
  void DeleteOutLinks(const std::vector<std::wstring>& linkIds, plat::HWND reply, plat::UINT message) override;

 private:
  CCacheManager& cache_;
};
