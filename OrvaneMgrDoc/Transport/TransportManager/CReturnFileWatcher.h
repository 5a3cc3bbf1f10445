#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Transport/TransportManager/ReturnFileInfo.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/UniqueFd.h"

// Opens downloaded documents and returns the edited ones. The opener gives no editor
// process, so each file's folder is watched (close after write, and moved in for editors
// that save by rename); once a written file has been quiet for 4 s of the clock and differs
// from its snapshot it is handed back for upload and snapshotted again. A file that is gone
// is dropped; one left unchanged for 12 h is dropped too.
//
// Any thread. The lock guards the table and the watches; the opener and the return are
// called without it.
class CReturnFileWatcher {
 public:
  static constexpr plat::DWORD kQuietMs = 4000;
  static constexpr std::uint64_t kKeepMs = 12ull * 3600 * 1000;
  // The root of the received shares, as a share id: such files are opened, never returned.
  static constexpr const wchar_t* kShareRootId = L"00019700101000000001";

  struct Seams {
    // Opens a document with its associated program; 0 or the system's error code.
    std::function<int(const std::wstring& path)> open;
    // A changed file to upload back, with its full path.
    std::function<void(const ReturnFileInfo& info, const std::wstring& path)> returnFile;
  };

  // The clock must outlive the watcher.
  CReturnFileWatcher(Seams seams, plat::Clock& clock);
  ~CReturnFileWatcher();
  CReturnFileWatcher(const CReturnFileWatcher&) = delete;
  CReturnFileWatcher& operator=(const CReturnFileWatcher&) = delete;

  // Start and Stop: the owner's thread. Stop joins both threads within ms each.
  bool Start();
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);

  // Opens the file and registers it (a registration of the same path stays). False for
  // missing fields or a name that is not one plain component, for a program, a link or a
  // ".desktop" file (never opened), when the opener failed, and for received-share files.
  bool AddReturnFileInfo(ReturnFileInfo info);
  // True when the file exists and its size or last-write time differs from the snapshot.
  static bool IsReturnFileChanged(const std::wstring& path, const ReturnFileInfo& info);
  std::size_t Count();

 private:
  struct Entry {
    ReturnFileInfo info;
    int watch = -1;
    bool written = false;
    std::uint64_t quietFrom = 0;  // tick of the last write seen
    std::uint64_t keepUntil = 0;
  };

  bool Watch(Entry& entry);
  void ReadEvents(plat::StopSignal& stop);
  void NoteWrite(int watch, const std::string& name);
  void Scan(plat::StopSignal& stop);
  plat::DWORD NextWaitMs();
  void Unwatch(int watch);

  const Seams seams_;
  plat::Clock& clock_;
  plat::UniqueFd inotify_;
  plat::UniqueFd wakeFd_;  // ends the reader's poll
  std::mutex lock_;
  std::map<std::wstring, Entry> entries_;  // by full path
  std::map<int, std::wstring> folders_;    // watch to folder
  plat::Event changed_{plat::Event::Mode::Auto};
  plat::Thread reader_{"TMgrReturnRead"};
  plat::Thread worker_{"TMgrReturnFile"};
};
