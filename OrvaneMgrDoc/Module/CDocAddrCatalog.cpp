/*
 * Turns the cache's path levels and child entries into the id and name pairs the address bar works
 * with, moving the strings out of local lists that are discarded afterwards.
 */
#include "Module/CDocAddrCatalog.h"

#include "Cache/Manager/CCacheManager.h"

std::vector<IAddrCatalog::Pair> CDocAddrCatalog::PathItems(const std::wstring& folderId) {
  std::vector<CachePathPair> path;
  cache_.GetPathItems(folderId, path);
  std::vector<Pair> pairs;
  pairs.reserve(path.size());
  for (CachePathPair& level : path) pairs.emplace_back(std::move(level.Id), std::move(level.Name));
  return pairs;
}

std::vector<IAddrCatalog::Pair> CDocAddrCatalog::ChildFolders(const std::wstring& folderId) {
  std::vector<CacheChildEntry> children;
  // A zero answer gives an empty list, whatever children holds. PathItems has no such test and
  // returns the levels it was given.
  if (cache_.GetChildName(folderId, children) == 0) return {};
  std::vector<Pair> pairs;
  pairs.reserve(children.size());
  for (CacheChildEntry& child : children) pairs.emplace_back(std::move(child.Id), std::move(child.Name));
  return pairs;
}
