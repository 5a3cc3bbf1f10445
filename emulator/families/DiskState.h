#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Store.h"
#include "families/DiskBlobs.h"
#include "families/DiskModel.h"
#include "families/DiskStore.h"
#include "families/DiskTree.h"
#include "families/SyncSnapshot.h"

namespace emu::disk {

// What a new folder does when its parent holds that name already.
enum class NameClash {
  Refuse,     // kNameTaken
  Fail,       // kFolderNameTaken
  UseExisting,
  Rename,     // "name(1)", "name(2)", ...
};

struct FileUpdate {
  std::string id;
  std::string name;
  std::string description;
  std::vector<std::string> tags;
};

struct Moved {
  std::vector<Folder> folders;
  std::vector<File> files;
};

// The rules of the emulated cloud disk over its store and blob folder. Every edit runs in
// one store transaction (all or nothing), checks its arguments against a fresh snapshot of
// the account's tree and appends what it changed to the account's change log. Results are
// 0, a code of DiskCodes.h, or kStoreFailed. Thread-safe through the store; holds no lock
// of its own but the sync snapshots' leaf lock.
class DiskState {
 public:
  DiskState(Store& store, std::string blobDir) : store_(store), blobs_(std::move(blobDir)) {}
  DiskState(const DiskState&) = delete;
  DiskState& operator=(const DiskState&) = delete;

  static void AddSchema(Store& store) { DiskStore::AddSchema(store); }

  DiskStore& Rows() { return store_; }
  DiskBlobs& Blobs() { return blobs_; }

  // Makes the account's disk with its fixed folders on first use; seed (when set) then
  // fills it in the same transaction.
  int Ensure(const std::string& owner, const std::function<int(DiskState&, const std::string&)>& seed = {});
  // A snapshot of the account's tree.
  int Load(const std::string& owner, std::optional<DiskTree>* tree);
  // A snapshot of the account's folders with the files of one folder only (none when
  // filesOf is empty): enough for the questions about folders and the names in that
  // folder, without reading every file of the account.
  int LoadPlace(const std::string& owner, const std::string& filesOf, std::optional<DiskTree>* tree);
  // The tree with the whole change log, read together; shared with every other reader until
  // the store changes, so the pages of one sync read the account once.
  int LoadSyncSnapshot(const std::string& owner, std::shared_ptr<const SyncSnapshot>* snapshot);
  // Runs body in one transaction with the edits it makes: all of them or none.
  int Atomically(const std::function<int()>& body);

  int CreateFolder(const std::string& owner, const std::string& parent, const std::string& name,
                   const std::string& type, NameClash clash, Folder* created);
  int RenameFolder(const std::string& owner, const std::string& id, const std::string& name,
                   const std::string& type, Folder* renamed);
  int Delete(const std::string& owner, const std::vector<std::string>& folders, const std::vector<std::string>& files);
  // New ids: the files' in order, then the folders'.
  int Copy(const std::string& owner, const std::vector<std::string>& files, const std::vector<std::string>& folders,
           const std::string& target, std::vector<std::string>* newIds);
  int Move(const std::string& owner, const std::vector<std::string>& files, const std::vector<std::string>& folders,
           const std::string& target, Moved* moved);

  // The live file of that name in the account's live folder parent (nullopt when there is
  // none); kFolderMissing without that folder. Reads the two entries, not the tree.
  int FileNamed(const std::string& owner, const std::string& parent, const std::string& name,
                std::optional<File>* file);
  // A new file, or a new version of the live file of that name in parent.
  int PutFile(const std::string& owner, const std::string& parent, const std::string& name, std::string_view bytes,
              File* stored);
  // The same with a body in a file, which the blobs take over by a link (DiskBlobs::Adopt).
  int PutFile(const std::string& owner, const std::string& parent, const std::string& name, const BodyOnDisk& body,
              File* stored);
  // A new file announced for upload before its bytes arrive: listed at its announced size
  // with the digest of no content, the bytes the cloud holds of it.
  int PutAnnounced(const std::string& owner, const std::string& parent, const std::string& name, std::int64_t size,
                   File* stored);
  // keepSuffix: the name given is a stem, and the file's suffix is put back after it.
  int UpdateFiles(const std::string& owner, const std::vector<FileUpdate>& updates, bool keepSuffix,
                  std::vector<File>* updated);
  // opr 1 makes each listed version the current one (as a new version), 2 deletes it.
  int ManageVersions(const std::string& owner, const std::vector<std::pair<std::string, std::int64_t>>& versions,
                     int opr);
  // New files in target with the bodies of the given files: the account's own or, when
  // anyOpen, any account's open files. asLinks records each source as the real content.
  int CopyFilesFrom(const std::string& owner, const std::vector<std::string>& files, const std::string& target,
                    bool anyOpen, bool asLinks);
  // opr 1 adds members to a virtual folder, 2 removes them.
  int SetMembers(const std::string& owner, const std::string& folder, const std::vector<std::string>& folders,
                 const std::vector<std::string>& files, int opr);
  // openType "0" closes; *files receives the files changed.
  int SetOpen(const std::string& owner, const std::vector<std::string>& files, const std::vector<std::string>& folders,
              const std::string& openType, std::vector<File>* changed);
  int ClearVirus(const std::string& owner, const std::string& file);
  // Gives the file that update time (yyyyMMddHHmmss, UTC).
  int SetUpdated(const std::string& owner, const std::string& file, const std::string& when);
  // action 1 approve, 2 deny, 0 withdraw; the file must be the account's own or open.
  int Vote(const std::string& account, const std::string& file, int action);

  // yyyyMMddHHmmss in UTC.
  static std::string Now();
  // Whether text has the form of Now()'s answers.
  static bool ValidStamp(const std::string& text);
  static bool ValidName(const std::string& name);

 private:
  using Body = std::function<int(const DiskTree& tree)>;
  int Edit(const std::string& owner, const Body& body);
  int Log(const std::string& owner, char kind, const std::string& item, char op, const std::string& parent);
  int SaveFolder(const Folder& folder);
  int SaveFile(const File& file);
  // PutFile with keep storing the body and naming its digest.
  int PutBody(const std::string& owner, const std::string& parent, const std::string& name, std::int64_t size,
              const std::function<int(std::string* digest)>& keep, File* stored);
  int MakeFixedFolders(const std::string& owner);
  int DeleteFolder(const DiskTree& tree, const std::string& owner, const std::string& id);
  int DeleteFile(const File& file);
  int CopyFolder(const DiskTree& tree, const Folder& source, const std::string& target, const std::string& name,
                 std::string* newId);
  int CopyFile(const File& source, const std::string& owner, const std::string& target, const std::string& name,
               const std::string& realId, std::string* newId);
  int MoveFolder(const DiskTree& tree, const Folder& folder, const std::string& target, Moved* moved);
  int MoveFile(const DiskTree& tree, const File& file, const std::string& target, Moved* moved);
  // opr 1: the version becomes current as a new one; 2: it is deleted (never the current).
  int ApplyVersion(const File& file, std::int64_t number, int opr);
  int CheckSpace(const std::string& owner, std::int64_t adding);
  // What a copy of the entries into target would add; a code when it may not be made.
  int CheckCopy(const DiskTree& tree, const std::vector<std::string>& files, const std::vector<std::string>& folders,
                const std::string& target, std::int64_t* bytes);
  int CheckFolderPlacement(const DiskTree& tree, const std::string& id, const std::string& target, bool move);

  DiskStore store_;
  DiskBlobs blobs_;
  SyncSnapshots snapshots_;
};

}  // namespace emu::disk
