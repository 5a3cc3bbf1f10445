// The remembered users: the account page's filling, the history and match lists, deletion.
#include <algorithm>

#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "LoginDlg/LoginRules.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/Format.h"

using namespace plat::skin;

namespace {

constexpr int kRowHeight = 30;
constexpr int kMaxRows = 3;
constexpr int kListFrame = 2;
constexpr std::size_t kShownPasswordChars = 8;
constexpr int kCodeDeleteUser = 1051;

// Limits what the password edit shows: a stored text of 40 characters appears as its first 8,
// while passwordCipher_ keeps all 40 for the request.
std::wstring ShownPassword(const std::wstring& password) { return password.substr(0, kShownPasswordChars); }

}  // namespace

// The pointer leads into rememberedUsers_.accounts, so it must not be kept across
// LoadRememberedUsers or any other change of that list. Returns null when no ACCOUNT is equal.
const AccountInfo* CLoginDlg::FindUser(const std::wstring& account) const {
  const auto& users = rememberedUsers_.accounts;
  const auto it = std::find_if(users.begin(), users.end(), [&](const AccountInfo& u) { return u.ACCOUNT == account; });
  return it == users.end() ? nullptr : &*it;
}

// Picks the account in steps: the host's record if asked for, then the handed-over account of a
// token log-in, which replaces it, and the front remembered user if both leave it empty. A
// remembered user of the chosen account overrides the password and both flags.
void CLoginDlg::FillFromRememberedUsers() {
  std::wstring account;
  std::wstring password;
  int remember = 1;
  // -1 stands for no known choice. It ticks the auto-log-in box like a 1 does, but does not start
  // a log-in, which needs exactly 1.
  int automatic = -1;
  if (refillFromHost_) {
    const LoginInfo info = host_.GetLoginInfo();
    account = info.account;
    password = info.password;
    remember = info.rememberPassword;
    automatic = info.autoLogin;
  }
  if (loginType_ == kTokenLogin) {
    account = handedParam_.account;
    // The host's password belongs to the account just replaced, so it must not stay beside the
    // handed-over one.
    password.clear();
  }
  if (!account.empty()) {
    if (const AccountInfo* user = FindUser(account)) {
      password = user->PASSWORD;
      remember = user->REM_PSW;
      automatic = user->AUTO_LOGIN;
    }
  } else if (!rememberedUsers_.accounts.empty()) {
    const AccountInfo& newest = rememberedUsers_.accounts.front();
    account = newest.ACCOUNT;
    password = newest.PASSWORD;
    remember = newest.REM_PSW;
    automatic = newest.AUTO_LOGIN;
  }
  currentAccount_ = account;
  passwordCipher_ = password;
  SetEdit(L"NormalLoginUserEdit", account);
  SetEdit(L"NormalLoginPwdEdit", ShownPassword(password));
  SetChecked(L"RememberPwdCheckBox", remember != 0);
  if (automatic == 0) {
    SetChecked(L"AutoLoginCheckBox", false);
    return;
  }
  // Auto-log-in implies remembering: with remember 0 and automatic 1 both boxes end up ticked,
  // whatever was set above.
  SetChecked(L"RememberPwdCheckBox", true);
  SetChecked(L"AutoLoginCheckBox", true);
  // Signing in unseen needs a stored choice of 1, no restart, and both an account and a password;
  // with one missing the user has to act.
  if (automatic == 1 && !noAutoLogin_ && !account.empty() && !password.empty()) hiddenAutoLogin_ = true;
}

