/*
 * Turns queued inotify events into serial numbers. Watch hands out a mark with the folder's
 * present serial, Update drains the queue and gives a new serial to the watch of each event, and
 * Unchanged compares the two. The lost count in every mark voids them all at once when events were
 * dropped.
 */
#include "FolderWatch.h"

#include <cerrno>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>

namespace plat::fs_detail {

namespace {

constexpr std::uint32_t kChanges = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                   IN_MODIFY | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

std::atomic<bool> g_forked{false};

void MarkForked() { g_forked = true; }

}  // namespace

FolderWatch::FolderWatch() {
  // The static makes the handler register once per process, however many watches are built.
  static const int registered = ::pthread_atfork(nullptr, nullptr, MarkForked);
  (void)registered;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FolderWatch::Mark> FolderWatch::Watch(const std::string& folder) {
  if (fd_ < 0 || g_forked) return std::nullopt;
  const int watch = ::inotify_add_watch(fd_, folder.c_str(), kChanges);
  if (watch < 0) return std::nullopt;
  // The kernel returns the same number for a folder already watched, so its serial stays and
  // earlier marks still hold.
  auto [it, added] = serials_.try_emplace(watch, 0);
  if (added) it->second = ++serial_;
  return Mark{watch, it->second, lost_};
}

void FolderWatch::Update() {
  if (fd_ < 0 || g_forked) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN only means the queue is empty; after another error changes may have gone unseen.
    if (n < 0 && errno != EAGAIN) ++lost_;
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      Take(event->wd, event->mask);
      // The name after the header has variable length, so len is part of the step.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void FolderWatch::Take(int watch, std::uint32_t mask) {
  if (mask & IN_Q_OVERFLOW) {
    ++lost_;
    return;
  }
  auto it = serials_.find(watch);
  if (it == serials_.end()) return;
  if (mask & IN_IGNORED) {
    serials_.erase(it);  // the watch is gone; a new one gets a new serial
  } else {
    it->second = ++serial_;
  }
}

bool FolderWatch::Unchanged(const Mark& mark) const {
  if (fd_ < 0 || g_forked || mark.lost != lost_) return false;
  auto it = serials_.find(mark.watch);
  return it != serials_.end() && it->second == mark.serial;
}

}  // namespace plat::fs_detail
