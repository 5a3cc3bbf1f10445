// The log-in window offscreen over a fake host and a fake file-manager module that records
// requests and answers only when the test says so.
#include <gtest/gtest.h>

#include <vector>

// Before Qt: Qt defines "slots".
#include "LoginDlg/CLoginDlg.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "ErrorText/ErrorText.h"
#include "PlugInContract/IModule.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "Untils/UserRegistry.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Folders.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

class FakeModule final : public IModule {
 public:
  std::vector<int> notified;
  LoginRequest lastLogin;
  LoginReply* loginReply = nullptr;
  DeleteAccountRecord lastDelete;
  tagAccountReply* deleteReply = nullptr;
  std::vector<AccountInfo> users;

  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t*, wchar_t*, plat::HWND*) override { return 0; }
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override {
    notified.push_back(code);
    if (code == 1046) {
      lastLogin = *reinterpret_cast<const LoginRequest*>(w);
      loginReply = reinterpret_cast<LoginReply*>(l);
    } else if (code == 1051) {
      lastDelete = *reinterpret_cast<const DeleteAccountRecord*>(w);
      deleteReply = reinterpret_cast<tagAccountReply*>(l);
    }
    return 1;
  }
  int Sync(int code, plat::WPARAM, plat::LPARAM l) override {
    if (code == 1050 && l != 0) reinterpret_cast<tagAccountListRecord*>(l)->accounts = users;
    return 1;
  }
  bool CanQuit() override { return true; }
  void Stop() override {}
  int Count(int code) const { return static_cast<int>(std::count(notified.begin(), notified.end(), code)); }
  // Posts the log-in answer as the module does.
  void AnswerLogin(int result, const std::wstring& account = L"") {
    ASSERT_NE(loginReply, nullptr);
    loginReply->nResult = result;
    loginReply->strAccount = account;
    loginReply->strPassId = L"gate";
    plat::PostMessage(loginReply->hWnd, loginReply->uMsg, reinterpret_cast<plat::WPARAM>(loginReply), 0);
  }
};

class FakeHost final : public ILoginHost {
 public:
  std::unique_ptr<Skin> skin = clienttest::OpenProgramSkin();
  FakeModule module;
  bool hasModule = true;
  std::vector<int> trayStates;
  LoginInfo info;
  bool loggedIn = false;
  WebLoginParam param;
  std::mutex lock;
  std::vector<std::wstring> boxes;
  int upgrades = 0;
  std::wstring bindGate;

  IModule* DocModule() override { return hasModule ? &module : nullptr; }
  Skin* SkinObject() override { return skin.get(); }
  void CloseTrayMenu() override {}
  void SetTrayState(int state) override { trayStates.push_back(state); }
  LoginInfo GetLoginInfo() override { return info; }
  void SetLoginInfo(const LoginInfo& i) override { info = i; }
  void SetLoggedIn() override { loggedIn = true; }
  WebLoginParam LoginParam() override { return param; }
  std::mutex& ReloginLock() override { return lock; }
  int MessageBox(const std::wstring& text, const std::wstring&, unsigned, unsigned) override {
    boxes.push_back(text);
    return 1;
  }
  void ShowBindNumDlg(plat::HWND, const std::wstring& gate, const std::wstring&) override { bindGate = gate; }
  void ShowProxyDlg(plat::HWND) override {}
  bool OpenWebPage(const std::wstring&) override { return false; }
  void CheckForceUpgrade(int) override { ++upgrades; }
  void EndProcessLater() override {}
  void SetAppIcon(plat::HWND) override {}
  plat::ui::RECT WorkArea() override { return {0, 0, 1280, 800}; }
};

AccountInfo User(const std::wstring& account, const std::wstring& password, int remember, int automatic) {
  AccountInfo user;
  user.ACCOUNT = user.USERNAME = account;
  user.PASSWORD = password;
  user.REM_PSW = remember;
  user.AUTO_LOGIN = automatic;
  return user;
}

class LoginDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitErrorTextMaps();
    ASSERT_NE(host_.skin, nullptr);
  }

  // Runs the window modally with steps run from inside the loop; the run's result.
  int Run(const std::function<void(CLoginDlg&)>& steps, const IAppLoginDialog::Start& start = {}) {
    dlg_ = std::make_unique<CLoginDlg>(host_);
    if (!dlg_->Create()) return -2;
    dlg_->Prepare(start);
    // Owned here: a run that never starts its loop leaves no call behind for the next test.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this, steps] {
      steps(*dlg_);
      if (plat::IsWindow(dlg_->Hwnd()) && !host_.loggedIn) dlg_->EndDialog(plat::ui::IDCANCEL);
    });
    timer.start(0);
    return dlg_->RunModal();
  }
  static void Pump() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static void Click(CLoginDlg& dlg, const wchar_t* name) {
    plat::SendMessage(dlg.Hwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(dlg.Control(name)), 0);
  }
  static void Type(CLoginDlg& dlg, const wchar_t* name, const std::wstring& text) {
    DuiSetControlEditText(dlg.Control(name), text);
    plat::SendMessage(dlg.Hwnd(), WM_DUI_EDITCHANGE, reinterpret_cast<plat::WPARAM>(dlg.Control(name)), 0);
  }
  static void Enter(CLoginDlg& dlg, const wchar_t* name) {
    plat::SendMessage(dlg.Hwnd(), WM_DUI_EDITCHANGE, reinterpret_cast<plat::WPARAM>(dlg.Control(name)), DUI_EDIT_ENTER);
  }
  static std::wstring Text(CLoginDlg& dlg, const wchar_t* name) { return DuiGetControlText(dlg.Control(name)); }
  static std::wstring Edit(CLoginDlg& dlg, const wchar_t* name) { return DuiGetControlEditText(dlg.Control(name)); }
  static bool Visible(CLoginDlg& dlg, const wchar_t* name) { return DuiSelect(dlg.Control(name))->IsVisible() != DUI_FALSE; }
  static bool Checked(CLoginDlg& dlg, const wchar_t* name) { return DuiGetControlCheck(dlg.Control(name)) != 0; }
  static void Shot(CLoginDlg& dlg, const std::string& name) {
    Pump();
    plat::ui::SaveWindowPng(dlg.Hwnd(), plat::JoinPath(plat::ui::ScreenshotDir(), name));
  }

  support::TempHome home_;
  FakeHost host_;
  std::unique_ptr<CLoginDlg> dlg_;
};

