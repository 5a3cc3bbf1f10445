#pragma once

#include "AddressBar/IAddrCatalog.h"

class CCacheManager;

// The address bar's folder paths and child folders, asked of the catalogue cache (each
// call waits for the cache thread up to 12 s). GUI thread; the cache outlives it.
class CDocAddrCatalog final : public IAddrCatalog {
 public:
  explicit CDocAddrCatalog(CCacheManager& cache) : cache_(cache) {}

  std::vector<Pair> PathItems(const std::wstring& folderId) override;
  std::vector<Pair> ChildFolders(const std::wstring& folderId) override;

 private:
  CCacheManager& cache_;
};
