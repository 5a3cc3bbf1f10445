// Clicks, edit changes and keys of the log-in window.
#include "LoginDlg/CLoginDlg.h"
#include "LoginDlg/LoginRules.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr const wchar_t* kLengthWarning = L"密码不能超过16个字符";

}  // namespace

// Keys the handlers by the control pointer that Control gives at this moment, so it has to run
// after the form's controls exist. Both log-in buttons share ClickLogin, which tells the two kinds
// apart by state and not by button. A control left out of the table is passed on by name in
// OnClick.
void CLoginDlg::BindClicks() {
  const std::pair<const wchar_t*, ClickHandler> table[] = {
      {L"ProxySetBtn", &CLoginDlg::ClickProxy},
      {L"MinBtn", &CLoginDlg::ClickMin},
      {L"CloseBtn", &CLoginDlg::ClickClose},
      {L"NormalLoginBtn", &CLoginDlg::ClickLogin},
      {L"SmsLoginBtn", &CLoginDlg::ClickLogin},
      {L"ChangeLoginTypeBtn", &CLoginDlg::ClickChangeType},
      {L"NormalLoginUserEdit", &CLoginDlg::ClickFocusEdit},
      {L"NormalLoginPwdEdit", &CLoginDlg::ClickFocusEdit},
      {L"SmsLoginUserEdit", &CLoginDlg::ClickFocusEdit},
      {L"SmsLoginPwdEdit", &CLoginDlg::ClickFocusEdit},
      {L"UserListBtn", &CLoginDlg::ClickUserList},
      {L"DelUserInListRadio", &CLoginDlg::ClickDeleteMode},
      {L"DelUserAllInfoRadio", &CLoginDlg::ClickDeleteMode},
      {L"DelUserOkBtn", &CLoginDlg::ClickDeleteOk},
      {L"DelUserCancelBtn", &CLoginDlg::ClickDeleteCancel},
      {L"AutoLoginCheckBox", &CLoginDlg::ClickAutoLogin},
      {L"RememberPwdCheckBox", &CLoginDlg::ClickRememberPwd},
  };
  for (const auto& [name, handler] : table) clicks_[Control(name)] = handler;
}

void CLoginDlg::OnClick(CtrlBase* control) {
  host_.CloseTrayMenu();
  // The list button is excepted because ClickUserList toggles the list: closing it here first
  // would make a click on an open list open it again.
  if (control != Control(L"UserListBtn")) ShowHistoryList(false);
  // The account edit and the match list's scroll bar keep the match list open, so it can be
  // scrolled without vanishing.
  if (control != Control(L"NormalLoginUserEdit") && control != Control(L"MatchLVScrollBar")) CloseMatchList();
  const auto it = clicks_.find(control);
  if (it != clicks_.end()) return (this->*(it->second))(control);
  // Not in the table: the pointer is turned back into its form name, because the code,
  // registration and reset pages know their controls by name.
  for (const auto& [name, known] : controls_)
    if (known == control) return PagesClick(name);
}

void CLoginDlg::ClickProxy(CtrlBase*) { host_.ShowProxyDlg(GetSafeHwnd()); }

void CLoginDlg::ClickMin(CtrlBase*) { plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE); }

void CLoginDlg::ClickClose(CtrlBase*) {
  host_.EndProcessLater();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  EndDialog(plat::ui::IDCANCEL);
}

void CLoginDlg::ClickLogin(CtrlBase*) {
  {
    // ServiceClosed clears this flag under the same lock; a click on a log-in button allows it
    // again. The inner block frees the lock before the log-in starts.
    std::lock_guard<std::mutex> hold(host_.ReloginLock());
    reloginAllowed_ = true;
  }
  OnBnClickedLogin();
}

void CLoginDlg::ClickChangeType(CtrlBase*) {
  SetWarningText(L"");
  // Read before SwitchLoginType, which overwrites loginType_; SetPage below needs the same
  // decision.
  const bool toAccount = loginType_ == kSmsLogin;
  SwitchLoginType(toAccount ? kAccountLogin : kSmsLogin);
  SetPage(toAccount ? kPageAccount : kPageSms);
}

void CLoginDlg::ClickFocusEdit(CtrlBase* control) { DuiSelect(control)->SetFocus(); }

void CLoginDlg::ClickUserList(CtrlBase*) {
  ShowHistoryList(!historyListShown_);
  FocusEdit(L"NormalLoginUserEdit");
}