// A typed account and password go out once as an account log-in with the protected
// password; a second click while it runs sends nothing; success ends the run with OK,
// writes "LastAccount" and marks the host logged in.
TEST_F(LoginDlgTest, AccountLogInSucceeds) {
  const int result = Run([this](CLoginDlg& dlg) {
    Shot(dlg, "login-account.png");
    Type(dlg, L"NormalLoginUserEdit", L" 13800000001 ");
    Type(dlg, L"NormalLoginPwdEdit", L"pass1234");
    EXPECT_NE(dlg.PasswordCipher(), L"pass1234");
    Click(dlg, L"NormalLoginBtn");
    Click(dlg, L"NormalLoginBtn");
    EXPECT_EQ(host_.module.Count(1046), 1);
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageLoggingIn);
    Shot(dlg, "login-waiting.png");
    EXPECT_EQ(host_.module.lastLogin.strAccount, L"13800000001");
    EXPECT_EQ(host_.module.lastLogin.bPasswordProtected, 1);
    EXPECT_EQ(host_.module.lastLogin.strPassword, dlg.PasswordCipher());
    host_.module.AnswerLogin(0, L"13800000001");
    Pump();
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_TRUE(host_.loggedIn);
  EXPECT_EQ(host_.info.account, L"13800000001");
  EXPECT_EQ(host_.info.gateId, L"gate");
  std::wstring last;
  EXPECT_TRUE(ReadUserRegString(L"SOFTWARE\\Veltrane\\Orvanemgr", L"LastAccount", last));
  EXPECT_EQ(last, L"13800000001");
  EXPECT_EQ(host_.trayStates.back(), 5);
}

// Input checks refuse without a request and keep the input.
TEST_F(LoginDlgTest, InputChecksRefuse) {
  Run([this](CLoginDlg& dlg) {
    Click(dlg, L"NormalLoginBtn");
    EXPECT_EQ(Text(dlg, L"WarningTextStatic"), L"请输入Tessaly帐号");
    Type(dlg, L"NormalLoginUserEdit", L"someone");
    Click(dlg, L"NormalLoginBtn");
    EXPECT_EQ(Text(dlg, L"WarningTextStatic"), L"请输入密码");
    Click(dlg, L"ChangeLoginTypeBtn");
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageSms);
    EXPECT_EQ(Text(dlg, L"ChangeLoginTypeBtn"), L"帐号登录");
    Type(dlg, L"SmsLoginUserEdit", L"13490000000");
    Type(dlg, L"SmsLoginPwdEdit", L"123456");
    Click(dlg, L"SmsLoginBtn");
    EXPECT_EQ(Text(dlg, L"WarningTextStatic"), L"请输入正确的手机号");
    EXPECT_EQ(Edit(dlg, L"SmsLoginUserEdit"), L"13490000000");
    Shot(dlg, "login-sms.png");
    EXPECT_FALSE(dlg.LoggingIn());
  });
  EXPECT_EQ(host_.module.Count(1046), 0);
}

// Failures: the warning of the table, the page back, the tray state; a picture code follow-up
// remembers the account; 200050432 stops re-log-ins.
TEST_F(LoginDlgTest, FailedAnswers) {
  Run([this](CLoginDlg& dlg) {
    Type(dlg, L"NormalLoginUserEdit", L"13800000001");
    Type(dlg, L"NormalLoginPwdEdit", L"wrong");
    Click(dlg, L"NormalLoginBtn");
    host_.module.AnswerLogin(9);
    Pump();
    EXPECT_EQ(Text(dlg, L"WarningTextStatic"), L"密码错误，请输入正确的密码");
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageAccount);
    EXPECT_EQ(host_.trayStates.back(), 3);
    Shot(dlg, "login-wrong-password.png");

    Type(dlg, L"NormalLoginPwdEdit", L"wrong");
    Click(dlg, L"NormalLoginBtn");
    host_.module.AnswerLogin(-10001);
    Pump();
    EXPECT_EQ(host_.trayStates.back(), 7);

    Type(dlg, L"NormalLoginPwdEdit", L"wrong");
    Click(dlg, L"NormalLoginBtn");
    host_.module.AnswerLogin(200050423);
    Pump();
    EXPECT_EQ(dlg.PendingCodeKind(), CLoginDlg::kPictureCode);
    EXPECT_EQ(dlg.PendingCodeAccount(), L"13800000001");
    EXPECT_TRUE(Visible(dlg, L"VerifyEdit"));
    Click(dlg, L"NormalLoginBtn");
    EXPECT_EQ(Text(dlg, L"WarningTextStatic"), L"请输入验证码");
    Type(dlg, L"NormalLoginUserEdit", L"another");
    EXPECT_FALSE(Visible(dlg, L"VerifyEdit"));

    Type(dlg, L"NormalLoginUserEdit", L"13800000001");
    Type(dlg, L"NormalLoginPwdEdit", L"pw");
    DuiSetControlEditText(dlg.Control(L"VerifyEdit"), L"abcd");
    Click(dlg, L"NormalLoginBtn");
    EXPECT_EQ(host_.module.lastLogin.bNeedVerifyCode, 1);
    EXPECT_EQ(host_.module.lastLogin.strVerifyCode, L"abcd");
    host_.module.AnswerLogin(200050432);
    Pump();
    EXPECT_FALSE(dlg.AllowsReLogin());
    EXPECT_EQ(host_.boxes.size(), 1u);
    EXPECT_FALSE(dlg.LoggingIn());
  });
}

