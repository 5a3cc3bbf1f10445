/*
 * Creates the log-in window on its skinned form, runs it modally and routes its messages. OnCreate
 * loads the form and fills the name-to-control map that later steps read. On its first call
 * RunModal goes through BeginRun, which loads the remembered users, picks the starting page and
 * places the window visibly or hidden. WindowProc then hands skin events to the click, list and
 * edit handlers, and module answers to OnReply, which matches log-in and deletion answers by the
 * address of their reply record.
 */
#include "LoginDlg/CLoginDlg.h"

#include "Log/Log.h"
#include "LoginDlg/LoginControls.h"
#include "PlugInContract/IModule.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

// Posted to itself before a hidden run: the modal run shows the window, this hides it again.
constexpr plat::UINT kMsgStayHidden = plat::WM_USER + 0x0711;
constexpr plat::UINT kReplyLogin = 1046;
constexpr int kSyncRemembered = 1050;

// OnReply passes these on without an address check of its own, because the window itself holds no
// reply records for them.
bool IsPagesReply(plat::UINT message) {
  return message == 1047 || message == 1048 || message == 1049 || message == 1061 || message == 1062;
}

}  // namespace

CLoginDlg::CLoginDlg(ILoginHost& host) : host_(host) {}

// The window is destroyed while this object is still complete, so OnDestroy runs as overridden
// here; from the base destructor the virtual call would no longer reach it.
CLoginDlg::~CLoginDlg() { DestroyWindow(); }

bool CLoginDlg::Create() {
  const plat::ui::RECT rect{0, 0, kWidth, kHeight};
  const plat::DWORD style = plat::ui::WS_POPUP | plat::ui::WS_SYSMENU | plat::ui::WS_MINIMIZEBOX;
  return CreateEx(0, L"#32770", L"Tessaly管家", style, rect, nullptr) != 0;
}

// A -1 makes the window creation fail, so Create returns false and RunModal gives up before any
// page is shown.
int CLoginDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  if (host_.SkinObject() == nullptr) {
    MGR_LOG(CLog::kError, L"CLoginDlg::OnCreate", L"Skin Not Open!");
    return -1;
  }
  form_ = DuiGetResObject(host_.SkinObject(), L"LoginDUI", GetSafeHwnd());
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CLoginDlg::OnCreate", L"Get LoginDUI Failed!");
    return -1;
  }
  if (!FindControls()) return -1;
  PrepareControls();
  return 0;
}

// Stops at the first name missing from the form and logs the failure text of its group. Once this
// succeeds, code may count on each listed control until OnDestroy empties the map.
bool CLoginDlg::FindControls() {
  for (const LoginControlGroup& group : LoginControlGroups()) {
    for (const wchar_t* name : group.names) {
      CtrlBase* control = DuiGetControl(form_, name, true);
      if (control == nullptr) {
        MGR_LOG(CLog::kError, L"CLoginDlg::OnCreate", L"%s", group.failure);
        return false;
      }
      controls_[name] = control;
    }
  }
  return true;
}

void CLoginDlg::PrepareControls() {
  // The name decides: a control is prepared as an edit when its name ends in "Edit", so a new edit
  // needs that ending.
  for (const auto& [name, control] : controls_)
    if (name.ends_with(L"Edit")) DuiPrepareEdit(control);
  for (const wchar_t* name : {L"SmsLoginForm", L"SmsPwdCountDownForm", L"MatchUserLVForm", L"DelUserInfoForm",
                              L"RegisMainForm", L"ResetMainForm", L"LoginLoadingForm",
                              L"RegSmsPwdCountDownForm", L"ResetSmsPwdCountDownForm"})
    ShowControl(name, false);
  DuiSelect(Control(L"MatchUserListView"))->ListAttachScrollBar(DuiSelect(Control(L"MatchLVScrollBar"))->Element());
  SetChecked(L"AgreedCheckbox", true);
  SetRegisterWarning(L"");
  SetText(L"ResetOterwayBtn", L"返回登录>>");
  BindClicks();
}

