/*
 * Runs the one hidden window that all trays share and routes its messages to them. Trays register
 * under their callback message id; Proc looks there first and then handles the menu, timer and key
 * messages. The window is created on demand by Acquire and destroyed when the last tray is
 * removed. The menu kind and the click flag live beside it and so are common to all trays.
 */
#include "Tray/TrayWindow.h"

#include <atomic>
#include <map>
#include <memory>

#include "Tray/CTray.h"
#include "Tray/TrayCodes.h"
#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"

namespace {

struct TrayShared {
  std::atomic<plat::HWND> window{nullptr};  // read by PostMenuRequest on any thread
  std::map<plat::UINT, CTray*> trays;
  bool clickFlag = false;
  int menuKind = tray::kMenuFromTray;
};

TrayShared& Shared() {
  static TrayShared shared;
  return shared;
}

// Bit 29 of a key message's lParam is set while Alt is held down.
constexpr plat::LPARAM kAltDownBit = plat::LPARAM{1} << 29;

}  // namespace

plat::HWND CTrayWindow::Acquire() {
  TrayShared& s = Shared();
  // Also makes a new window when the stored handle no longer names a live one.
  if (s.window == nullptr || !plat::IsWindow(s.window)) s.window = plat::CreateWindow(tray::kWindowClass, L"", nullptr, Proc);
  return s.window.load();
}

plat::HWND CTrayWindow::Handle() { return Shared().window; }

// The pointer is borrowed, so a tray must be removed before it dies; a second Add under the same
// id replaces the first.
void CTrayWindow::Add(plat::UINT messageId, CTray* tray) { Shared().trays[messageId] = tray; }

void CTrayWindow::Remove(plat::UINT messageId) {
  TrayShared& s = Shared();
  s.trays.erase(messageId);
  if (!s.trays.empty() || s.window == nullptr) return;
  // The exchange clears the stored handle before the window goes, so other threads stop seeing it
  // first.
  plat::DestroyWindow(s.window.exchange(nullptr));
}

CTray* CTrayWindow::Find(plat::UINT messageId) {
  const auto& trays = Shared().trays;
  const auto it = trays.find(messageId);
  return it == trays.end() ? nullptr : it->second;
}

// The map is ordered, so this is the tray with the lowest message id.
CTray* CTrayWindow::First() {
  const auto& trays = Shared().trays;
  return trays.empty() ? nullptr : trays.begin()->second;
}

int CTrayWindow::MenuKind() { return Shared().menuKind; }
void CTrayWindow::SetMenuKind(int kind) { Shared().menuKind = kind; }
bool CTrayWindow::ClickFlag() { return Shared().clickFlag; }
void CTrayWindow::SetClickFlag(bool on) { Shared().clickFlag = on; }

plat::LRESULT CTrayWindow::Proc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (CTray* tray = Find(message)) {
    // Set before OnMouse so that the handler already sees the flag for this press.
    if (lParam == plat::WM_LBUTTONDOWN) SetClickFlag(true);
    tray->OnMouse(static_cast<plat::UINT>(lParam));
    return plat::DefWindowProc(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case tray::kMenuCommand:
      if (CTray* tray = First()) tray->OnMenuNotify(static_cast<int>(wParam));
      return 0;
    case tray::kMenuRequest: {
      // Takes ownership at once, so the request is freed on every way out.
      const std::unique_ptr<TrayMenuRequest> request(reinterpret_cast<TrayMenuRequest*>(lParam));
      if (request == nullptr) return 0;
      if (request->show == 0) {
        CTray::HideMenu();
      } else if (CTray* tray = First()) {
        tray->ShowMenu(request->x, request->y, request->kind);
      }
      return 0;
    }
    case plat::WM_TIMER:
      // Undoes the offset of the timer id: 2049 - 1024 gives message id 1025.
      if (CTray* tray = Find(static_cast<plat::UINT>(wParam - tray::kFlashTimerBase))) tray->OnFlashTimer();
      return 0;
    case tray::kWatchTick:
      if (CTray* tray = Find(static_cast<plat::UINT>(wParam))) tray->OnWatchTick();
      return 0;
    case plat::WM_SYSKEYDOWN:
      // Other system keys go on to the default handling.
      if (wParam != plat::ui::VK_F4 || (lParam & kAltDownBit) == 0) break;
      if (CTray* tray = First()) tray->OnAltF4();
      return 0;
    // Swallowed, because the default handling would destroy the shared window.
    case plat::WM_CLOSE:
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(hwnd, message, wParam, lParam);
}
