/*
 * Copies and moves files and folders within an account, and copies files in from other accounts.
 * Each operation first checks the target, all entries and, for copies, the space against one
 * snapshot, and only then writes. During writing it reloads the tree before each listed entry, so
 * that FreeName sees the names that earlier entries have just taken. Copies get new ids and a new
 * history but share the stored content by digest; moves keep ids and log both the place left and
 * the new one.
 */
#include "families/DiskCodes.h"
#include "families/DiskState.h"

namespace emu::disk {

namespace {

// The bytes of the live files in the folder's subtree.
std::int64_t SubtreeBytes(const DiskTree& tree, const std::string& folderId) {
  std::int64_t bytes = 0;
  for (const std::string& id : tree.Subtree(folderId)) {
    for (const File* file : tree.ChildFiles(id)) bytes += file->size;
  }
  return bytes;
}

}  // namespace

// The target must exist, which both callers check first. The order of tests decides which code is
// given when several apply.
int DiskState::CheckFolderPlacement(const DiskTree& tree, const std::string& id, const std::string& target, bool move) {
  const Folder* folder = tree.FindFolder(id);
  if (!folder) return kFolderMissing;
  if (folder->fixed) return move ? kFixedFolderMoved : kFixedFolderCopied;
  if (move && folder->parent == target) return kMoveInPlace;
  // Moving a folder below itself would cut its subtree off from the root.
  if (tree.IsWithin(target, id)) return move ? kMoveIntoItself : kCopyIntoItself;
  // The folder lands one level below the target and its deepest descendant Height(id) levels
  // further down: target level 2 and height 3 reach level 6, which must not exceed kMaxLevel.
  return tree.Level(target) + 1 + tree.Height(id) > kMaxLevel ? kTooDeep : 0;
}

// Adds to *bytes, so the caller starts it at 0. An entry listed twice, or listed beside a folder
// that holds it, counts twice because it is also copied twice.
int DiskState::CheckCopy(const DiskTree& tree, const std::vector<std::string>& files,
                         const std::vector<std::string>& folders, const std::string& target, std::int64_t* bytes) {
  if (!tree.FindFolder(target)) return kFolderMissing;
  for (const std::string& id : files) {
    const File* file = tree.FindFile(id);
    if (!file) return kFileMissing;
    *bytes += file->size;
  }
  for (const std::string& id : folders) {
    if (int rc = CheckFolderPlacement(tree, id, target, false)) return rc;
    *bytes += SubtreeBytes(tree, id);
  }
  return 0;
}

// Owner is separate from source.owner because the source may belong to another account. Open type,
// audit result and safe state are not taken over, so the copy starts with the defaults of File.
int DiskState::CopyFile(const File& source, const std::string& owner, const std::string& target,
                        const std::string& name, const std::string& realId, std::string* newId) {
  const std::string now = Now();
  File copy;
  copy.owner = owner;
  copy.parent = target;
  copy.name = name;
  copy.size = source.size;
  copy.digest = source.digest;
  copy.description = source.description;
  copy.tags = source.tags;
  copy.created = now;
  copy.updated = now;
  copy.realId = realId;
  if (store_.NextId(false, &copy.id)) return kStoreFailed;
  *newId = copy.id;
  // The history starts at 1 with the source's current content, even if the source has many
  // versions. No bytes are copied, as the digest names the same blob.
  if (store_.AddVersion({copy.id, 1, copy.size, copy.digest, now})) return kStoreFailed;
  return SaveFile(copy);
}

// Walks the snapshot taken before the copy began, so folders made on the way are not visited. The
// copy is saved before its contents, which puts it ahead of them in the change log.
int DiskState::CopyFolder(const DiskTree& tree, const Folder& source, const std::string& target,
                          const std::string& name, std::string* newId) {
  const std::string now = Now();
  Folder copy{{}, source.owner, target, name, source.type, false, false, false, now, now, 1, "0"};
  if (store_.NextId(true, &copy.id)) return kStoreFailed;
  *newId = copy.id;
  if (int rc = SaveFolder(copy)) return rc;
  std::string childId;
  for (const Folder* child : tree.ChildFolders(source.id)) {
    // Children keep their names, since the new folder is empty and nothing can clash. Their new
    // ids are dropped; only the top folder's id is reported.
    if (int rc = CopyFolder(tree, *child, copy.id, child->name, &childId)) return rc;
  }
  for (const File* file : tree.ChildFiles(source.id)) {
    if (int rc = CopyFile(*file, source.owner, copy.id, file->name, {}, &childId)) return rc;
  }
  return 0;
}

int DiskState::Copy(const std::string& owner, const std::vector<std::string>& files,
                    const std::vector<std::string>& folders, const std::string& target,
                    std::vector<std::string>* newIds) {
  return Edit(owner, [&](const DiskTree& tree) {
    std::int64_t bytes = 0;
    if (int rc = CheckCopy(tree, files, folders, target, &bytes)) return rc;
    if (int rc = CheckSpace(owner, bytes)) return rc;
    std::optional<DiskTree> now;
    for (const std::string& id : files) {
      // With two files of one name from different folders, the second must see the first copy to
      // get a free name. The lookup below cannot fail, as CheckCopy found every id and copying
      // removes nothing.
      if (int rc = Load(owner, &now)) return rc;
      const File& file = *now->FindFile(id);
      if (int rc = CopyFile(file, owner, target, now->FreeName(target, file.name), {}, &newIds->emplace_back())) {
        return rc;
      }
    }
    for (const std::string& id : folders) {
      if (int rc = Load(owner, &now)) return rc;
      const Folder& folder = *now->FindFolder(id);
      if (int rc = CopyFolder(*now, folder, target, now->FreeName(target, folder.name), &newIds->emplace_back())) {
        return rc;
      }
    }
    return 0;
  });
}

int DiskState::MoveFile(const DiskTree& tree, const File& source, const std::string& target, Moved* moved) {
  File file = source;
  file.parent = target;
  file.name = tree.FreeName(target, source.name);
  file.updated = Now();
  ++file.etag;
  // Logged under the old parent before SaveFile logs the file under the new one, so a reader of
  // the log sees it leave and then arrive.
  if (int rc = Log(file.owner, 'F', file.id, 'M', source.parent)) return rc;
  moved->files.push_back(file);
  return SaveFile(file);
}

// The folder's new place is logged, and so is everything below it, so that incremental
// sync lists the whole subtree again at its new place.
int DiskState::MoveFolder(const DiskTree& tree, const Folder& source, const std::string& target, Moved* moved) {
  Folder folder = source;
  folder.parent = target;
  folder.name = tree.FreeName(target, source.name);
  folder.updated = Now();
  ++folder.etag;
  if (int rc = Log(folder.owner, 'D', folder.id, 'M', source.parent)) return rc;
  moved->folders.push_back(folder);
  if (int rc = SaveFolder(folder)) return rc;
  for (const std::string& id : tree.Subtree(folder.id)) {
    // SaveFolder has already logged the folder itself. Entries below keep their rows, since their
    // parent ids do not change; they only get log entries.
    if (id != folder.id) {
      if (int rc = Log(folder.owner, 'D', id, 'P', tree.FindFolder(id)->parent)) return rc;
    }
    for (const File* file : tree.ChildFiles(id)) {
      if (int rc = Log(folder.owner, 'F', file->id, 'P', file->parent)) return rc;
    }
  }
  return 0;
}

int DiskState::Move(const std::string& owner, const std::vector<std::string>& files,
                    const std::vector<std::string>& folders, const std::string& target, Moved* moved) {
  return Edit(owner, [&](const DiskTree& tree) {
    if (!tree.FindFolder(target)) return kFolderMissing;
    for (const std::string& id : files) {
      const File* file = tree.FindFile(id);
      if (!file) return kFileMissing;
      if (file->parent == target) return kMoveInPlace;
    }
    for (const std::string& id : folders) {
      if (int rc = CheckFolderPlacement(tree, id, target, true)) return rc;
    }
    std::optional<DiskTree> now;
    for (const std::string& id : files) {
      // A listed file may lie inside a listed folder. It moves out first, and the reload keeps it
      // from being logged again with that folder's subtree.
      if (int rc = Load(owner, &now)) return rc;
      if (int rc = MoveFile(*now, *now->FindFile(id), target, moved)) return rc;
    }
    for (const std::string& id : folders) {
      if (int rc = Load(owner, &now)) return rc;
      if (int rc = MoveFolder(*now, *now->FindFolder(id), target, moved)) return rc;
    }
    return 0;
  });
}

int DiskState::CopyFilesFrom(const std::string& owner, const std::vector<std::string>& files,
                             const std::string& target, bool anyOpen, bool asLinks) {
  return Edit(owner, [&](const DiskTree& tree) {
    if (!tree.FindFolder(target)) return kFolderMissing;
    std::vector<File> sources;
    std::int64_t bytes = 0;
    for (const std::string& id : files) {
      std::optional<File> file;
      // Sources are read by id rather than from the tree, which holds only this account's entries.
      if (store_.LoadFile(id, &file)) return kStoreFailed;
      const bool reachable = file && !file->deleted && (file->owner == owner || (anyOpen && file->openType != "0"));
      if (!reachable) return kFileMissing;
      bytes += file->size;
      sources.push_back(*file);
    }
    // The receiving account is charged the full size, for links as well as for plain copies.
    if (int rc = CheckSpace(owner, bytes)) return rc;
    std::optional<DiskTree> now;
    std::string newId;
    for (const File& source : sources) {
      if (int rc = Load(owner, &now)) return rc;
      // The id recorded is that of the given file, even when that file is itself a link to
      // another.
      const std::string realId = asLinks ? source.id : std::string();
      if (int rc = CopyFile(source, owner, target, now->FreeName(target, source.name), realId, &newId)) return rc;
    }
    return 0;
  });
}

}  // namespace emu::disk
