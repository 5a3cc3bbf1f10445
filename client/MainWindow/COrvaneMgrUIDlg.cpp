/*
 * Runs the main window: its creation, its links to the plug-in modules, and its keyboard and mouse
 * handling. WindowProc sends the program's own messages through a table and leaves the rest to
 * Dialog. OnCreate attaches the skin face, which OnInitDialog needs before it registers with the
 * document module, creates the other views and starts the first push timer. The module gets
 * addresses of member records and answers with messages listed in the table. OnDestroy stops the
 * timers and detaches the face while the window handle still exists.
 */
#include "MainWindow/COrvaneMgrUIDlg.h"

#include "Log/Log.h"
#include "MainWindow/MainMessages.h"
#include "PlugInContract/IModule.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

const wchar_t* const kTitle = L"Tessaly管家";
constexpr plat::ui::RECT kTemplateRect{0, 0, 900, 600};
constexpr int kFirstPushDelayMs = 60000;

}  // namespace

// Pairs each message with its handler. A message listed here does not reach Dialog::WindowProc
// unless its handler passes it on, and the first match wins, so a second entry for the same
// message would have no effect.
const COrvaneMgrUIDlg::MessageEntry COrvaneMgrUIDlg::kMessages[] = {
    {plat::skin::WM_DUI_CLICK, &COrvaneMgrUIDlg::OnSkinClick},
    {mainmsg::kCaptionDblClick, &COrvaneMgrUIDlg::OnCaptionDblClick},
    {mainmsg::kRelogin, &COrvaneMgrUIDlg::OnRelogin},
    {mainmsg::kAccount, &COrvaneMgrUIDlg::OnAccount},
    {mainmsg::kSpace, &COrvaneMgrUIDlg::OnSpace},
    {mainmsg::kFirstRunCheck, &COrvaneMgrUIDlg::OnFirstRunCheck},
    {mainmsg::kLevel, &COrvaneMgrUIDlg::OnLevel},
    {mainmsg::kBackupState, &COrvaneMgrUIDlg::OnBackupState},
    {mainmsg::kSecondGuide, &COrvaneMgrUIDlg::OnSecondGuide},
    {mainmsg::kFloatingWindow, &COrvaneMgrUIDlg::OnFloatingWindow},
    {mainmsg::kLevelChanged, &COrvaneMgrUIDlg::OnLevelChanged},
    {mainmsg::kWebPullDecPath, &COrvaneMgrUIDlg::OnWebRequest},
    {mainmsg::kPasswordChanged, &COrvaneMgrUIDlg::OnPasswordChanged},
    {mainmsg::kChooseFolder1, &COrvaneMgrUIDlg::OnChooseFolder1},
    {mainmsg::kChooseFolder2, &COrvaneMgrUIDlg::OnChooseFolder2},
    {mainmsg::kShowSharePage, &COrvaneMgrUIDlg::OnShowSharePage},
    {mainmsg::kReceivedCount, &COrvaneMgrUIDlg::OnReceivedCount},
    {mainmsg::kDeviceScan, &COrvaneMgrUIDlg::OnDeviceScan},
    {mainmsg::kRssCount, &COrvaneMgrUIDlg::OnRssCount},
    {mainmsg::kPushResult, &COrvaneMgrUIDlg::OnPushResult},
    {mainmsg::kPushClosed, &COrvaneMgrUIDlg::OnPushClosed},
    {static_cast<int>(plat::WM_HOTKEY), &COrvaneMgrUIDlg::OnHotKey},
};

COrvaneMgrUIDlg::COrvaneMgrUIDlg(IMainWindowHost& host, IMainService& service, plat::IWindowTimers& timers)
    : host_(host), service_(service), timers_(timers) {}

// The window is destroyed here, while the members that OnDestroy uses are still alive.
COrvaneMgrUIDlg::~COrvaneMgrUIDlg() { DestroyWindow(); }

bool COrvaneMgrUIDlg::Create() {
  constexpr plat::DWORD style = plat::ui::WS_POPUP | plat::ui::WS_SYSMENU | plat::ui::WS_MINIMIZEBOX |
                                plat::ui::WS_MAXIMIZEBOX;
  // The popup style gives no system title bar, which is why the mouse handlers below act for the
  // skin's caption. The template rectangle only sets the 900 by 600 size; OnInitDialog centres the
  // window.
  return CreateEx(0, L"#32770", kTitle, style, kTemplateRect, nullptr) != plat::FALSE;
}

