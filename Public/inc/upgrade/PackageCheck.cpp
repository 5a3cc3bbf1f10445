/*
 * Runs one package digest at a time on a worker and posts its outcome to the window.
 */
#include "upgrade/PackageCheck.h"

#include "plat/msg/Messaging.h"
#include "upgrade/UpgradePackage.h"
#include "upgrade/UpgradeTypes.h"

unsigned CPackageCheck::Start(int purpose, const std::wstring& path, const std::wstring& md5,
                              const std::wstring& size) {
  // The old worker must be joined before stop_ is cleared, or it would run on; assigning to a
  // joinable std::thread would also end the process.
  Stop();
  stop_ = false;
  const unsigned serial = ++serial_;
  worker_ = std::thread([this, purpose, path, md5, size, serial] {
    const bool complete = UpgradePackage::IsComplete(path, md5, size, &stop_);
    if (stop_) return;
    // Serial 3 and a complete package give 7; the receiver gets 3 back by halving and the outcome
    // from the lowest bit.
    const plat::LPARAM result = static_cast<plat::LPARAM>(serial) * 2 + (complete ? 1 : 0);
    plat::PostMessage(window_, WM_MSG_PACKAGE_CHECKED, static_cast<plat::WPARAM>(purpose), result);
  });
  return serial;
}

void CPackageCheck::Stop() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}
