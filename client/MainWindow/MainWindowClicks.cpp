/*
 * Turns clicks on the skin form into actions of the main window. OnSkinClick resolves the clicked
 * control to its name and runs the matching entry of kClicks; the actions change the window state,
 * switch pages, or pass a request to a module through the host. Several also queue a usage record
 * or clear a new-feature badge, both on screen and in the user settings. The lock hot key shares
 * the lock button's path.
 */
#include "Log/Log.h"
#include "MainWindow/COrvaneMgrUIDlg.h"
#include "MainWindow/MainMessages.h"
#include "MainWindow/Usage.h"
#include "PlugInContract/IModule.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "server/src/ilog/OprLogRecords.h"

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

const wchar_t* const kMenuButton = L"HideMBtn";
constexpr int kTrayMenuKind = 2;

// Portal pages of the file-manager module's 2816.
constexpr int kPortalTimeLine = 2;
constexpr int kPortalRecycleBin = 5;
constexpr int kPortalStrongBox = 6;
constexpr int kPortalAddressList = 9;
constexpr int kPortalSms = 10;
constexpr int kPortalShareGuide = 11;
constexpr int kPortalUserLevel = 13;

}  // namespace

// Controls are matched by name, so a button added to the skin does nothing on a click until it has
// an entry here. The search stops at the first match, so a second entry for the same name would
// not run.
const COrvaneMgrUIDlg::ClickEntry COrvaneMgrUIDlg::kClicks[] = {
    {L"CloseBtn", &COrvaneMgrUIDlg::CloseClicked},
    {L"MinBtn", &COrvaneMgrUIDlg::MinClicked},
    {L"MaxBtn", &COrvaneMgrUIDlg::MaxClicked},
    {L"RestoreBtn", &COrvaneMgrUIDlg::RestoreClicked},
    {kMenuButton, &COrvaneMgrUIDlg::MenuClicked},
    {L"MyFileRadio", &COrvaneMgrUIDlg::MyFileClicked},
    {L"ShareRadio", &COrvaneMgrUIDlg::ShareClicked},
    {L"RssRadio", &COrvaneMgrUIDlg::RssClicked},
    {L"FunctionRadio", &COrvaneMgrUIDlg::FunctionClicked},
    {L"RecycleBinBtn", &COrvaneMgrUIDlg::RecycleBinClicked},
    {L"StrongBoxBtn", &COrvaneMgrUIDlg::StrongBoxClicked},
    {L"LinkFileBtn", &COrvaneMgrUIDlg::LinkFileClicked},
    {L"TimeLineBtn", &COrvaneMgrUIDlg::TimeLineClicked},
    {L"NoteBtn", &COrvaneMgrUIDlg::NoteClicked},
    {L"AutoBackupBtn", &COrvaneMgrUIDlg::AutoBackupClicked},
    {L"AddressListBtn", &COrvaneMgrUIDlg::AddressListClicked},
    {L"SMSBtn", &COrvaneMgrUIDlg::SmsClicked},
    {L"ShareGuidBtn", &COrvaneMgrUIDlg::ShareGuideClicked},
    {L"UserLevelBtn", &COrvaneMgrUIDlg::UserLevelClicked},
    {L"UILockBtn", &COrvaneMgrUIDlg::LockClicked},
};

LRESULT COrvaneMgrUIDlg::OnSkinClick(WPARAM w, LPARAM) {
  auto* control = reinterpret_cast<plat::skin::CtrlBase*>(w);
  const std::wstring name = face_.NameOf(control);
  // Any other click closes an open tray menu, even one on a control without an entry; the menu
  // button is left out because its own action shows the menu.
  if (name != kMenuButton) host_.HideTrayMenu();
  for (const ClickEntry& entry : kClicks) {
    if (name == entry.control) {
      (this->*entry.action)();
      break;
    }
  }
  return 0;
}

void COrvaneMgrUIDlg::CloseClicked() { plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE); }

void COrvaneMgrUIDlg::MinClicked() {
  // Saved before minimising so that the tray can tell which state to bring back.
  restoreMaximised_ = maximised_;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE);
}

void COrvaneMgrUIDlg::MaxClicked() { Maximise(); }

void COrvaneMgrUIDlg::RestoreClicked() { Restore(); }

void COrvaneMgrUIDlg::Maximise() {
  // The tip's target was computed from the old layout. Hiding also resets the hovered entry, so
  // the next mouse move over a button computes a new one.
  tip_.Hide();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MAXIMIZE);
  maximised_ = true;
  // Posted, not sent, so the window does not wait for the view. Restore has no matching message.
  if (plat::HWND view = host_.View(kSlotDoc)) plat::PostMessage(view, mainmsg::kViewMaximised, 0, 0);
  // MaxBtn and RestoreBtn are swapped here and back in Restore, in step with maximised_.
  face_.Show(L"MaxBtn", false);
  face_.Show(L"RestoreBtn", true);
}

void COrvaneMgrUIDlg::Restore() {
  tip_.Hide();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_RESTORE);
  maximised_ = false;
  face_.Show(L"RestoreBtn", false);
  face_.Show(L"MaxBtn", true);
}

