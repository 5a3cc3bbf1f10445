#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "plat/WinTypes.h"

// Checks the package on a worker thread so that the window's thread never waits for a
// digest: each Start ends the check before it (stopped and joined), then posts the window
// WM_MSG_PACKAGE_CHECKED with wParam the caller's purpose and lParam the check's serial
// number times 2, plus 1 when the package is complete. Only the newest serial counts.
// The owner (the window) destroys it on its thread; the destructor stops the digest at its
// next 1 MiB step and joins the worker.
class CPackageCheck {
 public:
  explicit CPackageCheck(plat::HWND window) : window_(window) {}
  ~CPackageCheck() { Stop(); }
  CPackageCheck(const CPackageCheck&) = delete;
  CPackageCheck& operator=(const CPackageCheck&) = delete;

  // Starts a check of the file against md5 and size (UpgradePackage::IsComplete); returns
  // its serial number.
  unsigned Start(int purpose, const std::wstring& path, const std::wstring& md5, const std::wstring& size);
  // True when serial is the newest check's.
  bool IsCurrent(unsigned serial) const { return serial == serial_; }

 private:
  void Stop();

  plat::HWND window_;
  unsigned serial_ = 0;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};
