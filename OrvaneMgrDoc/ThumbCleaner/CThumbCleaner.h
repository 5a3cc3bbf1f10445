#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ThumbCleaner/ThumbEntry.h"
#include "plat/Clock.h"

// Bounds the large picture files kept in an account's data folder: an index of such files
// with the time each was recorded ("CacheCleaner.xml" and its kin), whose files are deleted
// once their record is older than 5 days; without an index the watched folders are swept
// once. Only regular files of a picture type, by their canonical folder inside a watched
// folder, are ever deleted; links are neither followed nor deleted. A file the sweep finds
// younger than 5 days is recorded with its modification time, to go once it is old.
//
// Load and AddThumb run on the log-in manager's worker. The entries' lock and the index
// file's lock are each taken alone; the file is read and written outside the entries' lock.
class CThumbCleaner {
 public:
  static constexpr std::int64_t kKeepMinutes = 7200;  // 5 days
  static constexpr std::uint64_t kSmallFile = 10240;  // bytes; the sweep leaves these

  // The index file and watched folders of a mode, under the account folder A (ending in
  // '/'): 0 documents, 1 shares, 2 public accounts, 3 all of them (the file manager's).
  struct Layout {
    std::wstring index;
    std::vector<std::wstring> folders;
  };
  static Layout LayoutFor(int mode, const std::wstring& accountFolder);

  // The process's cleaner for the account (mode 3 in the account's data folder), made on
  // first use and made anew for another account; null for an account that cannot name a
  // folder (empty, ".", "..", or holding '/' or NUL). ReleaseInstance frees it. Call both
  // and use the cleaner on one thread (the log-in manager's worker).
  static CThumbCleaner* GetInstance(const std::wstring& account);
  static void ReleaseInstance();

  // A cleaner of mode over the account folder (ending in '/'); the clock outlives it.
  CThumbCleaner(int mode, const std::wstring& accountFolder, plat::Clock& clock);
  CThumbCleaner(const CThumbCleaner&) = delete;
  CThumbCleaner& operator=(const CThumbCleaner&) = delete;

  // Sweeps when there is no index, else reads it (deleting what is old); then writes it.
  void Load();
  // Records a file now: in the entries, and in the index file when it can be loaded.
  void AddThumb(const std::wstring& id, const std::wstring& path);

  // Minutes since 2014-01-01 01:01:01 local time, by the clock.
  std::int64_t NowMinutes() const;
  ThumbEntries Entries() const;
  const std::wstring& IndexPath() const { return layout_.index; }

 private:
  void Sweep(const std::vector<std::string>& roots);
  void ReadIndex(const std::vector<std::string>& roots);
  bool KeepEntry(const ThumbEntry& entry, const std::vector<std::string>& roots) const;
  // Inserts entry unless its id is known; true when it was inserted.
  bool Record(const ThumbEntry& entry);
  // Removes the entry of a dropped index element (the same id and path).
  void Forget(const ThumbEntry& entry);

  const Layout layout_;
  plat::Clock& clock_;

  mutable std::mutex entriesLock_;
  ThumbEntries entries_;
  std::mutex fileLock_;  // the index file
};
