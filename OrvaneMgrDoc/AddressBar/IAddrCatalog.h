#pragma once

#include <string>
#include <utility>
#include <vector>

// What the address bar asks of the catalogue cache. Both calls may block the UI thread
// while the cache thread answers (up to 12 s each).
class IAddrCatalog {
 public:
  using Pair = std::pair<std::wstring, std::wstring>;  // (id, name)

  virtual ~IAddrCatalog() = default;
  // The folder's path as (id, name) pairs, root first; empty when the cache cannot place it.
  virtual std::vector<Pair> PathItems(const std::wstring& folderId) = 0;
  // The folder's child folders as (id, name) pairs; empty when it has none.
  virtual std::vector<Pair> ChildFolders(const std::wstring& folderId) = 0;
};
