// The start flags, the handed-over parameters and the window's style.
#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

void CLoginDlg::Prepare(const Start& start) {
  MGR_LOG(CLog::kInfo, L"CLoginDlg::Prepare", L"web %d source %d restart %d code %d", start.webStart ? 1 : 0,
          start.source, start.restart ? 1 : 0, start.reLoginCode);
  const bool web = start.source == kTokenLogin;
  // A restart must not sign in by itself: FillFromRememberedUsers sets hiddenAutoLogin_ only while
  // this flag is off.
  noAutoLogin_ = start.restart;
  paramMode_ = start.restart || web;
  if (web) loginType_ = kTokenLogin;
  // A web start signs in at once without showing itself, unless its hand-over was invalid
  // or it is for another account.
  hiddenAutoLogin_ = web && start.webStart;
  if (start.hasParam && start.reLoginCode != 0) ExplainReLogin(start.reLoginCode);
}

void CLoginDlg::SetAutoLogin() {
  // Makes FillFromRememberedUsers begin with the host's log-in record. That filling may turn
  // hiddenAutoLogin_ on again after it is cleared here.
  refillFromHost_ = true;
  hiddenAutoLogin_ = false;
}

// As a start for a re-log-in code does, without the restart.
void CLoginDlg::ExplainReLogin(int code) {
  noAutoLogin_ = true;
  // The code is wrapped in a LoginReply, so it takes the same form as the answer to a log-in.
  LoginReply pending;
  pending.nResult = code;
  SetLoginResult(pending);
}

void CLoginDlg::ReLogin() {
  RestoreWindowStyle();
}

void CLoginDlg::ApplyHostParam() {
  const WebLoginParam param = host_.LoginParam();
  if (param.loginText.empty()) return;
  ApplyLoginParam(param);
}

void CLoginDlg::ApplyLoginParam(const WebLoginParam& param) {
  MGR_LOG(CLog::kInfo, L"CLoginDlg::ApplyLoginParam", L"page %d, text %d", page_, param.loginText.empty() ? 0 : 1);
  if (param.loginText.empty()) return;
  // Stored before anything else, because FillTokenRequest reads the token and the account from
  // handedParam_ and not from an argument.
  handedParam_ = param;
  ApplyToPage(param);
  // Handed over to a running window with a token: it signs in with that token.
  if (InModalLoop() && !param.token.empty() && !LoggingIn()) {
    // ApplyToPage may just have switched to an account log-in; setting the type here sends
    // OnBnClickedLogin to FillTokenRequest.
    loginType_ = kTokenLogin;
    OnBnClickedLogin();
  }
}

void CLoginDlg::ApplyToPage(const WebLoginParam& param) {
  // Brings the window from whatever page it is on to the handed-over account. Pages without a case
  // take the account only when numbered above kPageResetDone; the rest stay unchanged.
  switch (page_) {
    case kPageDelete:
      DuiSelect(Control(L"HistoryUserListView"))->ListSetHighlight(-1);
      deleteIndex_ = -1;
      SetWarningText(L"");
      // The same account is already in place, so going back is enough and the edits keep their
      // content.
      if (currentAccount_ == param.account) {
        SetPage(kPageAccount);
        return;
      }
      TakeAccountFromParam(param.account);
      SetPage(kPageAccount);
      return;
    case kPageAccount:
    case 1:
    case kPageSms:
      TakeAccountFromParam(param.account);
      SetPage(kPageAccount);
      return;
    case kPageRegister:
      TakeAccountFromParam(param.account);
      pages_.Register().BackToLoginFromRegister();
      return;
    case kPageReset:
      TakeAccountFromParam(param.account);
      pages_.Reset().BackToLoginFromReset();
      return;
    default:
      if (page_ > kPageResetDone) TakeAccountFromParam(param.account);
      return;
  }
}

// The account page takes the account for an account log-in.
void CLoginDlg::TakeAccountFromParam(const std::wstring& account) {
  SetWarningText(L"");
  currentAccount_ = account;
  passwordCipher_.clear();
  // Must be settled before SelectAccount below, which in an SMS log-in would take the password
  // from the SMS edit instead of the remembered user. A token log-in keeps its type.
  if (loginType_ != kTokenLogin) loginType_ = kAccountLogin;
  SetEdit(L"NormalLoginUserEdit", account);
  ShowVerifyRow(CodePendingFor(account));
  SelectAccount(account);
  ShowControl(L"NormalLoginForm", true);
  ShowControl(L"SmsLoginForm", false);
  SetText(L"ChangeLoginTypeBtn", L"短信登录");
}

void CLoginDlg::ShowPendingResult() {
  // A result of 0 means nothing is waiting; any other goes through the same handling as a log-in
  // answer.
  if (pendingResult_.nResult != 0) DealDoLoginResult(pendingResult_);
  else SetWarningText(L"");
}

void CLoginDlg::RestoreWindowStyle() {
  const plat::HWND hwnd = GetSafeHwnd();
  if (hwnd == nullptr) return;
  if (hiddenAutoLogin_) {
    plat::ui::ModifyStyle(hwnd, 0, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU | plat::ui::WS_MINIMIZEBOX);
    plat::ui::ModifyStyleEx(hwnd, plat::ui::WS_EX_TOOLWINDOW, 0);
    plat::ui::RECT rect;
    plat::ui::GetWindowRect(hwnd, &rect);
    // An empty rectangle, for example left 0 and right 0, gives no usable position, so
    // PlaceVisible chooses one. Otherwise the window keeps its top left corner and gets the full
    // kWidth by kHeight.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
      PlaceVisible();
    } else {
      plat::ui::SetWindowPos(hwnd, nullptr, rect.left, rect.top, kWidth, kHeight,
                             plat::ui::SWP_NOZORDER | plat::ui::SWP_SHOWWINDOW);
    }
  }
  plat::ui::ShowWindow(hwnd, plat::ui::SW_SHOWNORMAL);
  FocusFirstEmptyEdit();
}
