#pragma once

#include <atomic>

#include "Services/IBackupWindow.h"
#include "plat/msg/Messages.h"

// Folder notices posted to the backup folder window as owned records (the notice's address in
// lParam, plat::AdoptRecord<tagBackupDirNotify> takes it back from there). Nothing is posted
// while no window is set or the window is gone.
class CWindowNoticePoster final : public IBackupWindow {
 public:
  // Any thread; the window registers itself when it is made and sets null when it goes.
  void SetWindow(plat::HWND window) { window_.store(window); }
  bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) override;

 private:
  std::atomic<plat::HWND> window_{nullptr};
};