plat::BOOL CLoginDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::SetWindowText(GetSafeHwnd(), L"Tessaly管家");
  host_.SetAppIcon(GetSafeHwnd());
  return plat::TRUE;
}

void CLoginDlg::OnDestroy() {
  // The pointers are dropped before the base class finishes the destruction, so that a late
  // message finds null through Control and not a stale control.
  form_ = nullptr;
  controls_.clear();
  clicks_.clear();
  Dialog::OnDestroy();
}

CtrlBase* CLoginDlg::Control(const wchar_t* name) {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// The creation steps belong to the first call. A failure there destroys the window and returns -1
// without entering the modal loop.
int CLoginDlg::RunModal() {
  if (GetSafeHwnd() == nullptr && !Create()) return -1;
  if (!begun_) {
    begun_ = true;
    if (!BeginRun()) {
      DestroyWindow();
      return -1;
    }
  }
  if (hiddenAutoLogin_) plat::PostMessage(GetSafeHwnd(), kMsgStayHidden, 0, 0);
  return static_cast<int>(Dialog::RunModal());
}

// The steps of the window's creation that depend on the start flags.
bool CLoginDlg::BeginRun() {
  // The users must be loaded before the edits and the history list are filled from them.
  LoadRememberedUsers();
  if (paramMode_) ApplyHostParam();
  FillFromRememberedUsers();
  InitHistoryUserListView();
  if (refillFromHost_ || noAutoLogin_) ShowPendingResult();
  else SetWarningText(L"");
  // Token log-ins share the account page. A type other than account, token or SMS makes the start
  // fail.
  if (loginType_ == kAccountLogin || loginType_ == kTokenLogin) {
    ShowVerifyRow(false);
    SetPage(kPageAccount);
  } else if (loginType_ == kSmsLogin) {
    SwitchLoginType(kSmsLogin);
    SetPage(kPageSms);
  } else {
    return false;
  }
  refillFromHost_ = false;
  if (!hiddenAutoLogin_) {
    PlaceVisible();
    FocusFirstEmptyEdit();
    return true;
  }
  EnableControl(L"ProxySetBtn", false);
  PlaceHidden();
  // A refused request (-1) counts as a failed start, so that no invisible window is left waiting
  // for input.
  return OnBnClickedLogin() == 0;
}

// The window's corner when centred in the work area; 0, 0 when the area cannot be read.
plat::POINT CLoginDlg::CentredCorner() {
  const plat::ui::RECT area = host_.WorkArea();
  if (area.right <= area.left || area.bottom <= area.top) return {0, 0};
  // For a work area from (0, 0) to (1920, 1040) this gives ((1920 - 656) / 2, (1040 - 416) / 2) =
  // (632, 312). Adding left and top keeps the result right when the area does not start at 0, as
  // with a task bar on the left.
  return {area.left + (area.right - area.left - kWidth) / 2, area.top + (area.bottom - area.top - kHeight) / 2};
}

void CLoginDlg::PlaceVisible() {
  const plat::POINT corner = CentredCorner();
  // Setting the window topmost and at once back to normal lifts it above the others without
  // keeping it there. The zeros of the second call are ignored because of the no-move and no-size
  // flags.
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, corner.x, corner.y, kWidth, kHeight,
                         plat::ui::SWP_SHOWWINDOW);
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_SHOWWINDOW);
}

// Hidden where it would show, so that a failed hidden log-in brings it up centred.
void CLoginDlg::PlaceHidden() {
  const plat::POINT corner = CentredCorner();
  // The tool-window style keeps the window out of the task bar even while the modal run briefly
  // shows it.
  plat::ui::ModifyStyleEx(GetSafeHwnd(), 0, plat::ui::WS_EX_TOOLWINDOW);
  plat::ui::SetWindowPos(GetSafeHwnd(), nullptr, corner.x, corner.y, kWidth, kHeight,
                         plat::ui::SWP_HIDEWINDOW | plat::ui::SWP_NOACTIVATE | plat::ui::SWP_NOZORDER);
}