// Makes the account current and brings the password and the check boxes in line with it. Except
// for an empty account it does not write the account edit, so callers such as TakeListAccount do
// that first.
void CLoginDlg::SelectAccount(const std::wstring& account) {
  currentAccount_ = account;
  if (account.empty()) {
    passwordCipher_.clear();
    for (const wchar_t* edit : {L"NormalLoginUserEdit", L"SmsLoginUserEdit", L"NormalLoginPwdEdit", L"SmsLoginPwdEdit"})
      SetEdit(edit, L"");
  } else if (const AccountInfo* user = FindUser(account); user != nullptr && loginType_ != kSmsLogin) {
    passwordCipher_ = user->PASSWORD;
    SetEdit(L"NormalLoginPwdEdit", ShownPassword(user->PASSWORD));
  } else if (loginType_ == kSmsLogin) {
    // In an SMS log-in the password is what was typed in the SMS edit, even for a remembered
    // account.
    passwordCipher_ = EditText(L"SmsLoginPwdEdit");
  } else {
    passwordCipher_.clear();
    SetEdit(L"NormalLoginPwdEdit", L"");
  }
  const AccountInfo* user = account.empty() ? nullptr : FindUser(account);
  // The box follows whether a password is stored, not the user's REM_PSW. Auto-log-in is only ever
  // unticked here, as it cannot work without a stored password.
  const bool stored = user != nullptr && !user->PASSWORD.empty();
  SetChecked(L"RememberPwdCheckBox", stored);
  if (!stored) SetChecked(L"AutoLoginCheckBox", false);
}

// Fills a list with accounts, one row each; rows show them in the row's static.
void CLoginDlg::FillList(const wchar_t* list, const wchar_t* row, const wchar_t* text,
                         const std::vector<std::wstring>& accounts) {
  IDUIControlBase* ctrl = DuiSelect(Control(list));
  ctrl->ListClear();
  ISkinObjResBase* model = DuiSelect(Control(row))->Element();
  ctrl = DuiSelect(Control(list));
  // The template has to be set before the first insert, since the label looked up in each new row
  // comes from it.
  ctrl->ListSetTemplate(model);
  ctrl->ListSetRowHeight(kRowHeight);
  for (const std::wstring& account : accounts) {
    const int index = DuiSelect(Control(list))->ListInsertRow(-1, L"");
    ISkinObjResBase* inserted = DuiSelect(Control(list))->ListRow(index);
    // A row that could not be fetched or has no such label is skipped, and the loop goes on.
    if (CtrlBase* label = inserted == nullptr ? nullptr : DuiGetControl(inserted, text, true))
      DuiSetControlText(label, account);
  }
}

void CLoginDlg::InitHistoryUserListView() {
  DuiSelect(Control(L"MatchUserListView"))->ListClear();
  std::vector<std::wstring> accounts;
  // Rows keep the order of rememberedUsers_.accounts, so a row's index is also the user's index
  // there. AskDeleteUser relies on this; sorting or filtering here would make it offer the wrong
  // account.
  for (const AccountInfo& user : rememberedUsers_.accounts) {
    if (accounts.size() == kMaxRows) break;
    accounts.push_back(user.ACCOUNT);
  }
  FillList(L"HistoryUserListView", L"UserLVItemForm", L"UserLVItemStatic", accounts);
}

void CLoginDlg::ShowHistoryList(bool show) {
  CtrlBase* list = Control(L"HistoryUserListView");
  const int rows = std::min(DuiSelect(list)->ListCount(), kMaxRows);
  // show is only a wish: an SMS log-in or an empty list keeps the list closed.
  historyListShown_ = show && loginType_ != kSmsLogin && rows > 0;
  if (historyListShown_) {
    CloseMatchList();
    DuiRect layout = DuiSelect(list)->GetLayout();
    // Two rows give 2 * 30 + 2 = 62; three, the most shown, give 92.
    layout.SetHeight(rows * kRowHeight + kListFrame);
    DuiSelect(list)->SetLayout(layout);
  }
  DuiSelect(list)->SetVisible(ToDuiBool(historyListShown_));
  if (!historyListShown_) DuiSelect(list)->ListSetHighlight(-1);
  UncoverEdits();
}

// The edits under an open drop-down are windows of their own, drawn above the form: they
// step aside while a list covers them.
void CLoginDlg::UncoverEdits() {
  const bool covered = historyListShown_ || matchListShown_;
  ShowControl(L"NormalLoginPwdEdit", !covered);
  // The code edit returns only if its picture is visible, so closing a list does not reveal it
  // when no code is asked for.
  ShowControl(L"VerifyEdit", !covered && IsVisible(L"VerifyLogo"));
}

