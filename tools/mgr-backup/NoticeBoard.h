#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Services/IBackupWindow.h"

// The backup window of a process without one: the engine's folder notices kept in arrival
// order, for a command to wait for its answer and for run to print. Any thread.
class NoticeBoard final : public IBackupWindow {
 public:
  struct Notice {
    plat::UINT message = 0;
    int code = 0;
    tagBackupDirNotify notice;
  };

  bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) override;

  // The first notice of message for path, taken out of the board; false when none came
  // within ms of real time (notices of other messages and paths stay).
  bool Await(plat::UINT message, const std::wstring& path, plat::DWORD ms, Notice* notice);
  // The progress notices (4884) and those of missing folders (4886), taken out; the answers
  // to commands stay for their Await.
  std::deque<Notice> TakeProgress();

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<Notice> notices_;
};