LRESULT COrvaneMgrUIDlg::WindowProc(plat::UINT message, WPARAM wParam, LPARAM lParam) {
  for (const MessageEntry& entry : kMessages) {
    if (static_cast<plat::UINT>(entry.message) == message) return (this->*entry.handler)(wParam, lParam);
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int COrvaneMgrUIDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  if (!face_.Attach(host_.SkinObject(), GetSafeHwnd())) {
    MGR_LOG(CLog::kError, L"COrvaneMgrUIDlg::OnCreate", L"MainFrameDUI missing");
    // Returning -1 makes the window's creation fail, so the set-up in OnInitDialog can count on an
    // attached face.
    return -1;
  }
  return 0;
}

plat::BOOL COrvaneMgrUIDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const plat::HWND hwnd = GetSafeHwnd();
  plat::ui::CenterWindow(hwnd, nullptr);
  plat::ui::SetWindowText(hwnd, kTitle);
  host_.SetAppIcon(hwnd);

  face_.SetPlaceholderWindow(L"MyDocHwndObj", host_.View(kSlotDoc));
  face_.SelectRadio(L"MyFileRadio");
  face_.Show(L"FunctionForm", false);
  tip_.Hide();
  SetCheckNewIcon();

  RegisterWithModule();
  CreateModules();

  // Posted, so the check runs from the message loop once this set-up has finished.
  plat::PostMessage(hwnd, mainmsg::kFirstRunCheck, 0, 0);
  // The first push is due 60000 ms, one minute, after start.
  timers_.Set(hwnd, maintimer::kFirstPush, kFirstPushDelayMs);
  return plat::TRUE;
}

void COrvaneMgrUIDlg::RegisterWithModule() {
  const plat::HWND hwnd = GetSafeHwnd();
  IModule* doc = host_.Module(kSlotDoc);
  // Reset first, so that without a module the level and the floating flag below are still set,
  // from the record's defaults.
  settings_ = SettingsRecord{};
  // Sync rather than Notify, because the filled record is read in the very next lines.
  if (doc != nullptr) doc->Sync(mainmsg::kSettings, 0, reinterpret_cast<LPARAM>(&settings_));
  UpdateUserLevelUI(settings_.userLevel);
  host_.SetFloatingFlag(settings_.showSuspension != 0);
  if (doc == nullptr) return;
  // Window and message numbers must be in the records before their addresses are handed over. The
  // records are members, so the addresses stay valid after this method returns.
  account_.hWnd = space_.window = level_.window = hwnd;
  account_.uMsg = mainmsg::kAccount;
  space_.message = mainmsg::kSpace;
  level_.message = mainmsg::kLevel;
  doc->Notify(mainmsg::kAccount, 0, reinterpret_cast<LPARAM>(&account_));
  doc->Notify(mainmsg::kSpace, 0, reinterpret_cast<LPARAM>(&space_));
  const std::wstring account = host_.Account();
  doc->Notify(mainmsg::kLevel, reinterpret_cast<WPARAM>(account.c_str()), reinterpret_cast<LPARAM>(&level_));
}

// A view that cannot be created is logged and the rest are still set up, so one failure does not
// stop the window from opening.
void COrvaneMgrUIDlg::CreateModules() {
  if (host_.CreateShareDlg())
    face_.SetPlaceholderWindow(L"ShareHwndObj", host_.View(kSlotShare));
  else
    MGR_LOG(CLog::kError, L"COrvaneMgrUIDlg::OnInitDialog", L"CreateShareDlg fail");
  if (!host_.CreateRssDlg()) MGR_LOG(CLog::kError, L"COrvaneMgrUIDlg::OnInitDialog", L"CreateRssDlg fail");
  if (!host_.CreateBackupDlg()) MGR_LOG(CLog::kError, L"COrvaneMgrUIDlg::OnInitDialog", L"CreateBackupDlg fail");
  // The hot key is bound to this window, so pressing it arrives as WM_HOTKEY through the message
  // table.
  if (host_.HasLockManager()) host_.BindLockHotKey(GetSafeHwnd());
  host_.LoadFileIcons();
  if (!host_.CreateDocumentDlg()) MGR_LOG(CLog::kError, L"COrvaneMgrUIDlg::OnInitDialog", L"CreateDocumentDlg fail");
  // OnInitDialog filled this slot before CreateDocumentDlg ran; setting it again gives the face
  // the view as it is now.
  face_.SetPlaceholderWindow(L"MyDocHwndObj", host_.View(kSlotDoc));
  face_.SetPlaceholderWindow(L"RssHwndObj", host_.View(kSlotFourth));
  // Comes last, when the placeholders have received their views.
  ShowViews(PageView(page_));
}

