#pragma once

#include <string>

// What the folder list asks of its dialog, with a folder's local path. Slot order is fixed.
// Each answers 1. GUI thread.
class IBkCommand {
 public:
  virtual ~IBkCommand() = default;
  virtual int CancelBackup(const std::wstring& path) = 0;
  virtual int StartBackup(const std::wstring& path) = 0;
  virtual int PauseBackup(const std::wstring& path) = 0;
  virtual int ShowCloudLocation(const std::wstring& path) = 0;
  virtual int CloseView() = 0;
};
