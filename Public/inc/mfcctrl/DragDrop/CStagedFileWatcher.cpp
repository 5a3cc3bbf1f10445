/*
 * Keeps an inotify watch on each folder of the root trees and reports new files whose names hold
 * the stem. Start sets up the first watches, then a reader thread waits for events, adds watches
 * for new folders and collects matching paths. The lock guards the folder map; paths are gathered
 * under it and reported after it is released. An eventfd wakes the reader when Stop is called.
 */
#include "mfcctrl/DragDrop/CStagedFileWatcher.h"

#include <dirent.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Log/Log.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make adding a watch fail on files and links, even if a folder was
// swapped for one after it was listed.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

bool HoldsStem(const std::string& name) { return name.find(plat::ToUtf8(CStagedFiles::kStem)) != std::string::npos; }

}  // namespace

CStagedFileWatcher::CStagedFileWatcher(std::vector<std::string> roots, Notice notice)
    : roots_(std::move(roots)),
      notice_(std::move(notice)),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CStagedFileWatcher::~CStagedFileWatcher() { Stop(); }

std::vector<std::string> CStagedFileWatcher::DefaultRoots() {
  const char* home = std::getenv("HOME");
  // A relative or empty HOME is passed over for the user database's entry.
  if (home != nullptr && *home == '/') return {home};
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? std::vector<std::string>{user->pw_dir} : std::vector<std::string>{};
}

bool CStagedFileWatcher::Start() {
  if (!inotify_.Valid() || !wakeFd_.Valid()) return false;
  if (reader_.Running()) return true;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // With no list to fill, staged files already there at the start are not reported.
    for (const auto& root : roots_) WatchTree(root, 0, nullptr);
  }
  return reader_.Start([this](plat::StopSignal& stop) { Read(stop); });
}

bool CStagedFileWatcher::Stop(plat::DWORD ms) {
  reader_.RequestStop();
  // The reader polls without a timeout, so the stop request alone would not wake it.
  const std::uint64_t one = 1;
  if (wakeFd_.Valid() && ::write(wakeFd_.Get(), &one, sizeof one) < 0) {
    // the reader still sees the stop at its next event
  }
  return reader_.Join(ms);
}

std::size_t CStagedFileWatcher::WatchedFolders() {
  std::lock_guard<std::mutex> hold(lock_);
  return folders_.size();
}

void CStagedFileWatcher::WatchTree(const std::string& path, int depth, std::vector<std::wstring>* found) {
  if (folders_.size() >= kMaxFolders) return;
  // The watch comes before the listing: a file created in between raises an event, whereas the
  // other order could miss it.
  const int watch = ::inotify_add_watch(inotify_.Get(), path.c_str(), kWatchMask);
  if (watch < 0) {
    MGR_LOG(CLog::kWarn, L"CStagedFileWatcher::WatchTree", L"监控目录失败,错误码：%d", errno);
    return;
  }
  folders_[watch] = {path, depth};
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string child = plat::JoinPath(path, name);
    struct stat st {};
    if (::lstat(child.c_str(), &st) != 0) continue;
    // lstat does not follow links, so a link counts as neither folder nor file here. Roots have
    // depth 0, and folders at depth 4 are watched but not entered.
    if (S_ISDIR(st.st_mode) && name[0] != '.' && depth < kMaxDepth) WatchTree(child, depth + 1, found);
    if (S_ISREG(st.st_mode) && found != nullptr && HoldsStem(name)) found->push_back(plat::FromUtf8(child));
  }
  ::closedir(dir);
}

void CStagedFileWatcher::Read(plat::StopSignal& stop) {
  alignas(inotify_event) char buffer[16384];
  while (!stop.Requested()) {
    pollfd fds[2] = {{inotify_.Get(), POLLIN, 0}, {wakeFd_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    // After an interrupted poll or a wake-up alone, revents has no POLLIN for inotify, and the
    // loop checks for a stop again.
    if ((fds[0].revents & POLLIN) == 0) continue;
    const ssize_t got = ::read(inotify_.Get(), buffer, sizeof buffer);
    std::vector<std::wstring> found;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (ssize_t at = 0; got > 0 && at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Handle(event->wd, event->mask, event->len != 0 ? std::string(event->name) : std::string(), found);
        // Records vary in size: the name's padded length follows the fixed header.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    for (const auto& path : found)
      if (notice_) notice_(path);
  }
}

// With the lock held.
void CStagedFileWatcher::Handle(int watch, std::uint32_t mask, const std::string& name,
                                std::vector<std::wstring>& found) {
  // The kernel has dropped this watch, so its entry goes too and frees a place under kMaxFolders.
  if ((mask & IN_IGNORED) != 0) {
    folders_.erase(watch);
    return;
  }
  const auto folder = folders_.find(watch);
  if (folder == folders_.end() || name.empty()) return;
  const std::string path = plat::JoinPath(folder->second.path, name);
  if ((mask & IN_ISDIR) == 0) {
    if (HoldsStem(name)) found.push_back(plat::FromUtf8(path));
    return;
  }
  // Files may land in a new folder before its watch exists, so the walk reports those it finds.
  if (name[0] != '.' && folder->second.depth < kMaxDepth) WatchTree(path, folder->second.depth + 1, &found);
}
