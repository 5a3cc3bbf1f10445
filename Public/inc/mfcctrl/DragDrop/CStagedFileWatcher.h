#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plat/Thread.h"
#include "plat/UniqueFd.h"

// Watches local folders for copies of staged files: a file manager that pastes or drops a
// staged file there creates it, and the watcher reports its path. Linux has no notice of
// files created anywhere, so only the roots are watched, with their folders down to
// kMaxDepth levels, kMaxFolders folders in all, never through links or into hidden folders;
// folders made later are watched as they appear.
//
// Start and Stop on the owner's thread; notice runs on the watcher's thread with no lock
// held, once per created or moved-in file whose name holds the staged files' stem.
class CStagedFileWatcher {
 public:
  static constexpr int kMaxDepth = 4;
  static constexpr std::size_t kMaxFolders = 4096;
  using Notice = std::function<void(const std::wstring& path)>;

  CStagedFileWatcher(std::vector<std::string> roots, Notice notice);
  ~CStagedFileWatcher();  // Stop
  CStagedFileWatcher(const CStagedFileWatcher&) = delete;
  CStagedFileWatcher& operator=(const CStagedFileWatcher&) = delete;

  // The user's home folder.
  static std::vector<std::string> DefaultRoots();

  // Watches the roots and starts the thread; false without inotify or thread.
  bool Start();
  // Ends the thread within ms; true when it ended.
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);
  std::size_t WatchedFolders();

 private:
  struct Folder {
    std::string path;
    int depth = 0;
  };

  // With the lock held: watches path and its folders; staged files already there are
  // added to found.
  void WatchTree(const std::string& path, int depth, std::vector<std::wstring>* found);
  void Read(plat::StopSignal& stop);
  void Handle(int watch, std::uint32_t mask, const std::string& name, std::vector<std::wstring>& found);

  const std::vector<std::string> roots_;
  const Notice notice_;
  plat::UniqueFd inotify_;
  plat::UniqueFd wakeFd_;
  std::mutex lock_;
  std::map<int, Folder> folders_;  // by watch
  plat::Thread reader_{"ViewStagedWatch"};
};