// The remembered accounts that contain the typed text. The list hangs over the password box:
// a typed account that is the only one it would offer opens none.
void CLoginDlg::ShowMatchList() {
  const std::wstring typed = TrimText(EditText(L"NormalLoginUserEdit"));
  std::vector<std::wstring> matches;
  if (loginType_ != kSmsLogin && !typed.empty())
    for (const AccountInfo& user : rememberedUsers_.accounts)
      if (user.ACCOUNT.find(typed) != std::wstring::npos) matches.push_back(user.ACCOUNT);
  // With only "anna" remembered, typing "anna" opens nothing. If "anna2" is remembered too, both
  // match and the list opens.
  if (matches.size() == 1 && matches.front() == typed) matches.clear();
  FillList(L"MatchUserListView", L"MatchUserLVItemForm", L"MatchUserLVItemStatic", matches);
  if (matches.empty()) return CloseMatchList();
  // Only one list may be open. ShowHistoryList and CloseMatchList each close the other before they
  // open or after they find nothing to show.
  ShowHistoryList(false);
  CtrlBase* form = Control(L"MatchUserLVForm");
  DuiRect layout = DuiSelect(form)->GetLayout();
  // The height stops at three rows, though the list holds every match: five matches still give 3 *
  // 30 + 2 = 92.
  layout.SetHeight(std::min(static_cast<int>(matches.size()), kMaxRows) * kRowHeight + kListFrame);
  DuiSelect(form)->SetLayout(layout);
  DuiSelect(form)->SetVisible(DUI_TRUE);
  DuiSelect(Control(L"MatchUserListView"))->ListSetHighlight(0);
  matchListShown_ = true;
  UncoverEdits();
}

void CLoginDlg::CloseMatchList() {
  ShowControl(L"MatchUserLVForm", false);
  matchListShown_ = false;
  UncoverEdits();
}

void CLoginDlg::CloseLists() {
  ShowHistoryList(false);
  CloseMatchList();
}

void CLoginDlg::MoveListSelection(int step) {
  const wchar_t* name = matchListShown_ ? L"MatchUserListView" : L"HistoryUserListView";
  IDUIControlBase* list = DuiSelect(Control(name));
  const int count = list->ListCount();
  // std::clamp needs an upper bound not below the lower one, which count - 1 would break for an
  // empty list.
  if (count == 0) return;
  // Stops at the ends instead of wrapping: in three rows, 2 + 1 stays 2. With no highlight, -1 + 1
  // gives the first row.
  const int index = std::clamp(list->ListHighlight() + step, 0, count - 1);
  list->ListSetHighlight(index);
  const std::wstring account = GetHighlightedAccount(name);
  // At the end of the list the account does not change, and returning here keeps a password typed
  // for it.
  if (account == currentAccount_) return;
  SetEdit(L"NormalLoginUserEdit", account);
  SelectAccount(account);
}

std::wstring CLoginDlg::GetHighlightedAccount(const wchar_t* list) {
  IDUIControlBase* ctrl = DuiSelect(Control(list));
  const int index = ctrl->ListHighlight();
  ISkinObjResBase* row = index < 0 ? nullptr : ctrl->ListRow(index);
  // The string_view makes this a comparison of the text; two plain pointers would compare
  // addresses.
  const wchar_t* text = list == std::wstring_view(L"MatchUserListView") ? L"MatchUserLVItemStatic" : L"UserLVItemStatic";
  CtrlBase* label = row == nullptr ? nullptr : DuiGetControl(row, text, true);
  return label == nullptr ? std::wstring() : DuiGetControlText(label);
}

void CLoginDlg::TakeListAccount(const std::wstring& account) {
  SetEdit(L"NormalLoginUserEdit", account);
  SelectAccount(account);
  ShowVerifyRow(CodePendingFor(account));
}