void COrvaneMgrUIDlg::OnDestroy() {
  // Each timer is stopped by window handle and id, so this has to happen before the base class
  // finishes the destruction. A new timer of this window belongs in the list.
  for (plat::UINT_PTR id : {maintimer::kTipMove, maintimer::kFirstPush, maintimer::kPushPoll, maintimer::kRestart,
                            maintimer::kFloating}) {
    timers_.Kill(GetSafeHwnd(), id);
  }
  face_.Detach();
  host_.DestroyLockManager();
  Dialog::OnDestroy();
}

plat::BOOL COrvaneMgrUIDlg::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message != plat::WM_KEYDOWN && msg->message != plat::WM_SYSKEYDOWN) return Dialog::PreTranslateMessage(msg);
  const auto key = static_cast<plat::UINT>(msg->wParam);
  if (key == plat::ui::VK_F4) {
    // Posted, so that closing starts after this key message has been dealt with; TRUE keeps the
    // key from being processed further.
    plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
    return plat::TRUE;
  }
  // Alt turns a key into WM_SYSKEYDOWN.
  const bool altArrow = msg->message == plat::WM_SYSKEYDOWN &&
                        (key == plat::ui::VK_UP || key == plat::ui::VK_LEFT || key == plat::ui::VK_RIGHT);
  // The current page's view is told of refresh and navigation keys wherever the focus is. The
  // message still goes on to Dialog afterwards, so Backspace keeps working in an edit.
  if (key == plat::ui::VK_F5 || key == plat::ui::VK_BACK || altArrow) {
    const plat::HWND view = PageView(page_);
    if (view != nullptr) plat::SendMessage(view, mainmsg::kViewKey, key, 0);
  }
  return Dialog::PreTranslateMessage(msg);
}

void COrvaneMgrUIDlg::OnClose() {
  // The flag makes repeated close requests close the guide only once.
  if (!guideClosed_) {
    CloseFirstGuide();
    guideClosed_ = true;
  }
  Dialog::OnClose();
}

void COrvaneMgrUIDlg::OnCancel() {
  host_.CloseFeedbackDialog();
  Dialog::OnCancel();
}

void COrvaneMgrUIDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  if (page_ == kPageFunction) {
    plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
    // The timer starts when Track reports true and stops when no button is hovered. When Track
    // gives false over a hovered button, the timer is left as it is.
    if (tip_.Track(point))
      timers_.Set(GetSafeHwnd(), maintimer::kTipMove, 1);
    else if (tip_.Hovered() < 0)
      timers_.Kill(GetSafeHwnd(), maintimer::kTipMove);
  }
  Dialog::OnMouseMove(flags, point);
}

// The pointer left the window: it left the function buttons too.
void COrvaneMgrUIDlg::OnMouseLeave() {
  // Windows ends leave tracking once it has sent the leave message, so the flag is cleared to let
  // the next move ask for it again.
  tracking_ = false;
  tip_.Hide();
  timers_.Kill(GetSafeHwnd(), maintimer::kTipMove);
  Dialog::OnMouseLeave();
}

// The caption band: presses its buttons and tabs do not take.
bool COrvaneMgrUIDlg::InCaption(plat::POINT point) const {
  const plat::skin::DuiRect caption = face_.Rect(L"TitleForm");
  // Only the height counts, and the bottom edge is outside: for a band from 0 to 40, y = 39 is in
  // and y = 40 is not.
  return point.y >= caption.top && point.y < caption.bottom;
}

void COrvaneMgrUIDlg::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  if (InCaption(point) && !maximised_)
    plat::PostMessage(GetSafeHwnd(), plat::ui::WM_NCLBUTTONDOWN, static_cast<WPARAM>(plat::ui::HTCAPTION), 0);
  Dialog::OnLButtonDown(flags, point);
}

void COrvaneMgrUIDlg::OnLButtonDblClk(plat::UINT flags, plat::POINT point) {
  if (InCaption(point)) {
    // Passes the window's own form, so that the form test in OnCaptionDblClick succeeds.
    OnCaptionDblClick(reinterpret_cast<WPARAM>(face_.Form()), 0);
    return;
  }
  Dialog::OnLButtonDblClk(flags, point);
}

LRESULT COrvaneMgrUIDlg::OnCaptionDblClick(WPARAM w, LPARAM) {
  // The null test comes first, because a null w would otherwise match a missing form. Double
  // clicks from another form are ignored.
  if (face_.Form() == nullptr || reinterpret_cast<plat::skin::IUIFormObj*>(w) != face_.Form()) return 0;
  maximised_ ? Restore() : Maximise();
  return 0;
}
