#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The folders the window has learnt, by id: each with its parent's id and its name.
class AddrFolderMap {
 public:
  using Segment = std::pair<std::wstring, std::wstring>;  // (id, name)

  // A new record replaces an older one of the same id.
  void Remember(const std::wstring& id, const std::wstring& parentId, const std::wstring& name);

  // The path from rootId down to id, root first, the root named rootName. Nothing when a
  // folder on the way is unknown or the parents lead round in a circle.
  std::optional<std::vector<Segment>> PathTo(const std::wstring& id, const std::wstring& rootId,
                                             const std::wstring& rootName) const;

  // Appends the ids of every descendant of id, level by level; neither id nor a folder
  // already appended is appended (again), so circles end.
  void CollectSubFolders(const std::wstring& id, std::vector<std::wstring>& out) const;

  // The record of oldId moves to newId, and children of oldId get newId as parent.
  void Rename(const std::wstring& newId, const std::wstring& oldId);

  std::size_t Size() const { return folders_.size(); }

 private:
  struct Record {
    std::wstring parentId;
    std::wstring name;
  };
  std::map<std::wstring, Record> folders_;
};
