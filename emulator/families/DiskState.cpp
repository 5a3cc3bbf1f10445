/*
 * Runs edits of an account's folder tree as store transactions and keeps the change log that sync
 * reads. An edit enters through Atomically, or through Edit when it needs the whole tree, checks
 * its arguments against the loaded snapshot, then writes through the save and delete helpers,
 * which append a log entry for what they write. Those writes do not alter the snapshot, so code
 * that must see its own changes loads again. A per-thread depth counter lets one edit call another
 * within the same transaction. Ensure must have made the account's fixed folders before anything
 * can be created in them.
 */
#include "families/DiskState.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "families/DiskCodes.h"

namespace emu::disk {

namespace {

// Edits of one thread inside a transaction of that thread run in it (the demo tree is
// made inside the transaction that makes the account's disk).
thread_local int t_editDepth = 0;

struct FixedFolder {
  const char* id;
  const char* parent;
  const char* name;
  bool hidden;
};

// Every account gets these same ids; its rows are told apart by owner. The root comes first, so
// its log entry precedes those of the folders under it.
constexpr FixedFolder kFixedFolders[] = {
    {kRootId, kRootParent, "我的文件夹", false},
    {kPhonePictures, kRootId, "手机图片", false},
    {kPhoneVideos, kRootId, "手机视频", false},
    {kPhoneFiles, kRootId, "手机文件", false},
    {kRecycleBin, kRootId, "回收站", false},
    {kFormalFolder, kRootId, "正式目录", true},
    {kDraftFolder, kRootId, "草稿目录", true},
    {kPublicFolder, kRootId, "全网公开", true},
};

int Saved(int rc) { return rc == 0 ? 0 : kStoreFailed; }

}  // namespace

std::string DiskState::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
  return text;
}