void CLoginDlg::ClickDeleteMode(CtrlBase* control) { deleteMode_ = control == Control(L"DelUserAllInfoRadio") ? 1 : 0; }

void CLoginDlg::ClickDeleteOk(CtrlBase*) { DeleteRememberedUser(); }

void CLoginDlg::ClickDeleteCancel(CtrlBase*) { CancelDeleteUser(); }

void CLoginDlg::ClickAutoLogin(CtrlBase*) {
  // Automatic log-in depends on a remembered password, so ticking it ticks the other box too.
  // ClickRememberPwd keeps the rule from the other side by clearing this one.
  if (Checked(L"AutoLoginCheckBox")) SetChecked(L"RememberPwdCheckBox", true);
}

void CLoginDlg::ClickRememberPwd(CtrlBase*) {
  if (!Checked(L"RememberPwdCheckBox")) SetChecked(L"AutoLoginCheckBox", false);
}

void CLoginDlg::OnEditChange(CtrlBase* control, plat::LPARAM flag) {
  const bool atLimit = flag == DUI_EDIT_LIMIT;
  if (control == Control(L"NormalLoginUserEdit")) {
    SetWarningText(L"");
    currentAccount_ = EditText(L"NormalLoginUserEdit");
    ShowMatchList();
    ShowHistoryList(false);
    // The stored password belongs to the account typed before, so a changed account drops both the
    // cipher and the visible text.
    passwordCipher_.clear();
    SetEdit(L"NormalLoginPwdEdit", L"");
    // The verify row follows the typed text: it shows again once the trimmed account equals the
    // one a code is pending for.
    ShowVerifyRow(CodePendingFor(currentAccount_));
  } else if (control == Control(L"NormalLoginPwdEdit")) {
    SetWarningText(atLimit ? kLengthWarning : L"");
    passwordCipher_ = EncryptLoginPassword(EditText(L"NormalLoginPwdEdit"));
  } else if (control == Control(L"SmsLoginUserEdit")) {
    currentAccount_ = EditText(L"SmsLoginUserEdit");
    SetWarningText(L"");
    passwordCipher_.clear();
    SetEdit(L"SmsLoginPwdEdit", L"");
  } else if (control == Control(L"SmsLoginPwdEdit")) {
    SetWarningText(atLimit ? kLengthWarning : L"");
    // Unlike the account page, the text is kept as typed, so passwordCipher_ holds an encrypted
    // value only for account log-in.
    passwordCipher_ = EditText(L"SmsLoginPwdEdit");
  } else if (control == Control(L"VerifyEdit")) {
    SetWarningText(L"");
  } else {
    for (const auto& [name, known] : controls_)
      if (known == control) return PagesEditChange(name, atLimit);
  }
}

// Enter: the highlighted match, else the log-in; the registration and reset pages' own
// actions on their pages.
void CLoginDlg::OnEnter() {
  if (page_ == kPageAccount || page_ == kPageSms) {
    // With the match list open, Enter only takes over the highlighted account; it needs a second
    // Enter to log in.
    if (matchListShown_) {
      TakeListAccount(GetHighlightedAccount(L"MatchUserListView"));
      CloseLists();
      return;
    }
    // LoggingIn() keeps a repeated Enter from sending another request while one is under way.
    if ((loginType_ == kAccountLogin || loginType_ == kSmsLogin) && !LoggingIn()) {
      CloseLists();
      OnBnClickedLogin();
    }
    return;
  }
  PagesEnter(page_);
}

bool CLoginDlg::OnKeyDown(plat::UINT key) {
  switch (key) {
    case plat::ui::VK_TAB:
      // Tab closes the lists but still returns false, so the key is not reported as used up and
      // can go on to move the focus.
      if (page_ == kPageAccount || page_ == kPageSms) CloseLists();
      return false;
    case plat::ui::VK_RETURN:
      OnEnter();
      return true;
    case plat::ui::VK_UP:
    case plat::ui::VK_DOWN:
      // Without an open list the arrows are not taken here. With one, up moves the selection by -1
      // and down by 1.
      if (!historyListShown_ && !matchListShown_) return false;
      MoveListSelection(key == plat::ui::VK_UP ? -1 : 1);
      return true;
    case plat::ui::VK_ESCAPE:
      // The window ends only through its close button: Esc closes an open list, or nothing.
      if (historyListShown_ || matchListShown_) CloseLists();
      return true;
    default:
      return false;
  }
}
