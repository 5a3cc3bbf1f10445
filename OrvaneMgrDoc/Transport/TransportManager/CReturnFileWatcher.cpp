/*
 * Opens documents, watches their folders and hands back the files that were edited.
 * AddReturnFileInfo checks and opens a file, then files its size and last-write time under its
 * full path. ReadEvents, on the reader thread, turns inotify events into a written mark with a
 * tick, and Scan, on the worker thread, sleeps until the nearest deadline and compares files that
 * have gone quiet with their snapshot. The tables are shared under lock_, and changed_ wakes the
 * worker whenever a deadline may have moved. Start must succeed before edits are noticed.
 */
#include "Transport/TransportManager/CReturnFileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <cwctype>
#include <vector>

#include "Transport/Records/TransportLog.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kAdd = L"CTransportManager::AddReturnFileInfo";
constexpr std::uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MOVED_TO;

// An empty name passes, so the caller tests for it separately. Refusing '/' keeps the joined path
// directly inside the watched folder.
bool PlainName(const std::wstring& name) {
  if (name == L"." || name == L"..") return false;
  for (wchar_t c : name)
    if (c == L'/' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Only text is lowered, so end must be given in lower case. For "Notes.DESKTOP" and ".desktop" the
// comparison starts at index 13 - 8 = 5.
bool EndsWithNoCase(const std::wstring& text, const std::wstring& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (static_cast<wchar_t>(std::towlower(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}

// A regular file that no one may run: links, programs and desktop entries are never opened.
int RefusalOf(const std::string& path, const std::wstring& name) {
  struct stat st {};
  // lstat looks at a link itself, so a link fails the S_ISREG test below even when its target is a
  // plain document.
  if (::lstat(path.c_str(), &st) != 0) return errno;
  // One execute bit is enough to refuse: mode 0644 passes, 0744 gives EACCES.
  if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return EACCES;
  return EndsWithNoCase(name, L".desktop") ? EACCES : 0;
}

bool Snapshot(const std::wstring& path, std::uint64_t& size, std::int64_t& lastWrite) {
  struct stat st {};
  if (::stat(plat::ToUtf8(path).c_str(), &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  // Whole nanoseconds, so two saves within one second still differ: 5 s and 20 ns become
  // 5000000020.
  lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

CReturnFileWatcher::CReturnFileWatcher(Seams seams, plat::Clock& clock)
    : seams_(std::move(seams)),
      clock_(clock),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CReturnFileWatcher::~CReturnFileWatcher() { Stop(); }

// Starts only what is not running yet: if the worker failed to start, the reader goes on and a
// second call adds just the worker.
bool CReturnFileWatcher::Start() {
  if (!inotify_.Valid() || !wakeFd_.Valid()) return false;
  if (!reader_.Running() && !reader_.Start([this](plat::StopSignal& stop) { ReadEvents(stop); })) return false;
  return worker_.Running() || worker_.Start([this](plat::StopSignal& stop) { Scan(stop); });
}

bool CReturnFileWatcher::Stop(plat::DWORD ms) {
  reader_.RequestStop();
  worker_.RequestStop();
  // An eventfd takes an eight-byte value. The reader never reads it back, so a poll entered after
  // this write returns at once too.
  const std::uint64_t one = 1;
  if (wakeFd_.Valid() && ::write(wakeFd_.Get(), &one, sizeof one) < 0) {
    // the reader still sees the stop at its next event
  }
  // Kept in a local so that the worker is joined even when the reader did not end in time.
  const bool read = reader_.Join(ms);
  return worker_.Join(ms) && read;
}

bool CReturnFileWatcher::AddReturnFileInfo(ReturnFileInfo info) {
  if (info.fileId.empty() || info.localFolder.empty() || info.fileName.empty() || !PlainName(info.fileName)) {
    TMGR_LOG(CLog::kError, kAdd, L"入参错误，添加回传文件信息失败！");
    return false;
  }
  // The folder text becomes part of the table key and NoteWrite builds the same key from it, so
  // "/home/u/docs//" is cut to "/home/u/docs". A lone "/" stays.
  std::wstring folder = info.localFolder;
  while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
  const std::wstring path = folder + L"/" + info.fileName;
  int error = RefusalOf(plat::ToUtf8(path), info.fileName);
  if (error == 0 && seams_.open) error = seams_.open(path);
  if (error != 0 || !seams_.open) {
    TMGR_LOG(CLog::kError, kAdd, L"双击下载后打开文件失败! iError:%d", error);
    return false;
  }
  // Tested after the opener ran: the document is open by now, and false only says that it is not
  // registered.
  if (info.shareId == kShareRootId) {
    TMGR_LOG(CLog::kInfo, kAdd, L"收到共享根目录双击下载后不回传!");
    return false;
  }
  if (!Snapshot(path, info.size, info.lastWrite))
    TMGR_LOG(CLog::kError, kAdd, L"双击下载后获取文件信息失败! iError:%d", errno);
  {
    // Held from the duplicate test to the insertion, so an event arriving in between waits in
    // NoteWrite until both tables know the file.
    std::lock_guard<std::mutex> hold(lock_);
    if (entries_.count(path) != 0) return true;
    Entry entry{info, -1, false, 0, clock_.TickCount64() + kKeepMs};
    entry.info.localFolder = folder;
    // A failed watch leaves the entry with watch -1: no write is noted for it, and Scan drops it
    // when its time is up or the file is gone.
    if (!Watch(entry)) TMGR_LOG(CLog::kError, kAdd, L"监视回传文件目录失败! iError:%d", errno);
    entries_.emplace(path, std::move(entry));
  }
  changed_.Set();
  return true;
}

bool CReturnFileWatcher::Watch(Entry& entry) {
  // inotify gives the same descriptor for a folder already watched, so files of one folder share a
  // watch. Needs lock_ held.
  entry.watch = ::inotify_add_watch(inotify_.Get(), plat::ToUtf8(entry.info.localFolder).c_str(), kWatchMask);
  if (entry.watch < 0) return false;
  folders_[entry.watch] = entry.info.localFolder;
  return true;
}

void CReturnFileWatcher::ReadEvents(plat::StopSignal& stop) {
  alignas(inotify_event) char buffer[8192];
  while (!stop.Requested()) {
    pollfd fds[2] = {{inotify_.Get(), POLLIN, 0}, {wakeFd_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const ssize_t got = ::read(inotify_.Get(), buffer, sizeof buffer);
    for (ssize_t at = 0; got > 0 && at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events without a name concern the folder itself, such as the notice that its watch was
      // removed.
      if (event->len != 0) NoteWrite(event->wd, event->name);
      // len counts the name with its padding, so the next event starts 16 + len bytes on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void CReturnFileWatcher::NoteWrite(int watch, const std::string& name) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto folder = folders_.find(watch);
    if (folder == folders_.end()) return;
    auto entry = entries_.find(folder->second + L"/" + plat::FromUtf8(name));
    if (entry == entries_.end()) return;
    entry->second.written = true;
    // Each further write restarts the quiet time: writes at ticks 1000 and 3000 make the file due
    // at 7000, as one return.
    entry->second.quietFrom = clock_.TickCount64();
  }
  changed_.Set();
}

plat::DWORD CReturnFileWatcher::NextWaitMs() {
  std::lock_guard<std::mutex> hold(lock_);
  const std::uint64_t now = clock_.TickCount64();
  std::uint64_t next = UINT64_MAX;
  for (const auto& [path, entry] : entries_) next = std::min(next, entry.written ? entry.quietFrom + kQuietMs : entry.keepUntil);
  if (next == UINT64_MAX) return plat::INFINITE;
  const std::uint64_t wait = next > now ? next - now : 0;
  // Keeps a very long but finite wait from reading as INFINITE.
  return wait >= plat::INFINITE ? plat::INFINITE - 1 : static_cast<plat::DWORD>(wait);
}

void CReturnFileWatcher::Scan(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    const plat::DWORD wait = NextWaitMs();
    if (wait != 0) clock_.WaitAny({&changed_, &stop.StopEvent()}, wait);
    std::vector<std::pair<ReturnFileInfo, std::wstring>> returned;
    {
      std::lock_guard<std::mutex> hold(lock_);
      const std::uint64_t now = clock_.TickCount64();
      for (auto at = entries_.begin(); at != entries_.end();) {
        Entry& entry = at->second;
        std::uint64_t size = 0;
        std::int64_t time = 0;
        const bool exists = Snapshot(at->first, size, time);
        const bool quiet = entry.written && now - entry.quietFrom >= kQuietMs;
        if (quiet && exists && IsReturnFileChanged(at->first, entry.info)) {
          // Copied before the snapshot is renewed, so the receiver gets the size and time from
          // before the edit.
          returned.emplace_back(entry.info, at->first);
          entry.info.size = size;
          entry.info.lastWrite = time;
        }
        // The mark is cleared even when nothing changed; otherwise NextWaitMs would see a past
        // deadline and answer 0 on every pass. The 12 h start again here.
        if (quiet) {
          entry.written = false;
          entry.keepUntil = now + kKeepMs;
        }
        if (!exists || (!entry.written && now >= entry.keepUntil)) {
          // Saved first because the erase ends entry's life. Unwatch has to follow the erase, or
          // this entry would still count as a user of the folder.
          const int watch = entry.watch;
          at = entries_.erase(at);
          Unwatch(watch);
        } else {
          ++at;
        }
      }
    }
    for (const auto& [info, path] : returned)
      if (seams_.returnFile) seams_.returnFile(info, path);
  }
}

// With the lock held: drops the folder's watch once no entry uses it.
void CReturnFileWatcher::Unwatch(int watch) {
  if (watch < 0) return;
  for (const auto& [path, entry] : entries_)
    if (entry.watch == watch) return;
  folders_.erase(watch);
  ::inotify_rm_watch(inotify_.Get(), watch);
}

bool CReturnFileWatcher::IsReturnFileChanged(const std::wstring& path, const ReturnFileInfo& info) {
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;
  if (!Snapshot(path, size, lastWrite)) return false;
  return size != info.size || lastWrite != info.lastWrite;
}

std::size_t CReturnFileWatcher::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}