void COrvaneMgrUIDlg::MenuClicked() {
  const plat::skin::DuiRect button = face_.Rect(kMenuButton);
  plat::POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  // The rectangle is in client coordinates while the host expects a screen point. A button from
  // 100 to 124 across gives a centre of 112 before the conversion.
  plat::ui::ClientToScreen(GetSafeHwnd(), &centre);
  host_.ShowTrayMenu(centre, kTrayMenuKind);
}

void COrvaneMgrUIDlg::MyFileClicked() {
  // The file, share and function buttons use one usage key and differ by type 1, 2 and 3; the
  // subscription button has its own key.
  RecordUsage(L"30300155", L"type:1");
  ShowPage(kPageDoc);
}

void COrvaneMgrUIDlg::ShareClicked() {
  RecordUsage(L"30300155", L"type:2");
  ShowPage(kPageShare);
}

void COrvaneMgrUIDlg::RssClicked() {
  RecordUsage(L"Mgr.Subscribe", L"type:1");
  ShowPage(kPageRss);
  // The rest runs just for the first click while the badge is up: it drops the flag, the picture
  // and the stored badge, then has the counter shown again.
  if (!rssBadge_) return;
  rssBadge_ = false;
  face_.Show(L"RssNewLogoObj", false);
  Settings().ClearBadge(kBadgeRss);
  ShowCounter(rssCount_, L"NewRssCount2", L"NewRssDoubleCount2");
}

void COrvaneMgrUIDlg::FunctionClicked() {
  RecordUsage(L"30300155", L"type:3");
  ShowPage(kPageFunction);
}

void COrvaneMgrUIDlg::RecycleBinClicked() { OpenPortalPage(kPortalRecycleBin, 0); }

void COrvaneMgrUIDlg::StrongBoxClicked() { OpenPortalPage(kPortalStrongBox, 0); }

void COrvaneMgrUIDlg::LinkFileClicked() {
  // The page is switched first, so the file view is already in front when it handles the link
  // request.
  ShowPage(kPageDoc);
  if (plat::HWND view = host_.View(kSlotDoc)) plat::PostMessage(view, mainmsg::kViewLinkFiles, 0, 0);
}

void COrvaneMgrUIDlg::TimeLineClicked() { OpenPortalPage(kPortalTimeLine, 3); }

void COrvaneMgrUIDlg::NoteClicked() {
  IModule* doc = host_.Module(kSlotDoc);
  if (doc == nullptr) return;
  // The request is a member, not a local, so its address stays valid after this call. It is reset
  // first so that nothing from an earlier request is left in it.
  note_ = NoteRequest{};
  note_.hWnd = GetSafeHwnd();
  note_.uMsg = mainmsg::kNote;
  doc->Notify(mainmsg::kNote, 0, reinterpret_cast<LPARAM>(&note_));
}

void COrvaneMgrUIDlg::AutoBackupClicked() {
  RecordUsage(L"Term.Mgr.ClickAutoBackUp", L"");
  // The badge is cleared by the click itself, whether or not the backup module is loaded.
  if (backupBadge_) {
    Settings().ClearBadge(kBadgeBackup);
    ClearBackupBadge();
  }
  if (IModule* backup = host_.Module(kSlotBackup)) backup->Notify(mainmsg::kShowBackup, 0, 0);
}

void COrvaneMgrUIDlg::AddressListClicked() { OpenPortalPage(kPortalAddressList, 0); }

void COrvaneMgrUIDlg::SmsClicked() { OpenPortalPage(kPortalSms, 0); }

void COrvaneMgrUIDlg::ShareGuideClicked() { OpenPortalPage(kPortalShareGuide, 0); }

void COrvaneMgrUIDlg::UserLevelClicked() {
  RecordUsage(L"Term.Mgr.UserLevel", L"");
  OpenPortalPage(kPortalUserLevel, 0);
}

void COrvaneMgrUIDlg::LockClicked() { LockWithUsage(); }

// The lock button and the lock hot key.
void COrvaneMgrUIDlg::LockWithUsage() {
  RecordUsage(L"Mgr.Lock.User", L"");
  host_.LockUi();
  // The badge goes after the first lock request, from the button or the hot key; later ones stop
  // here and leave the settings alone.
  if (!lockBadge_) return;
  Settings().ClearBadge(kBadgeLock);
  ClearLockBadge();
}

LRESULT COrvaneMgrUIDlg::OnHotKey(WPARAM, LPARAM) {
  LockWithUsage();
  return 0;
}

// The page number travels as w and the extra value as l. Without the file-manager module the click
// has no effect here, and the page shown in this window is not changed.
void COrvaneMgrUIDlg::OpenPortalPage(int page, int extra) {
  if (IModule* doc = host_.Module(kSlotDoc)) doc->Notify(mainmsg::kOpenPortalPage, page, extra);
}

void COrvaneMgrUIDlg::RecordUsage(const wchar_t* key, const wchar_t* extra) {
  // The account is asked for on each call, so a record carries the one the host reports at that
  // moment.
  SendUsage(service_, key, host_.Account(), extra);
}
