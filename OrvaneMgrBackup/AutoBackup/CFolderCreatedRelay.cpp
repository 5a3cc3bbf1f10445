/*
 * Carries folder records between threads through a window: Post queues an owned copy, and the
 * window's handler delivers it on the thread that opened the relay.
 */
#include "AutoBackup/CFolderCreatedRelay.h"

#include <memory>

#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "server/src/disk/CatalogInfo.h"

namespace {

constexpr plat::UINT kFolderCreated = plat::WM_USER + 1;  // w: an owned tagCatalogInfo

}  // namespace

bool CFolderCreatedRelay::Open() {
  if (window_.load() != nullptr) return true;
  const plat::HWND window = plat::CreateWindow(
      L"OrvaneMgrBackupFolderRelay", L"", nullptr,
      [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
        if (message != kFolderCreated) return plat::DefWindowProc(hwnd, message, w, l);
        // Adopting the record first frees it even when no deliver_ is set.
        if (const auto folder = plat::AdoptRecord<tagCatalogInfo>(w); folder && deliver_) deliver_(*folder);
        return plat::LRESULT{0};
      });
  window_.store(window);
  return window != nullptr;
}

void CFolderCreatedRelay::Close() {
  // The handle is cleared before the window is destroyed, so later posts find null and a second
  // Close does nothing.
  if (const plat::HWND window = window_.exchange(nullptr)) plat::DestroyWindow(window);
}

bool CFolderCreatedRelay::Post(const tagCatalogInfo& folder) {
  const plat::HWND window = window_.load();
  return window != nullptr && plat::PostOwnedMessage(window, kFolderCreated, std::make_unique<tagCatalogInfo>(folder));
}
