/*
 * Stores file contents and changes what is recorded about files: versions, names, members, open
 * state and votes. The upload methods differ only in how the body is kept and meet in PutBody,
 * which works from single rows instead of loading the tree. Edits that take a list and depend on
 * their own earlier steps reload the tree for each item, while the others check the whole list
 * against one snapshot first. File changes end in SaveFile and so reach the change log; deleting
 * an old version and voting do not.
 */
#include <algorithm>

#include "families/DiskCodes.h"
#include "families/DiskState.h"

namespace emu::disk {

namespace {

// ".ext" of a name, empty without one (a leading dot starts no suffix).
std::string DottedSuffix(const std::string& name) {
  // "a.tar.gz" gives ".gz", and ".profile" gives nothing because its only dot is at position 0.
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

}  // namespace

int DiskState::FileNamed(const std::string& owner, const std::string& parent, const std::string& name,
                         std::optional<File>* file) {
  std::optional<Folder> folder;
  if (store_.LoadFolder(owner, parent, &folder)) return kStoreFailed;
  // A deleted folder keeps its row, so the flag has to be tested as well as the row's presence.
  if (!folder || folder->deleted) return kFolderMissing;
  return store_.LoadLiveFileNamed(owner, parent, name, file) ? kStoreFailed : 0;
}

int DiskState::PutFile(const std::string& owner, const std::string& parent, const std::string& name,
                       std::string_view bytes, File* stored) {
  return PutBody(owner, parent, name, static_cast<std::int64_t>(bytes.size()),
                 [&](std::string* digest) { return blobs_.Put(bytes, digest); }, stored);
}

int DiskState::PutFile(const std::string& owner, const std::string& parent, const std::string& name,
                       const BodyOnDisk& body, File* stored) {
  // Size and digest are taken from body as given and are not computed again here, so they must
  // already match its bytes.
  return PutBody(owner, parent, name, body.size,
                 [&](std::string* digest) {
                   *digest = body.md5;
                   return blobs_.Adopt(body);
                 },
                 stored);
}

int DiskState::PutAnnounced(const std::string& owner, const std::string& parent, const std::string& name,
                            std::int64_t size, File* stored) {
  // The announced size goes to the space check and the version row, while the blob kept is empty:
  // an announcement of 500 bytes counts as 500 before any of them arrive.
  return PutBody(owner, parent, name, size, [&](std::string* digest) { return blobs_.Put(std::string_view(), digest); },
                 stored);
}

int DiskState::PutBody(const std::string& owner, const std::string& parent, const std::string& name,
                       std::int64_t size, const std::function<int(std::string* digest)>& keep, File* stored) {
  return Atomically([&] {
    std::optional<File> existing;
    // The folder is looked up before the name is judged, so a missing folder is reported ahead of
    // a bad name.
    if (int rc = FileNamed(owner, parent, name, &existing)) return rc;
    if (!ValidName(name)) return kBadFileName;
    bool taken = false;
    // An existing file already owns the name, so only a new one has to be checked against folders.
    if (!existing && store_.HasLiveFolderNamed(owner, parent, name, &taken)) return kStoreFailed;
    if (taken) return kNameTaken;
    // Only the growth is charged: replacing 100 bytes by 160 asks for 60, and replacing them by 40
    // asks for -60, which CheckSpace lets through.
    if (int rc = CheckSpace(owner, size - (existing ? existing->size : 0))) return rc;
    const std::string now = Now();
    *stored = existing ? *existing : File{};
    if (!existing) {
      stored->owner = owner;
      stored->parent = parent;
      stored->name = name;
      stored->created = now;
      // The shared increment below turns this into version 1, while an existing file at version 3
      // goes to 4.
      stored->version = 0;
      if (store_.NextId(false, &stored->id)) return kStoreFailed;
    }
    // The body is kept after all checks, so a refused upload stores no blob, and before the
    // version row, which needs the digest.
    if (keep(&stored->digest)) return kStoreFailed;
    stored->size = size;
    stored->updated = now;
    ++stored->version;
    stored->etag += existing ? 1 : 0;
    if (store_.AddVersion({stored->id, stored->version, size, stored->digest, now})) return kStoreFailed;
    return SaveFile(*stored);
  });
}

int DiskState::UpdateFiles(const std::string& owner, const std::vector<FileUpdate>& updates, bool keepSuffix,
                           std::vector<File>* updated) {
  return Atomically([&] {
    std::optional<DiskTree> tree;
    for (const FileUpdate& update : updates) {
      // Loaded for each update so that earlier renames count: with b renamed to c first, a can
      // then become b, while the reverse order gives kNameTaken.
      if (int rc = Load(owner, &tree)) return rc;
      const File* file = tree->FindFile(update.id);
      if (!file) return kFileMissing;
      const std::string name = keepSuffix ? update.name + DottedSuffix(file->name) : update.name;
      if (!ValidName(name)) return kBadFileName;
      if (tree->NameTaken(file->parent, name, file->id)) return kNameTaken;
      // A copy is changed, since the next load replaces the tree that file points into.
      // Description and tags are replaced outright, so empty values clear them. The list is filled
      // as the loop runs and is meaningful only when the result is 0.
      File& changed = updated->emplace_back(*file);
      changed.name = name;
      changed.description = update.description;
      changed.tags = update.tags;
      changed.updated = Now();
      ++changed.etag;
      if (int rc = SaveFile(changed)) return rc;
    }
    return 0;
  });
}

int DiskState::ManageVersions(const std::string& owner,
                              const std::vector<std::pair<std::string, std::int64_t>>& versions, int opr) {
  if (opr != 1 && opr != 2) return kBadRequest;
  return Atomically([&] {
    std::optional<DiskTree> tree;
    for (const auto& [id, number] : versions) {
      // An earlier item may have given the same file a new current version, and ApplyVersion
      // compares and builds on the current row.
      if (int rc = Load(owner, &tree)) return rc;
      const File* file = tree->FindFile(id);
      if (!file) return kFileMissing;
      if (int rc = ApplyVersion(*file, number, opr)) return rc;
    }
    return 0;
  });
}

int DiskState::ApplyVersion(const File& file, std::int64_t number, int opr) {
  std::vector<Version> stored;
  if (store_.LoadVersions(file.id, &stored)) return kStoreFailed;
  auto it = std::find_if(stored.begin(), stored.end(), [&](const Version& v) { return v.version == number; });
  if (it == stored.end()) return kFileMissing;
  if (opr == 2) {
    // The file's row describes its current version, so that one cannot be removed.
    if (number == file.version) return kBadRequest;
    return store_.DeleteVersion(file.id, number) ? kStoreFailed : 0;
  }
  File restored = file;
  // Restoring adds a version on top and leaves the old one in place: with 3, 2 and 1 stored,
  // restoring 1 makes version 4 with the size and digest of 1. This relies on LoadVersions listing
  // the highest number first.
  restored.version = stored.front().version + 1;
  restored.size = it->size;
  restored.digest = it->digest;
  restored.updated = Now();
  ++restored.etag;
  if (store_.AddVersion({file.id, restored.version, restored.size, restored.digest, restored.updated})) {
    return kStoreFailed;
  }
  return SaveFile(restored);
}

int DiskState::SetMembers(const std::string& owner, const std::string& folderId,
                          const std::vector<std::string>& folders, const std::vector<std::string>& files, int opr) {
  if (opr != 1 && opr != 2) return kBadRequest;
  return Edit(owner, [&](const DiskTree& tree) {
    const Folder* folder = tree.FindFolder(folderId);
    if (!folder) return kFolderMissing;
    if (folder->fixed) return kFixedFolderChanged;
    for (const std::string& id : folders) {
      // Only adding requires the entry to exist; removal accepts any id, so a member whose entry
      // is gone can still be taken out.
      if (opr == 1 && !tree.FindFolder(id)) return kFolderMissing;
    }
    for (const std::string& id : files) {
      if (opr == 1 && !tree.FindFile(id)) return kFileMissing;
    }
    std::vector<Member> members;
    for (const std::string& id : folders) members.push_back({id, 'D'});
    for (const std::string& id : files) members.push_back({id, 'F'});
    for (const Member& m : members) {
      const int rc = opr == 1 ? store_.AddMember(owner, folderId, m) : store_.DeleteMember(owner, folderId, m.item);
      if (rc) return kStoreFailed;
    }
    Folder changed = *folder;
    // Membership has no log entry of its own; saving the folder with a new etag is what shows the
    // change to sync.
    ++changed.etag;
    changed.updated = Now();
    return SaveFolder(changed);
  });
}

int DiskState::SetOpen(const std::string& owner, const std::vector<std::string>& files,
                       const std::vector<std::string>& folders, const std::string& openType,
                       std::vector<File>* changed) {
  return Edit(owner, [&](const DiskTree& tree) {
    for (const std::string& id : files) {
      if (!tree.FindFile(id)) return kFileMissing;
    }
    for (const std::string& id : folders) {
      if (!tree.FindFolder(id)) return kFolderMissing;
    }
    // Any value but "0" opens, and the audit result is set to "1" at once. A folder's open type is
    // not passed down to the files below it.
    const bool open = openType != "0";
    for (const std::string& id : files) {
      File& file = changed->emplace_back(*tree.FindFile(id));
      file.openType = openType;
      file.auditResult = open ? "1" : "";
      ++file.etag;
      if (int rc = SaveFile(file)) return rc;
    }
    for (const std::string& id : folders) {
      Folder folder = *tree.FindFolder(id);
      folder.openType = openType;
      ++folder.etag;
      if (int rc = SaveFolder(folder)) return rc;
    }
    return 0;
  });
}

int DiskState::ClearVirus(const std::string& owner, const std::string& id) {
  return Edit(owner, [&](const DiskTree& tree) {
    const File* file = tree.FindFile(id);
    if (!file) return kFileMissing;
    File cleared = *file;
    // Etag and update time stay as they are, but SaveFile still logs the file.
    cleared.safeState = "0";
    return SaveFile(cleared);
  });
}

int DiskState::SetUpdated(const std::string& owner, const std::string& id, const std::string& when) {
  return Edit(owner, [&](const DiskTree& tree) {
    const File* file = tree.FindFile(id);
    if (!file) return kFileMissing;
    File stamped = *file;
    // The text is stored as given, so its form must be settled beforehand; ValidStamp tests it.
    stamped.updated = when;
    return SaveFile(stamped);
  });
}

int DiskState::Vote(const std::string& account, const std::string& id, int action) {
  if (action < 0 || action > 2) return kBadRequest;
  std::optional<File> file;
  if (store_.LoadFile(id, &file)) return kStoreFailed;
  // The file is found by id across accounts. A missing, a deleted and another account's closed
  // file give the same answer, so a caller cannot tell them apart.
  if (!file || file->deleted || (file->owner != account && file->openType == "0")) return kFileMissing;
  return store_.SetVote(id, account, action) ? kStoreFailed : 0;
}

}  // namespace emu::disk
