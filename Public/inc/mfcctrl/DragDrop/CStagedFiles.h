#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The staged files that stand for cloud items outside the client: an empty hidden file
// ".OrvaneMgr_basefile_<key>.dat" in the staging folder, put on the clipboard or into a
// drag. When a file manager copies it into a folder, the copy names the key, and the key
// names the items to download there.
//
// Threads: any; the object holds no state but the folder and the key counter.
class CStagedFiles {
 public:
  static constexpr const wchar_t* kStem = L"OrvaneMgr_basefile_";
  static constexpr const wchar_t* kExtension = L".dat";

  // Counter of the keys: a fresh value per call that only grows (the default reads the
  // monotonic clock in nanoseconds).
  using Counter = std::function<std::int64_t()>;

  // folder: the staging folder (UTF-8; created when a file is staged).
  explicit CStagedFiles(std::string folder = DefaultFolder(), Counter counter = {});

  // The documents folder's "OrvaneMgr".
  static std::string DefaultFolder();
  const std::string& Folder() const { return folder_; }

  // Creates an empty staged file (mode 0600, replacing one of the same name) and returns
  // its path; key gets the file's key. Empty path (and key) when it cannot be made.
  std::wstring NewStagedFile(std::wstring& key);

  // The key and folder of a staged file's copy: the name is the staged file's name, with
  // or without its leading dot, the key decimal digits. False for any other name.
  static bool ParseStagedPath(const std::wstring& path, std::wstring& key, std::wstring& folder);
  // True when path lies in the staging folder itself.
  bool IsInside(const std::wstring& path) const;

  // Deletes the regular files of the staging folder whose name contains the stem; links
  // and folders stay.
  void CleanAll() const;

 private:
  std::string folder_;
  Counter counter_;
  std::int64_t last_ = 0;
};