// Tests the form only: fourteen digits, whatever month or hour they spell. The unsigned char
// matters, since isdigit is undefined for negative values.
bool DiskState::ValidStamp(const std::string& text) {
  return text.size() == 14 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The limit counts bytes, not characters: a Chinese character takes three in UTF-8, so 85 of them
// fill the 255. Reading bytes as unsigned keeps those of 0x80 and above from failing the control
// character test.
bool DiskState::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

int DiskState::Load(const std::string& owner, std::optional<DiskTree>* tree) {
  std::vector<Folder> folders;
  std::vector<File> files;
  if (store_.LoadFolders(owner, &folders) || store_.LoadFiles(owner, &files)) return kStoreFailed;
  tree->emplace(std::move(folders), std::move(files));
  return 0;
}

int DiskState::LoadPlace(const std::string& owner, const std::string& filesOf, std::optional<DiskTree>* tree) {
  std::vector<Folder> folders;
  std::vector<File> files;
  if (store_.LoadFolders(owner, &folders)) return kStoreFailed;
  if (!filesOf.empty() && store_.LoadFilesIn(owner, filesOf, &files)) return kStoreFailed;
  tree->emplace(std::move(folders), std::move(files));
  return 0;
}

// A snapshot is cached under the store generation it was read at, so a hit needs the same
// generation now.
int DiskState::LoadSyncSnapshot(const std::string& owner, std::shared_ptr<const SyncSnapshot>* snapshot) {
  if ((*snapshot = snapshots_.Find(owner, store_.Raw().Generation()))) return 0;
  std::uint64_t generation = 0;
  const int rc = Atomically([&] {
    // Read again inside the transaction, because the store may have changed since the lookup
    // above; the number kept must belong to the rows read here.
    generation = store_.Raw().Generation();
    std::optional<DiskTree> tree;
    std::vector<Change> changes;
    std::int64_t seq = 0;
    if (int loaded = Load(owner, &tree)) return loaded;
    if (store_.LoadChanges(owner, 0, &changes) || store_.CurrentSeq(owner, &seq)) return kStoreFailed;
    *snapshot = std::make_shared<const SyncSnapshot>(std::move(*tree), std::move(changes), seq);
    return 0;
  });
  if (rc == 0) snapshots_.Keep(owner, generation, *snapshot);
  return rc;
}

// An inner call opens no transaction of its own, so its failure undoes nothing by itself: the
// outer body must return the code for the whole edit to be dropped.
int DiskState::Atomically(const std::function<int()>& body) {
  auto run = [&] {
    ++t_editDepth;
    const int rc = body();
    --t_editDepth;
    return rc;
  };
  if (t_editDepth > 0) return run();
  int code = 0;
  const int rc = store_.Raw().Transaction([&] { return code = run(); });
  // The body's own code wins over the store's. A body that returned 0 can still end in
  // kStoreFailed when the transaction itself fails.
  return code != 0 ? code : (rc != 0 ? kStoreFailed : 0);
}

int DiskState::Edit(const std::string& owner, const Body& body) {
  return Atomically([&] {
    std::optional<DiskTree> tree;
    if (int rc = Load(owner, &tree)) return rc;
    return body(*tree);
  });
}

// Takes the account's next sequence number for the entry. Kind is 'D' for a folder and 'F' for a
// file; op is 'P' for saved, 'X' for deleted and 'M' for moved away, where parent is the old one.
int DiskState::Log(const std::string& owner, char kind, const std::string& item, char op, const std::string& parent) {
  std::int64_t seq = 0;
  if (store_.NextSeq(owner, &seq)) return kStoreFailed;
  return Saved(store_.AddChange(owner, {seq, kind, item, op, parent}));
}

// Row and log entry are two writes, so callers run this inside Atomically; otherwise a failure
// between them would leave a change that sync never lists.
int DiskState::SaveFolder(const Folder& folder) {
  if (store_.SaveFolder(folder)) return kStoreFailed;
  return Log(folder.owner, 'D', folder.id, 'P', folder.parent);
}

int DiskState::SaveFile(const File& file) {
  if (store_.SaveFile(file)) return kStoreFailed;
  return Log(file.owner, 'F', file.id, 'P', file.parent);
}

int DiskState::MakeFixedFolders(const std::string& owner) {
  const std::string now = Now();
  for (const FixedFolder& fixed : kFixedFolders) {
    Folder folder{fixed.id, owner, fixed.parent, fixed.name, "0", true, fixed.hidden, false, now, now, 1, "0"};
    if (int rc = SaveFolder(folder)) return rc;
  }
  return 0;
}

// A disk made already (the common case: every request asks) is seen without a write
// transaction; the transaction checks again before it makes one.
int DiskState::Ensure(const std::string& owner, const std::function<int(DiskState&, const std::string&)>& seed) {
  bool held = false;
  if (store_.HasAccount(owner, &held)) return kStoreFailed;
  if (held) return 0;
  return Atomically([&] {
    bool added = false;
    // Another request may have made the disk since the check above. Then added stays false and the
    // folders and seed are not made twice.
    if (store_.AddAccount(owner, &added)) return kStoreFailed;
    if (!added) return 0;
    if (int rc = MakeFixedFolders(owner)) return rc;
    return seed ? seed(*this, owner) : 0;
  });
}

int DiskState::CreateFolder(const std::string& owner, const std::string& parent, const std::string& name,
                            const std::string& type, NameClash clash, Folder* created) {
  return Atomically([&] {
    std::optional<DiskTree> place;
    // Names in the parent can be held by files too, so that one folder's files are loaded along
    // with the folders.
    if (int rc = LoadPlace(owner, parent, &place)) return rc;
    const DiskTree& tree = *place;
    if (!tree.FindFolder(parent)) return kParentMissing;
    if (!ValidName(name)) return kBadFolderName;
    if (tree.Level(parent) + 1 > kMaxLevel) return kTooDeep;
    // Only a folder of exactly this name is handed back, unchanged and with its own type. If
    // something else holds the name, UseExisting ends in kNameTaken below, as Refuse does.
    if (clash == NameClash::UseExisting) {
      for (const Folder* f : tree.ChildFolders(parent)) {
        if (f->name == name) {
          *created = *f;
          return 0;
        }
      }
    }
    const bool taken = tree.NameTaken(parent, name);
    if (taken && clash == NameClash::Fail) return kFolderNameTaken;
    if (taken && clash != NameClash::Rename) return kNameTaken;
    // Past the two checks the name is either free or to be renamed, so FreeName serves both cases.
    const std::string now = Now();
    *created = Folder{{}, owner, parent, tree.FreeName(parent, name), type.empty() ? "0" : type, false, false, false,
                      now, now, 1, "0"};
    if (store_.NextId(true, &created->id)) return kStoreFailed;
    return SaveFolder(*created);
  });
}

int DiskState::RenameFolder(const std::string& owner, const std::string& id, const std::string& name,
                            const std::string& type, Folder* renamed) {
  return Edit(owner, [&](const DiskTree& tree) {
    const Folder* folder = tree.FindFolder(id);
    if (!folder) return kFolderMissing;
    if (folder->fixed) return kFixedFolderChanged;
    if (!ValidName(name)) return kBadFolderName;
    // The folder's own id goes along so that keeping its present name is no clash.
    if (tree.NameTaken(folder->parent, name, id)) return kNameTaken;
    *renamed = *folder;
    renamed->name = name;
    if (!type.empty()) renamed->type = type;
    renamed->updated = Now();
    ++renamed->etag;
    return SaveFolder(*renamed);
  });
}

int DiskState::Delete(const std::string& owner, const std::vector<std::string>& folders,
                      const std::vector<std::string>& files) {
  return Edit(owner, [&](const DiskTree& tree) {
    // All ids are checked before the first write, so the deleting loops can dereference what they
    // look up.
    for (const std::string& id : folders) {
      const Folder* folder = tree.FindFolder(id);
      if (!folder) return kFolderMissing;
      if (folder->fixed) return kFixedFolderDeleted;
    }
    for (const std::string& id : files) {
      if (!tree.FindFile(id)) return kFileMissing;
    }
    for (const std::string& id : folders) {
      if (int rc = DeleteFolder(tree, owner, id)) return rc;
    }
    for (const std::string& id : files) {
      // The snapshot still holds files that a folder deletion above has just marked, so this
      // lookup finds them. Such a file is written twice from the same state: etag 5 becomes 6 both
      // times, with two log entries.
      if (int rc = DeleteFile(*tree.FindFile(id))) return rc;
    }
    return 0;
  });
}

// The folder and everything below it, each entry logged as deleted from its parent.
int DiskState::DeleteFolder(const DiskTree& tree, const std::string& owner, const std::string& id) {
  for (const std::string& folderId : tree.Subtree(id)) {
    for (const File* file : tree.ChildFiles(folderId)) {
      if (int rc = DeleteFile(*file)) return rc;
    }
    Folder folder = *tree.FindFolder(folderId);
    // The row stays, flagged as deleted. SaveFolder is not used because it would log the folder as
    // 'P' rather than 'X'.
    folder.deleted = true;
    ++folder.etag;
    if (store_.SaveFolder(folder)) return kStoreFailed;
    if (int rc = Log(owner, 'D', folder.id, 'X', folder.parent)) return rc;
  }
  return 0;
}

int DiskState::DeleteFile(const File& source) {
  File file = source;
  file.deleted = true;
  ++file.etag;
  if (store_.SaveFile(file)) return kStoreFailed;
  return Log(file.owner, 'F', file.id, 'X', file.parent);
}

// Filling the quota exactly is allowed: with 90 of 100 used, adding 10 passes and 11 gives
// kDiskFull. An edit that adds nothing or shrinks passes even when the account is already over its
// quota.
int DiskState::CheckSpace(const std::string& owner, std::int64_t adding) {
  std::int64_t quota = 0;
  std::int64_t used = 0;
  if (store_.Space(owner, &quota, &used)) return kStoreFailed;
  return adding > 0 && used + adding > quota ? kDiskFull : 0;
}

}  // namespace emu::disk
