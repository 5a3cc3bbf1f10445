/*
 * Turns messages to the main window into calls on the host, the face and the modules. Reply
 * handlers read a record through the first parameter and treat null as nothing to do, while the
 * web request takes over the text it is given. The tray state links the session replies:
 * DealReloginResult sets it from the relogin code, and a successful level reply moves it to logged
 * in.
 */
#include <memory>
#include <string>

#include "Log/Log.h"
#include "MainWindow/COrvaneMgrUIDlg.h"
#include "MainWindow/MainMessages.h"
#include "PlugInContract/IModule.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

constexpr int kTrayFailed = 3;
constexpr int kTrayLoggingIn = 4;
constexpr int kTrayLoggedIn = 5;
constexpr int kTrayNetworkDown = 7;
constexpr int kReloginNetworkDown = -10003;
constexpr int kReloginLoggingIn = -10002;
constexpr int kReloginTokenInvalid = -10005;

// The pointer is borrowed: the handlers read the record during the call and do not free it.
template <class Record>
const Record* RecordOf(WPARAM w) {
  return reinterpret_cast<const Record*>(w);
}

// The view takes a web task as the text of new[] with its terminating zero.
std::unique_ptr<wchar_t[]> ZeroTerminatedCopy(const std::wstring& text) {
  // make_unique zeroes the array and text.copy adds no terminator: "ab" gets three units, of which
  // two are copied and the last stays zero.
  auto copy = std::make_unique<wchar_t[]>(text.size() + 1);
  text.copy(copy.get(), text.size());
  return copy;
}

}  // namespace

LRESULT COrvaneMgrUIDlg::OnRelogin(WPARAM w, LPARAM) {
  const auto* record = RecordOf<ReloginRecord>(w);
  if (record == nullptr) return 0;
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnRelogin", L"托盘图标状态改变, code:%d", record->nResult);
  DealReloginResult(record->nResult);
  return 0;
}

void COrvaneMgrUIDlg::DealReloginResult(int code) {
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::DealReloginResult", L"DealReloginResult Code:%d", code);
  // A lost network leads to neither a relogin nor a restart; the early return keeps the lost flag
  // from being cleared below.
  if (code == kReloginNetworkDown) {
    host_.SetTrayState(kTrayNetworkDown);
    host_.SetNetworkLost(true);
    return;
  }
  host_.SetNetworkLost(false);
  if (code == kReloginLoggingIn) {
    host_.SetTrayState(kTrayLoggingIn);
  } else if (code == 0) {
    host_.SetTrayState(kTrayLoggedIn);
  } else if (code == kReloginTokenInvalid) {
    // The session can be renewed here: transfers and windows stay as they are.
    host_.SetTrayState(kTrayFailed);
    host_.ReLogin(code);
  } else {
    // Codes not handled above restart the client with the code on the command line: -1 gives "
    // /RELOGIN=-1".
    host_.SetTrayState(kTrayFailed);
    host_.Restart(L" /RELOGIN=" + std::to_wstring(code));
  }
}

LRESULT COrvaneMgrUIDlg::OnAccount(WPARAM w, LPARAM) {
  const auto* record = RecordOf<AccountRecord>(w);
  if (record != nullptr) face_.SetText(L"AccountStatic", record->Shown());
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnSpace(WPARAM w, LPARAM) {
  const auto* record = RecordOf<SpaceRecord>(w);
  if (record != nullptr) face_.SetText(L"CapacityStatic", record->usedText + L"/" + record->totalText);
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnLevel(WPARAM w, LPARAM) {
  const auto* record = RecordOf<LevelRecord>(w);
  if (record == nullptr) return 0;
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnLevel", L"[主界面]获取用户等级, code:%d level:%d", record->code,
          record->Level());
  // After a nonzero code neither the level badge nor the tray is touched.
  if (record->code != 0) return 0;
  ShowLevelIfChanged(record->Level());
  if (host_.TrayState() != kTrayLoggedIn) {
    MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnLevel", L"[主界面]托盘菜单不是登录成功状态");
    host_.SetTrayState(kTrayLoggedIn);
  }
  return 0;
}

// The level comes as the number itself, not in a record, so there is no reply code to test.
LRESULT COrvaneMgrUIDlg::OnLevelChanged(WPARAM, LPARAM l) {
  const int level = static_cast<int>(l);
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnLevelChanged", L"[主界面]用户等级更新, level:%d", level);
  ShowLevelIfChanged(level);
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnWebRequest(WPARAM w, LPARAM) {
  // Adopted before the lock test, so the text is freed on the early return too.
  std::unique_ptr<std::wstring> text = plat::AdoptRecord<std::wstring>(w);
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnWebRequest", L"WM_WEB_PULL_DECPATH");
  if (host_.IsUiLocked()) {
    host_.ShowLockWindow();
    return 0;
  }
  if (host_.FirstGuideVisible()) host_.CloseFirstGuide();
  const plat::HWND hwnd = GetSafeHwnd();
  plat::ui::ShowWindow(hwnd, plat::ui::SW_SHOWNORMAL);
  constexpr plat::UINT keep = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE;
  // Going topmost and back raises the window without leaving it pinned above the others. The zeros
  // are ignored because of the keep flags.
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, keep);
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, keep);
  // The copy's ownership goes with the call, while the adopted text is freed on return. Without a
  // text the window still comes to the front.
  if (text) plat::PostOwnedMessage(host_.View(kSlotDoc), mainmsg::kViewWebTask, ZeroTerminatedCopy(*text));
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnChooseFolder1(WPARAM w, LPARAM l) {
  // The two choosers share one host call, and the id passed first tells them apart.
  host_.ChooseCloudFolder(mainmsg::kChooseFolder1, w, l);
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnChooseFolder2(WPARAM w, LPARAM l) {
  host_.ChooseCloudFolder(mainmsg::kChooseFolder2, w, l);
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnDeviceScan(WPARAM w, LPARAM l) {
  // Without a backup module the message is dropped.
  if (IModule* backup = host_.Module(kSlotBackup)) backup->Notify(mainmsg::kDeviceScan, w, l);
  return 0;
}
