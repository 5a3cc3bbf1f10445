/*
 * Keeps the folder tree as links from child to parent only. A path is therefore found by walking
 * upwards, while finding children means scanning the whole map. Links are not checked when they
 * are remembered, so both walks guard themselves against circles.
 */
#include "AddressBar/AddrFolderMap.h"

#include <algorithm>
#include <set>

void AddrFolderMap::Remember(const std::wstring& id, const std::wstring& parentId, const std::wstring& name) {
  folders_[id] = Record{parentId, name};
}

std::optional<std::vector<AddrFolderMap::Segment>> AddrFolderMap::PathTo(const std::wstring& id,
                                                                          const std::wstring& rootId,
                                                                          const std::wstring& rootName) const {
  std::vector<Segment> path;
  std::set<std::wstring> visited;
  // When id is rootId the loop does not run and the path is the root alone, even if the root was
  // never remembered.
  for (std::wstring at = id; at != rootId;) {
    const auto found = folders_.find(at);
    if (found == folders_.end() || !visited.insert(at).second) return std::nullopt;
    path.emplace_back(at, found->second.name);
    at = found->second.parentId;
  }
  path.emplace_back(rootId, rootName);
  std::reverse(path.begin(), path.end());
  return path;
}

void AddrFolderMap::CollectSubFolders(const std::wstring& id, std::vector<std::wstring>& out) const {
  std::set<std::wstring> seen{id};
  std::set<std::wstring> level{id};
  while (!level.empty()) {
    std::set<std::wstring> next;
    for (const auto& [childId, record] : folders_) {
      // The order of the two tests matters: a folder may be marked as seen only once its parent is
      // in the level, or deeper folders would be lost. With A over B over C, the passes from A
      // find B, then C, then nothing.
      if (level.count(record.parentId) == 0 || !seen.insert(childId).second) continue;
      next.insert(childId);
      out.push_back(childId);
    }
    level = std::move(next);
  }
}

void AddrFolderMap::Rename(const std::wstring& newId, const std::wstring& oldId) {
  if (newId == oldId) return;
  const auto found = folders_.find(oldId);
  if (found != folders_.end()) {
    // The record is moved out first because erasing destroys it. A record already stored under
    // newId is overwritten.
    Record moved = std::move(found->second);
    folders_.erase(found);
    folders_[newId] = std::move(moved);
  }
  // Runs even when oldId has no record, since children can be learnt before their parent.
  for (auto& [childId, record] : folders_) {
    if (record.parentId == oldId) record.parentId = newId;
  }
}
