#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Store.h"
#include "families/DiskModel.h"

namespace emu::disk {

// The cloud disk's tables in the emulator's store (family "disk"). Plain reads and writes
// with bound parameters; the rules live in DiskState. Every call returns 0 or an SQLite
// code. Thread-safe through the store; a caller that needs several calls to be atomic runs
// them in Store::Transaction.
class DiskStore {
 public:
  static constexpr char kFamily[] = "disk";

  explicit DiskStore(Store& store) : store_(store) {}
  DiskStore(const DiskStore&) = delete;
  DiskStore& operator=(const DiskStore&) = delete;

  static void AddSchema(Store& store);
  Store& Raw() { return store_; }

  // Whether the account has its disk row.
  int HasAccount(const std::string& owner, bool* held);
  // The account's disk row; *added tells whether it was made now.
  int AddAccount(const std::string& owner, bool* added);
  // The account's quota and the bytes of its live files; both 0 without the account.
  int Space(const std::string& owner, std::int64_t* quota, std::int64_t* used);
  // The account's change counter, advanced by one.
  int NextSeq(const std::string& owner, std::int64_t* seq);
  int CurrentSeq(const std::string& owner, std::int64_t* seq);
  // A fresh 20-digit id: "0002" + 16 digits for folders, "0003" + 16 digits for files.
  int NextId(bool folder, std::string* id);

  int LoadFolders(const std::string& owner, std::vector<Folder>* folders);
  int LoadFiles(const std::string& owner, std::vector<File>* files);
  // The account's files in one folder, deleted ones too, with their tags.
  int LoadFilesIn(const std::string& owner, const std::string& parent, std::vector<File>* files);
  // Any account's file (without its tags); nullopt when there is none.
  int LoadFile(const std::string& id, std::optional<File>* file);
  // The account's folder, deleted or not; nullopt when there is none.
  int LoadFolder(const std::string& owner, const std::string& id, std::optional<Folder>* folder);
  // The live file of that name in parent, with its tags; nullopt when there is none.
  int LoadLiveFileNamed(const std::string& owner, const std::string& parent, const std::string& name,
                        std::optional<File>* file);
  // Whether parent holds a live folder of that name.
  int HasLiveFolderNamed(const std::string& owner, const std::string& parent, const std::string& name, bool* found);
  // The live open files of every account.
  int LoadOpenFiles(std::vector<File>* files);
  int SaveFolder(const Folder& folder);
  int SaveFile(const File& file);  // with its tags
  int AddBrowse(const std::string& file);

  int LoadVersions(const std::string& file, std::vector<Version>* versions);  // newest first
  int AddVersion(const Version& version);
  int DeleteVersion(const std::string& file, std::int64_t version);

  int AddChange(const std::string& owner, const Change& change);
  int LoadChanges(const std::string& owner, std::int64_t after, std::vector<Change>* changes);

  int LoadMembers(const std::string& owner, const std::string& folder, std::vector<Member>* members);
  int AddMember(const std::string& owner, const std::string& folder, const Member& member);
  int DeleteMember(const std::string& owner, const std::string& folder, const std::string& item);

  // action 1 approves, 2 denies, 0 withdraws the account's vote.
  int SetVote(const std::string& file, const std::string& account, int action);
  int CountVotes(const std::string& file, std::int64_t* approvals, std::int64_t* denials);

 private:
  // The files (and their tags) that filter (a condition on disk_file f) selects, in id order.
  int LoadFilesWhere(const std::string& filter, const std::vector<SqlValue>& params, std::vector<File>* files);
  int SaveTags(const File& file);

  Store& store_;
};

}  // namespace emu::disk
