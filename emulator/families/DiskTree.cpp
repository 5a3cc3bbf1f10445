/*
 * Indexes one loaded set of folders and files and answers lookups, listings, paths and name
 * clashes from it. The constructor maps ids and parent ids to vector positions; lookups and child
 * listings read those maps, Chain climbs the parent links for Level, Path and IsWithin, and
 * Subtree walks down them for Height. Deleted entries stay indexed, so skipping them is left to
 * the individual queries.
 */
#include "families/DiskTree.h"

#include <algorithm>

namespace emu::disk {

DiskTree::DiskTree(std::vector<Folder> folders, std::vector<File> files)
    : folders_(std::move(folders)), files_(std::move(files)) {
  // The maps hold positions in the vectors, so neither vector may be reordered or shrunk
  // afterwards.
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    folderIndex_[folders_[i].id] = i;
    folderChildren_.emplace(folders_[i].parent, i);
  }
  for (std::size_t i = 0; i < files_.size(); ++i) {
    fileIndex_[files_[i].id] = i;
    fileChildren_.emplace(files_[i].parent, i);
  }
}

const Folder* DiskTree::FindAnyFolder(const std::string& id) const {
  auto it = folderIndex_.find(id);
  return it == folderIndex_.end() ? nullptr : &folders_[it->second];
}

const Folder* DiskTree::FindFolder(const std::string& id) const {
  const Folder* folder = FindAnyFolder(id);
  return folder && !folder->deleted ? folder : nullptr;
}

const File* DiskTree::FindAnyFile(const std::string& id) const {
  auto it = fileIndex_.find(id);
  return it == fileIndex_.end() ? nullptr : &files_[it->second];
}

const File* DiskTree::FindFile(const std::string& id) const {
  const File* file = FindAnyFile(id);
  return file && !file->deleted ? file : nullptr;
}

std::vector<const Folder*> DiskTree::ChildFolders(const std::string& id) const {
  std::vector<const Folder*> children;
  auto [first, last] = folderChildren_.equal_range(id);
  for (auto it = first; it != last; ++it) {
    if (!folders_[it->second].deleted) children.push_back(&folders_[it->second]);
  }
  // equal_range yields load order, so this sort is what gives the id order. Ids compare as text:
  // "10" comes before "9".
  std::sort(children.begin(), children.end(), [](const Folder* a, const Folder* b) { return a->id < b->id; });
  return children;
}

std::vector<const File*> DiskTree::ChildFiles(const std::string& id) const {
  std::vector<const File*> children;
  auto [first, last] = fileChildren_.equal_range(id);
  for (auto it = first; it != last; ++it) {
    if (!files_[it->second].deleted) children.push_back(&files_[it->second]);
  }
  std::sort(children.begin(), children.end(), [](const File* a, const File* b) { return a->id < b->id; });
  return children;
}

std::vector<const Folder*> DiskTree::Chain(const std::string& folderId) const {
  std::vector<const Folder*> chain;
  // Deleted folders are climbed through too, so a deleted folder still has a level and a path. The
  // climb ends at the first parent id that names no folder.
  for (const Folder* f = FindAnyFolder(folderId); f && chain.size() <= folders_.size(); f = FindAnyFolder(f->parent)) {
    chain.push_back(f);
  }
  return chain;
}

// A chain of three folders gives level 2; the empty chain of an unknown id gives -1.
int DiskTree::Level(const std::string& folderId) const { return static_cast<int>(Chain(folderId).size()) - 1; }

std::string DiskTree::Path(const std::string& folderId) const {
  std::string path;
  for (const Folder* f : Chain(folderId)) path = path.empty() ? f->id : f->id + "/" + path;
  return path;
}

bool DiskTree::IsWithin(const std::string& folderId, const std::string& ancestor) const {
  for (const Folder* f : Chain(folderId)) {
    if (f->id == ancestor) return true;
  }
  return false;
}

std::vector<std::string> DiskTree::Subtree(const std::string& folderId, bool includeDeleted) const {
  std::vector<std::string> ids{folderId};
  // The loop goes by index because push_back extends ids while it runs and may move its storage,
  // which would invalidate iterators.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto [first, last] = folderChildren_.equal_range(ids[i]);
    for (auto it = first; it != last; ++it) {
      if (includeDeleted || !folders_[it->second].deleted) ids.push_back(folders_[it->second].id);
    }
  }
  return ids;
}

int DiskTree::Height(const std::string& folderId) const {
  const int base = Level(folderId);
  int deepest = base;
  // With the folder at level 2 and its deepest live descendant at level 5, the result is 3.
  for (const std::string& id : Subtree(folderId)) deepest = std::max(deepest, Level(id));
  return deepest - base;
}

bool DiskTree::NameTaken(const std::string& parent, const std::string& name, const std::string& self) const {
  for (const Folder* f : ChildFolders(parent)) {
    if (f->name == name && f->id != self) return true;
  }
  for (const File* f : ChildFiles(parent)) {
    if (f->name == name && f->id != self) return true;
  }
  return false;
}

std::string DiskTree::FreeName(const std::string& parent, const std::string& name) const {
  if (!NameTaken(parent, name)) return name;
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 starts no suffix: ".profile" becomes ".profile(1)", while "a.b.txt" splits
  // at its last dot and becomes "a.b(1).txt".
  const bool hasSuffix = dot != std::string::npos && dot > 0;
  const std::string stem = hasSuffix ? name.substr(0, dot) : name;
  const std::string suffix = hasSuffix ? name.substr(dot) : std::string();
  for (int n = 1;; ++n) {
    std::string candidate = stem + "(" + std::to_string(n) + ")" + suffix;
    if (!NameTaken(parent, candidate)) return candidate;
  }
}

}  // namespace emu::disk
