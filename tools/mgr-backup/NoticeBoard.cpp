/*
 * Keeps the posted notices in order under one lock until a waiting command takes the one it
 * expects or the serving loop collects the progress ones. What a reader does not want stays for
 * the other.
 */
#include "NoticeBoard.h"

#include <chrono>

#include "Records/BackupMessages.h"

bool NoticeBoard::Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) {
  if (!notice) return false;
  std::lock_guard<std::mutex> hold(lock_);
  notices_.push_back({message, code, std::move(*notice)});
  posted_.notify_all();
  return true;
}

bool NoticeBoard::Await(plat::UINT message, const std::wstring& path, plat::DWORD ms, Notice* notice) {
  std::unique_lock<std::mutex> hold(lock_);
  // Fixed once, so wake-ups for other notices do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // The scan comes before the wait, so an answer posted before the call is found; the oldest
    // match wins.
    for (auto it = notices_.begin(); it != notices_.end(); ++it) {
      if (it->message != message || it->notice.strLocalPath != path) continue;
      *notice = std::move(*it);
      notices_.erase(it);
      return true;
    }
    if (posted_.wait_until(hold, deadline) == std::cv_status::timeout) return false;
  }
}

std::deque<NoticeBoard::Notice> NoticeBoard::TakeProgress() {
  std::lock_guard<std::mutex> hold(lock_);
  std::deque<Notice> taken;
  for (auto it = notices_.begin(); it != notices_.end();) {
    if (it->message == WM_BACKUP_DIR_PROGRESS || it->message == WM_BACKUP_DIR_MISSING) {
      taken.push_back(std::move(*it));
      it = notices_.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}
