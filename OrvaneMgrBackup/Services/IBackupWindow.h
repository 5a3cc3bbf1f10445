#pragma once

#include <memory>

#include "Records/BackupDirNotify.h"
#include "plat/WinTypes.h"

// Where the engine's folder notices go (the backup folder window, messages 4880 to 4886).
// Any thread; an implementation posts and never blocks on the engine.
class IBackupWindow {
 public:
  virtual ~IBackupWindow() = default;
  // True when the notice was handed on; otherwise it is dropped.
  virtual bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) = 0;
};