plat::LRESULT CLoginDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      if (wParam != 0) OnClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_DUI_LISTEVENT:
      if (wParam != 0) OnListEvent(*reinterpret_cast<const DuiListEvent*>(wParam));
      return 0;
    case WM_DUI_EDITCHANGE:
      if (wParam == 0) return 0;
      // The Enter key arrives as an edit change with a special flag and must not be handled as
      // changed text.
      if (lParam == DUI_EDIT_ENTER) OnEnter();
      else OnEditChange(reinterpret_cast<CtrlBase*>(wParam), lParam);
      return 0;
    case plat::WM_HELP:
      return 1;
    case kMsgApplyLoginParam:
      if (wParam != 0) ApplyLoginParam(*reinterpret_cast<const WebLoginParam*>(wParam));
      return 0;
    case kMsgStayHidden:
      // The flag is tested again because it may have been cleared since the message was posted;
      // the window must then stay visible.
      if (hiddenAutoLogin_) plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
      return 0;
    default:
      break;
  }
  if (OnReply(message, wParam)) return 0;
  return Dialog::WindowProc(message, wParam, lParam);
}

// The module's answers: only the records of this window are taken.
bool CLoginDlg::OnReply(plat::UINT message, plat::WPARAM wParam) {
  // An answer with another record's address is not taken and goes on to the base class.
  if (message == kReplyLogin && wParam == reinterpret_cast<plat::WPARAM>(&loginReply_)) {
    DealDoLoginResult(loginReply_);
    return true;
  }
  if (message == kReplyDelete && wParam == reinterpret_cast<plat::WPARAM>(&deleteReply_)) {
    DealDelUserInfoResult(deleteReply_);
    return true;
  }
  if (IsPagesReply(message)) {
    PagesReply(message, wParam);
    return true;
  }
  return false;
}

plat::BOOL CLoginDlg::PreTranslateMessage(plat::MSG* msg) {
  // The Esc of a window this one owns (the proxy settings, a message box) stays that window's.
  const bool ownedWindowsEscape = msg->wParam == plat::ui::VK_ESCAPE && msg->hwnd != GetSafeHwnd();
  // Keys are offered to OnKeyDown first; when it takes one, the dialog's own key handling does not
  // see it.
  if (msg->message == plat::WM_KEYDOWN && !ownedWindowsEscape && OnKeyDown(static_cast<plat::UINT>(msg->wParam))) {
    return plat::TRUE;
  }
  return Dialog::PreTranslateMessage(msg);
}

void CLoginDlg::OnTimer(plat::UINT_PTR id) {
  if (!PagesTimer(id)) Dialog::OnTimer(id);
}

void CLoginDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  // A size message can arrive before the controls are found or after they are dropped, hence the
  // null test.
  if (type == plat::ui::SIZE_RESTORED && Control(L"MinBtn") != nullptr) DuiSelect(Control(L"MinBtn"))->Redraw();
}

// False means either that no module is loaded or that it refused; a caller that must tell them
// apart asks HasModule.
bool CLoginDlg::Notify(int code, plat::WPARAM request, plat::LPARAM reply) {
  IModule* module = host_.DocModule();
  return module != nullptr && module->Notify(code, request, reply) != 0;
}

void CLoginDlg::SendUsage(const std::wstring& account, const std::wstring& key, const std::wstring& reserved,
                          const std::wstring& extra) {
  // The record is a member, not a local, so its address stays valid after the call; the next usage
  // point overwrites it.
  usage_ = UsageRecord{account, key, reserved, extra};
  Notify(1232, reinterpret_cast<plat::WPARAM>(&usage_), 0);
}

// Without a module the present list stays. Otherwise the answer replaces it whole, and since it is
// written to a local that is moved from at once, Sync must have filled it before returning.
void CLoginDlg::LoadRememberedUsers() {
  IModule* module = host_.DocModule();
  if (module == nullptr) return;
  tagAccountListRecord list;
  module->Sync(kSyncRemembered, 0, reinterpret_cast<plat::LPARAM>(&list));
  rememberedUsers_ = std::move(list);
}
