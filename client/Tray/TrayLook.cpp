/*
 * Chooses the tip, pictures and flash interval for a tray state, from a table while unlocked and
 * from the old and new state while locked.
 */
#include "Tray/TrayLook.h"

#include "Tray/TrayCodes.h"

namespace {

struct StateRow {
  int state;
  const wchar_t* tip;
  std::vector<TrayIconKind> frames;
  unsigned flashMs;
};

// With several frames flashMs is the interval between them: logging in uses LoggingIn and Grey at
// 800 ms.
const std::vector<StateRow>& StateTable() {
  using K = TrayIconKind;
  static const std::vector<StateRow> rows = {
      {tray::kStateWaitLogin, L"等待登录", {K::Grey}, 0},
      {tray::kStateRetryLogin, L"正在重试登录...", {K::Grey}, 0},
      {tray::kStateLoginFailed, L"登录失败", {K::Grey}, 0},
      {tray::kStateLoggingIn, L"正在登录...", {K::LoggingIn, K::Grey}, 800},
      {tray::kStateLoggedIn, L"Tessaly管家", {K::Normal}, 0},
      {tray::kStateSyncPaused, L"已登录成功，同步暂停", {K::SyncPaused}, 0},
      {tray::kStateNetDown, L"网络断开", {K::Grey}, 0},
      {tray::kStateTransferring, L"", {K::Transfer1, K::Transfer2, K::Transfer3, K::Transfer4}, 500},
  };
  return rows;
}

}  // namespace

bool LookForState(int state, TrayLook* look) {
  for (const StateRow& row : StateTable()) {
    if (row.state != state) continue;
    *look = TrayLook{row.tip, row.frames, row.flashMs};
    return true;
  }
  // An unknown state leaves *look unchanged.
  return false;
}

TrayLook LockedLook(int oldState, int newState) {
  const bool toNetDown = newState == tray::kStateNetDown && oldState != tray::kStateNetDown;
  // Once down, the look stays down until log-in: 7 to 6 and 7 to 7 keep the network-down icon, 7
  // to 5 gives the plain locked one.
  const bool stillDown = oldState == tray::kStateNetDown && newState != tray::kStateLoggedIn;
  if (toNetDown || stillDown) return TrayLook{L"网络断开", {TrayIconKind::LockedNetDown}, 0};
  return TrayLook{L"Tessaly管家已锁定", {TrayIconKind::Locked}, 0};
}