// Remembered users fill the page (the newest), the history list shows three of five, a
// stored password shows as its first 8 characters, typing filters the match list.
TEST_F(LoginDlgTest, RememberedUsersAndLists) {
  for (int i = 1; i <= 5; ++i)
    host_.module.users.push_back(User(L"1380000000" + std::to_wstring(i), L"STOREDPASSWORD" + std::to_wstring(i), 1, 0));
  Run([this](CLoginDlg& dlg) {
    EXPECT_EQ(Edit(dlg, L"NormalLoginUserEdit"), L"13800000001");
    EXPECT_EQ(Edit(dlg, L"NormalLoginPwdEdit"), L"STOREDPA");
    EXPECT_EQ(dlg.PasswordCipher(), L"STOREDPASSWORD1");
    EXPECT_TRUE(Checked(dlg, L"RememberPwdCheckBox"));
    EXPECT_FALSE(Checked(dlg, L"AutoLoginCheckBox"));
    Click(dlg, L"UserListBtn");
    EXPECT_TRUE(dlg.HistoryListShown());
    EXPECT_EQ(DuiSelect(dlg.Control(L"HistoryUserListView"))->ListCount(), 3);
    Shot(dlg, "login-history.png");
    Click(dlg, L"UserListBtn");
    EXPECT_FALSE(dlg.HistoryListShown());
    Type(dlg, L"NormalLoginUserEdit", L"00003");
    EXPECT_TRUE(dlg.MatchListShown());
    EXPECT_EQ(DuiSelect(dlg.Control(L"MatchUserListView"))->ListCount(), 1);
    Shot(dlg, "login-match.png");
    Enter(dlg, L"NormalLoginUserEdit");
    EXPECT_EQ(Edit(dlg, L"NormalLoginUserEdit"), L"13800000003");
    EXPECT_EQ(dlg.PasswordCipher(), L"STOREDPASSWORD3");
    Type(dlg, L"NormalLoginUserEdit", L"nothing");
    EXPECT_FALSE(dlg.MatchListShown());
  });
}

// The suggestions of the account box hang over the password box. A click on one takes its
// account and moves on to the password box, so that the password typed next goes there and
// not into the account box; an account typed whole, the only one the list would offer,
// opens no list.
TEST_F(LoginDlgTest, ASuggestionTakenMovesOnToThePassword) {
  host_.module.users = {User(L"13800000001", L"", 0, 0), User(L"13800000002", L"", 0, 0)};
  Run([this](CLoginDlg& dlg) {
    Type(dlg, L"NormalLoginUserEdit", L"1380000000");
    ASSERT_TRUE(dlg.MatchListShown());
    Shot(dlg, "login-suggestions.png");
    DuiListEvent click;
    click.code = DUI_LIST_CLICK;
    click.list = dlg.Control(L"MatchUserListView");
    click.index = 1;
    plat::SendMessage(dlg.Hwnd(), WM_DUI_LISTEVENT, reinterpret_cast<plat::WPARAM>(&click), 0);
    EXPECT_EQ(Edit(dlg, L"NormalLoginUserEdit"), L"13800000002");
    EXPECT_FALSE(dlg.MatchListShown());
    EXPECT_TRUE(Visible(dlg, L"NormalLoginPwdEdit"));
    EXPECT_TRUE(support::PumpUntil(
        [&] { return DuiSelect(dlg.Control(L"NormalLoginPwdEdit"))->HasFocus() == DUI_TRUE; }, 5000))
        << "the account box keeps the keys";

    Type(dlg, L"NormalLoginUserEdit", L"13800000001");
    EXPECT_FALSE(dlg.MatchListShown()) << "a list of the typed account alone covers the password box";
    EXPECT_TRUE(Visible(dlg, L"NormalLoginPwdEdit"));
  });
}

