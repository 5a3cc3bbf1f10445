#pragma once

#include <string>
#include <vector>

// One entry of a cloud folder.
struct CloudEntry {
  bool folder = true;
  std::wstring id;
  std::wstring name;
  std::wstring size;    // a file's size in bytes, decimal; empty for a folder
  std::wstring digest;  // a file's content digest as the service lists it; empty for a folder
};

// The signed-in account's cloud disk by path, over the flat API's catalogue exports: a path is names
// from the root separated by "/" (empty parts are skipped, so "" and "/" are the root).
// Results are the service's codes (0 success); lookups report a name that is not there
// through found. Synchronous, on the calling thread.
class CloudDisk {
 public:
  explicit CloudDisk(std::wstring account) : account_(std::move(account)) {}

  static CloudEntry Root();

  // Every entry of the folder, folders first, in the service's order.
  int List(const std::wstring& folderId, std::vector<CloudEntry>* entries) const;
  // The entry at path; *found false when a name on the way is not there.
  int Resolve(const std::string& path, CloudEntry* entry, bool* found) const;
  // The folder that would hold path, and the last name of path (empty for the root).
  int ResolveParent(const std::string& path, CloudEntry* parent, std::wstring* name, bool* found) const;

  int MakeFolder(const std::wstring& parentId, const std::wstring& name, CloudEntry* made) const;
  int Move(const CloudEntry& entry, const CloudEntry& folder) const;
  int Copy(const CloudEntry& entry, const CloudEntry& folder) const;
  int Remove(const CloudEntry& entry) const;

  const std::wstring& Account() const { return account_; }

 private:
  int Child(const CloudEntry& folder, const std::wstring& name, CloudEntry* child, bool* found) const;

  std::wstring account_;
};

// The names of a path, empty parts left out.
std::vector<std::wstring> PathNames(const std::string& path);
