#pragma once

#include <map>
#include <string>
#include <vector>

#include "families/DiskModel.h"

namespace emu::disk {

// One account's folders and files as loaded from the store, deleted ones included, with
// the questions the rules ask of the tree. A snapshot: edits go to the store and a new
// tree is loaded. Not thread-safe; each request builds its own.
class DiskTree {
 public:
  DiskTree(std::vector<Folder> folders, std::vector<File> files);

  // Live entries only unless said otherwise; null when there is none.
  const Folder* FindFolder(const std::string& id) const;
  const Folder* FindAnyFolder(const std::string& id) const;  // deleted ones too
  const File* FindFile(const std::string& id) const;
  const File* FindAnyFile(const std::string& id) const;

  // Live children, in id order.
  std::vector<const Folder*> ChildFolders(const std::string& id) const;
  std::vector<const File*> ChildFiles(const std::string& id) const;

  // The root is level 0; -1 for an unknown folder.
  int Level(const std::string& folderId) const;
  // The ids from the root down to the folder, joined by "/".
  std::string Path(const std::string& folderId) const;
  // True when folderId is ancestor itself or lies below it.
  bool IsWithin(const std::string& folderId, const std::string& ancestor) const;
  // The folder and every folder below it (deleted ones with includeDeleted), parents first.
  std::vector<std::string> Subtree(const std::string& folderId, bool includeDeleted = false) const;
  // The levels below the folder down to its deepest live descendant (0 without any).
  int Height(const std::string& folderId) const;

  // True when a live folder or file in parent has that name (except the entry `self`).
  bool NameTaken(const std::string& parent, const std::string& name, const std::string& self = {}) const;
  // name, or the first of "stem(1).ext", "stem(2).ext", ... not taken in parent.
  std::string FreeName(const std::string& parent, const std::string& name) const;

  const std::vector<Folder>& Folders() const { return folders_; }
  const std::vector<File>& Files() const { return files_; }

 private:
  // The folder, its parent, ... up to the root; bounded, so a damaged tree cannot loop.
  std::vector<const Folder*> Chain(const std::string& folderId) const;

  std::vector<Folder> folders_;
  std::vector<File> files_;
  std::map<std::string, std::size_t> folderIndex_;
  std::map<std::string, std::size_t> fileIndex_;
  std::multimap<std::string, std::size_t> folderChildren_;  // parent -> folder index
  std::multimap<std::string, std::size_t> fileChildren_;    // parent -> file index
};

}  // namespace emu::disk