void CLoginDlg::OnListEvent(const DuiListEvent& event) {
  const bool history = event.list == Control(L"HistoryUserListView");
  const bool match = event.list == Control(L"MatchUserListView");
  if (!history && !match) return;
  const wchar_t* name = history ? L"HistoryUserListView" : L"MatchUserListView";
  // In the match list a highlight alone takes the account. The history list waits for a click, so
  // moving through it leaves it open.
  if (event.code == DUI_LIST_HIGHLIGHT && match) {
    TakeListAccount(GetHighlightedAccount(name));
    CloseMatchList();
    SetWarningText(L"");
    return;
  }
  if (event.code != DUI_LIST_CLICK) return;
  // Handled before the row is highlighted, so asking to delete a user does not select that
  // account.
  if (history && event.name == L"UserLVItemDelBtn") return AskDeleteUser(event.index);
  DuiSelect(event.list)->ListSetHighlight(event.index);
  // The account must be read before CloseLists, because hiding the history list resets its
  // highlight to -1 and the name would come back empty.
  TakeListAccount(GetHighlightedAccount(name));
  CloseLists();
  SetWarningText(L"");
  // The account is chosen whole; the password comes next, in the box the list covered.
  FocusEdit(L"NormalLoginPwdEdit");
}

void CLoginDlg::AskDeleteUser(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= rememberedUsers_.accounts.size()) return;
  deleteIndex_ = index;
  // The name is kept as well as the index because DeleteRememberedUser looks the user up by name,
  // which still fits if the list has changed meanwhile.
  deleteAccount_ = rememberedUsers_.accounts[static_cast<std::size_t>(index)].ACCOUNT;
  SetText(L"DelUserWarnBtn", plat::Format(L"确定删除%s帐号？", deleteAccount_.c_str()));
  DuiSelect(Control(L"DelUserInListRadio"))->SelectRadio();
  deleteMode_ = 0;
  ShowHistoryList(false);
  SetPage(kPageDelete);
}

void CLoginDlg::DeleteRememberedUser() {
  SetWarningText(L"");
  const AccountInfo* user = FindUser(deleteAccount_);
  if (user == nullptr) return;
  // A user without a USERNAME is named to the module by ACCOUNT. Request and reply are members
  // because their addresses go out with Notify.
  deleteRequest_ = DeleteAccountRecord{deleteMode_, user->USERNAME.empty() ? user->ACCOUNT : user->USERNAME};
  deleteReply_ = tagAccountReply{};
  deleteReply_.hWnd = GetSafeHwnd();
  deleteReply_.uMsg = kReplyDelete;
  Notify(kCodeDeleteUser, reinterpret_cast<plat::WPARAM>(&deleteRequest_), reinterpret_cast<plat::LPARAM>(&deleteReply_));
}

void CLoginDlg::CancelDeleteUser() {
  DuiSelect(Control(L"HistoryUserListView"))->ListSetHighlight(-1);
  deleteIndex_ = -1;
  SetPage(kPageAccount);
}

void CLoginDlg::DealDelUserInfoResult(const tagAccountReply& reply) {
  if (reply.nResult != 0) {
    SetWarningText(L"删除帐号失败");
  } else {
    SetWarningText(L"");
    // The reload comes first: the history list and the new front account below are both read from
    // it.
    LoadRememberedUsers();
    InitHistoryUserListView();
    // Must run while currentAccount_ is still the old one; SelectAccount below replaces it.
    if (pages_.Codes().PendingAccount() == currentAccount_) pages_.Codes().ForgetPendingCode();
    SetEdit(L"NormalLoginUserEdit", rememberedUsers_.accounts.empty() ? L"" : rememberedUsers_.accounts.front().ACCOUNT);
    ShowVerifyRow(CodePendingFor(EditText(L"NormalLoginUserEdit")));
  }
  // Runs after a failure too, where the edit is unchanged and the same account gets its stored
  // password back.
  SelectAccount(EditText(L"NormalLoginUserEdit"));
  DuiSelect(Control(L"HistoryUserListView"))->ListSetHighlight(-1);
  SetPage(kPageAccount);
  deleteIndex_ = -1;
  deleteMode_ = 0;
  deleteAccount_.clear();
}

void CLoginDlg::ForgetStoredPassword(const std::wstring& userName) {
  // Clears the copy in memory for each entry of that name. SelectAccount then treats the user as
  // having no stored password and unticks both boxes.
  for (AccountInfo& user : rememberedUsers_.accounts)
    if (user.USERNAME == userName) user.PASSWORD.clear();
}