// Esc, as the user presses it in the account box, closes the open account list and
// otherwise does nothing: only the close button ends the window (the client with it).
TEST_F(LoginDlgTest, EscapeClosesTheListButNotTheWindow) {
  host_.module.users = {User(L"13800000001", L"P1", 1, 0), User(L"13800000002", L"P2", 1, 0)};
  dlg_ = std::make_unique<CLoginDlg>(host_);
  ASSERT_TRUE(dlg_->Create());
  dlg_->Prepare({});
  // Into an edit of the form, from which Qt passes the key up to the window.
  const auto escape = [this] {
    Pump();
    QWidget* window = plat::ui::Window::FromHandle(dlg_->Hwnd())->Widget();
    QLineEdit* edit = window != nullptr ? window->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Escape);
  };
  bool listClosed = false;
  QTimer press;
  press.setSingleShot(true);
  QObject::connect(&press, &QTimer::timeout, [&] {
    Click(*dlg_, L"UserListBtn");
    EXPECT_TRUE(dlg_->HistoryListShown());
    escape();
    listClosed = !dlg_->HistoryListShown();
    escape();
    escape();
  });
  QTimer end;
  end.setSingleShot(true);
  QObject::connect(&end, &QTimer::timeout, [this] { dlg_->EndDialog(42); });
  press.start(0);
  end.start(100);
  EXPECT_EQ(dlg_->RunModal(), 42) << "Esc ended the window";
  EXPECT_TRUE(listClosed);
}

// Deleting with data sends the user's name and mode 1; the answer reloads the list and the
// page shows the next newest account.
TEST_F(LoginDlgTest, DeleteRememberedUser) {
  host_.module.users = {User(L"13800000001", L"P1", 1, 0), User(L"13800000002", L"P2", 1, 0)};
  Run([this](CLoginDlg& dlg) {
    Click(dlg, L"UserListBtn");
    DuiListEvent event{DUI_LIST_CLICK, dlg.Control(L"HistoryUserListView"), nullptr, 0, L"UserLVItemDelBtn"};
    plat::SendMessage(dlg.Hwnd(), WM_DUI_LISTEVENT, reinterpret_cast<plat::WPARAM>(&event), 0);
    EXPECT_EQ(dlg.Page(), CLoginDlg::kPageDelete);
    EXPECT_EQ(Text(dlg, L"DelUserWarnBtn"), L"确定删除13800000001帐号？");
    DuiSelect(dlg.Control(L"DelUserAllInfoRadio"))->SelectRadio();
    Click(dlg, L"DelUserAllInfoRadio");
    Shot(dlg, "login-delete.png");
    Click(dlg, L"DelUserOkBtn");
    EXPECT_EQ(host_.module.lastDelete.bDeleteFolder, 1);
    EXPECT_EQ(host_.module.lastDelete.strAccount, L"13800000001");
    host_.module.users.erase(host_.module.users.begin());
    ASSERT_NE(host_.module.deleteReply, nullptr);
    host_.module.deleteReply->nResult = 0;
    plat::PostMessage(dlg.Hwnd(), 1051, reinterpret_cast<plat::WPARAM>(host_.module.deleteReply), 0);
    Pump();
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageAccount);
    EXPECT_EQ(Edit(dlg, L"NormalLoginUserEdit"), L"13800000002");
    EXPECT_EQ(dlg.RememberedUsers().size(), 1u);
  });
}

