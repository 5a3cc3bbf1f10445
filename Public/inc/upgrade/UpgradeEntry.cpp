/*
 * Keeps the process's single upgrade window in a locked slot and passes offers to it. A start
 * request first drops offers without a usable package, then makes the window if the slot is empty,
 * and hands the offer over outside the lock. The environment must be set before that, since the
 * window is built from it.
 */
#include "upgrade/UpgradeEntry.h"

#include <memory>
#include <mutex>

#include "Log/Log.h"
#include "plat/Text.h"
#include "upgrade/UpgradeDlgDUI.h"

namespace {

struct UpgradeWindowSlot {
  std::mutex lock;  // the upgrade lock: the pointer only
  std::unique_ptr<CUpgradeDlgDUI> window;
  const UpgradeDlgEnv* env = nullptr;
};

// An offer names a package to fetch over HTTP(S) and the digest it must have.
bool IsPackageOffer(const tagCheckVersionRet& info) {
  // Without "://" find gives npos, and npos + 3 wraps to 2, so only two characters are compared
  // and neither scheme matches.
  const std::wstring scheme = plat::ToLower(info.url.substr(0, info.url.find(L"://") + 3));
  return (scheme == L"https://" || scheme == L"http://") && !info.md5.empty();
}

UpgradeWindowSlot& Slot() {
  static UpgradeWindowSlot slot;
  return slot;
}

}  // namespace

void SetUpgradeDlgEnv(const UpgradeDlgEnv* env) {
  std::lock_guard guard(Slot().lock);
  Slot().env = env;
}

bool StartUpgradeDlg(const tagCheckVersionRet* info, int flags, bool confirmed) {
  if (info == nullptr) return false;
  if (!IsPackageOffer(*info)) {
    MGR_LOG(CLog::kWarn, L"StartUpgradeDlg", L"no package offered for version %s", info->version.c_str());
    return true;
  }
  UpgradeWindowSlot& slot = Slot();
  CUpgradeDlgDUI* window = nullptr;
  {
    std::lock_guard guard(slot.lock);
    if (slot.window == nullptr) {
      if (slot.env == nullptr) return false;
      auto made = std::make_unique<CUpgradeDlgDUI>(*slot.env, *info);
      // A window that fails here is destroyed with made and never reaches the slot, so the next
      // request tries again.
      if (!made->Create()) {
        MGR_LOG(CLog::kError, L"StartUpgradeDlg", L"the upgrade window could not be made");
        return false;
      }
      slot.window = std::move(made);
    }
    window = slot.window.get();
  }
  // The window lives on this thread until CloseUpgradeDlg on this thread.
  return window->Request(*info, flags, confirmed);
}

bool IsUpgradeDlgVisible() {
  std::lock_guard guard(Slot().lock);
  return Slot().window != nullptr && Slot().window->IsShown();
}

void CloseUpgradeDlg() {
  std::unique_ptr<CUpgradeDlgDUI> window;
  {
    std::lock_guard guard(Slot().lock);
    // Only the pointer moves under the lock; the window is destroyed when the outer variable goes
    // out of scope, after the lock is released.
    window = std::move(Slot().window);
  }
}