// The newest remembered user with automatic log-in signs in hidden at once; a failure brings
// the window up. "/RESTART" never signs in by itself.
TEST_F(LoginDlgTest, AutomaticLogInAndRestart) {
  host_.module.users = {User(L"13800000001", L"P1", 1, 1)};
  Run([this](CLoginDlg& dlg) {
    Pump();
    EXPECT_EQ(host_.module.Count(1046), 1);
    EXPECT_TRUE(dlg.HiddenAutoLogin());
    EXPECT_FALSE(plat::ui::IsWindowVisible(dlg.Hwnd()));
    host_.module.AnswerLogin(9442);
    Pump();
    EXPECT_FALSE(dlg.HiddenAutoLogin());
    EXPECT_TRUE(plat::ui::IsWindowVisible(dlg.Hwnd())) << "a failed hidden log-in left the window hidden";
    EXPECT_EQ(plat::ui::GetWindowExStyle(dlg.Hwnd()) & plat::ui::WS_EX_TOOLWINDOW, 0u);
    EXPECT_FALSE(Text(dlg, L"WarningTextStatic").empty());
  });
  IAppLoginDialog::Start restart;
  restart.restart = true;
  restart.hasParam = true;
  Run([this](CLoginDlg& dlg) {
    Pump();
    EXPECT_EQ(host_.module.Count(1046), 1) << "a restart signed in by itself";
    EXPECT_TRUE(plat::ui::IsWindowVisible(dlg.Hwnd()));
  }, restart);
}

// "/RELOGIN=9442": the window shows the code's warning and does not sign in.
TEST_F(LoginDlgTest, ReLoginShowsTheHandedOverResult) {
  host_.module.users = {User(L"13800000001", L"P1", 1, 1)};
  IAppLoginDialog::Start relogin;
  relogin.restart = true;
  relogin.hasParam = true;
  relogin.reLoginCode = 9442;
  Run([this](CLoginDlg& dlg) {
    Pump();
    EXPECT_EQ(host_.module.Count(1046), 0);
    EXPECT_FALSE(Text(dlg, L"WarningTextStatic").empty());
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageAccount);
    Shot(dlg, "login-relogin.png");
  }, relogin);
}

// A web start signs in hidden with the handed-over token; without a token nothing is sent.
TEST_F(LoginDlgTest, WebHandOver) {
  host_.param.loginText = L"<xml/>";
  host_.param.account = L"13800000009";
  host_.param.token = L"tok";
  host_.param.gateid = L"g";
  IAppLoginDialog::Start web;
  web.webStart = true;
  web.source = 3;
  Run([this](CLoginDlg& dlg) {
    Pump();
    EXPECT_EQ(host_.module.Count(1046), 1);
    EXPECT_EQ(host_.module.lastLogin.nType, 3);
    EXPECT_EQ(host_.module.lastLogin.strToken, L"tok");
    EXPECT_EQ(host_.module.lastLogin.strAccount, L"13800000009");
    EXPECT_TRUE(dlg.HiddenAutoLogin());
  }, web);
  host_.param.token.clear();
  const int result = Run([](CLoginDlg&) {}, web);
  EXPECT_EQ(result, -1) << "a token log-in without token must not run";
  EXPECT_EQ(host_.module.Count(1046), 1);
}

// A second instance's log-in text arriving on the reset page puts the account on page 0.
TEST_F(LoginDlgTest, HandedAccountLeavesTheResetPage) {
  Run([](CLoginDlg& dlg) {
    Click(dlg, L"ForgetPwdBtn");
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageReset);
    Shot(dlg, "login-reset.png");
    WebLoginParam param;
    param.loginText = L"<xml/>";
    param.account = L"13800000007";
    plat::SendMessage(dlg.Hwnd(), CLoginDlg::kMsgApplyLoginParam, reinterpret_cast<plat::WPARAM>(&param), 0);
    EXPECT_EQ(dlg.Page(), ILoginPages::kPageAccount);
    EXPECT_EQ(Edit(dlg, L"NormalLoginUserEdit"), L"13800000007");
    Click(dlg, L"RegNowBtn");
    Shot(dlg, "login-register.png");
  });
}

}  // namespace
