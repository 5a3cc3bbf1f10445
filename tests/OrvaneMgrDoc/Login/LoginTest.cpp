#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Database/CIniDB.h"
#include "Login/CLogin.h"
#include "LoginTestSupport.h"
#include "Protect/ProtectPassword.h"
#include "Token/CTokenManager.h"
#include "Untils/Untils.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kAccount[] = L"13800138000";

// One home for the program: the process's stores stay open on its data folder.
class HomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<support::TempHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<support::TempHome> home_;
};

::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

LoginRequest PasswordRequest(const std::wstring& password = L"secret") {
  LoginRequest request;
  request.nType = 0;
  request.strAccount = kAccount;
  request.strPassword = password;
  request.bRememberPassword = 1;
  return request;
}

// Stepping the workers on the manual clock: each action that wakes the log-in worker is
// followed by the wait it begins next, so that an advance always finds it waiting idle.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Bind(reply_);
    login_->SetThumbIndexJob([this] { ++thumbIndexRuns_; });
  }

  // Runs action, which wakes the worker once, and waits for its next wait.
  template <class Action>
  void Wake(Action action) {
    const std::uint64_t begun = clock_.WaitsBegun();
    action();
    ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  }

  // Advances the clock and waits until the log-in worker has checked and begun its next
  // wait, then serves what it posted. Only while no token worker waits on the clock.
  void Step(std::uint64_t ms) {
    Wake([&] { clock_.Advance(ms); });
    window_.Drain();
  }

  void DoLogin(const LoginRequest& request) {
    Wake([&] { login_->DoLogin(&request, &reply_); });
  }

  // A password sign-in answered with success; returns once the worker is idle again.
  void SignIn() {
    const std::size_t before = fake_.SignIns().size();
    const int runs = thumbIndexRuns_;
    DoLogin(PasswordRequest());
    ASSERT_EQ(fake_.SignIns().size(), before + 1);
    fake_.Answer(before, 0, SuccessAnswer(kAccount));
    ASSERT_TRUE(window_.WaitFor([&] { return !window_.Results(reply_).empty() && thumbIndexRuns_ > runs; }));
    ASSERT_EQ(window_.Results(reply_).back(), 0);
    window_.Clear();
  }

  support::ManualClock clock_;
  FakeLoginService fake_;
  ReplyWindow window_;
  LoginReply reply_;
  plat::Event refreshGate_{plat::Event::Mode::Manual};  // outlives the manager's workers
  std::atomic<int> thumbIndexRuns_{0};
  std::unique_ptr<CLogin> login_ = std::make_unique<CLogin>(fake_, fake_, clock_);
};

// An observer record of the manager while it lives: taken away before it ends, also when a
// test ends early.
class Observer {
 public:
  Observer(CLogin& login, const ReplyWindow* window) : login_(login) {
    if (window != nullptr) window->Bind(record);
    login_.AddObserver(&record);
  }
  ~Observer() { login_.RemoveObserver(&record); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  LoginReply record;

 private:
  CLogin& login_;
};

// The routing type of an account: e-mail, eleven digits, anything else.
TEST(LoginAccountType, ByShape) {
  const struct {
    const wchar_t* account;
    const wchar_t* type;
  } cases[] = {{L"", L""},           {L"a@b.c", L"11"},        {L"13800138000", L"10"}, {L"1380013800a", L"5"},
               {L"1380013800", L"5"}, {L"138001380001", L"5"}, {L"13800@38000", L"11"}, {L"name", L"5"}};
  for (const auto& c : cases) EXPECT_EQ(CLogin::GetAccountType(c.account), c.type) << c.account;
}

// The service library is set up with the log folder in the data folder, log-in type 0,
// user type 1 and the special-result hook; a refusal is reported.
TEST_F(LoginTest, InitSdkGivesTheLogFolder) {
  ASSERT_TRUE(login_->DoInitSDK());
  EXPECT_EQ(fake_.initLogDir, CLogin::GetUserDir() + L"/log");
  EXPECT_TRUE(plat::DirExists(fake_.initLogDir));
  EXPECT_EQ(fake_.initParam.nLoginType, 0);
  EXPECT_EQ(fake_.initParam.nUserType, 1);
  EXPECT_EQ(fake_.initParam.pConfigDir, nullptr);
  EXPECT_NE(fake_.initParam.pSpecialCodeCallBack, nullptr);
  fake_.initResult = false;
  EXPECT_FALSE(login_->DoInitSDK());
}

// The service always gets the plain password; the current information and the kept request
// hold the protected form, whichever form the host handed over.
TEST_F(LoginTest, PasswordFormsAndParameters) {
  std::wstring protectedForm = L"secret";
  ProtectPassword(protectedForm, 1);
  for (bool handedProtected : {false, true}) {
    LoginRequest request = PasswordRequest(handedProtected ? protectedForm : L"secret");
    request.bPasswordProtected = handedProtected;
    request.bAutoLogin = handedProtected;
    request.bNeedVerifyCode = 0;
    request.strVerifyCode = L"ab12";
    request.strVerifyCodeId = L"pic-7";
    EXPECT_EQ(login_->DoLogin(&request, &reply_), 0);
    const ThirdPartyAasLoginPara para = fake_.SignIns().back().para;
    EXPECT_EQ(para.strPassword, L"secret");
    EXPECT_EQ(para.strAccount, kAccount);
    EXPECT_EQ(para.strRouteType, L"10");
    EXPECT_EQ(para.strPintype, L"9");
    EXPECT_EQ(para.strClientVersion, L"1.5.0.33");
    EXPECT_EQ(para.strVerfyCode, L"ab12");
    EXPECT_EQ(para.strPid, L"pic-7");
    EXPECT_EQ(para.strLoginMode, handedProtected ? L"" : L"1");

    const std::wstring stored = login_->GetCurPassword();
    EXPECT_NE(stored, L"secret");
    if (handedProtected) {
      EXPECT_EQ(stored, protectedForm);
    }
    std::wstring opened = stored;
    ProtectPassword(opened, 0);
    EXPECT_EQ(opened, L"secret");
    EXPECT_EQ(login_->GetLastRequest().strPassword, stored);
    EXPECT_EQ(login_->GetCurUserName(), kAccount);
    EXPECT_EQ(login_->GetState(), CLogin::kSigningIn);
  }
}

// SMS codes: six decimal digits are sent as pin type 8; anything else is refused with 8
// (empty) or 9 before anything is sent.
TEST_F(LoginTest, SmsCodes) {
  const struct {
    const wchar_t* code;
    int posted;  // 0: sent
  } cases[] = {{L"", 8}, {L"12345", 9}, {L"12a456", 9}, {L"1234567", 9}, {L"123456", 0}};
  for (const auto& c : cases) {
    window_.Clear();
    LoginRequest request;
    request.nType = 1;
    request.strAccount = kAccount;
    request.strPassword = c.code;
    const std::size_t sent = fake_.SignIns().size();
    login_->DoLogin(&request, &reply_);
    window_.Drain();
    if (c.posted != 0) {
      EXPECT_EQ(window_.Results(reply_), std::vector<int>{c.posted}) << c.code;
      EXPECT_EQ(fake_.SignIns().size(), sent) << c.code;
      EXPECT_EQ(login_->GetState(), CLogin::kFailed) << c.code;
      continue;
    }
    ASSERT_EQ(fake_.SignIns().size(), sent + 1);
    EXPECT_EQ(fake_.SignIns().back().para.strPintype, L"8");
    EXPECT_EQ(fake_.SignIns().back().para.strPassword, L"123456");
    EXPECT_TRUE(window_.Results(reply_).empty());
    EXPECT_EQ(reply_.nResult, CLogin::kNoCheckFailed);
  }
}

// A refused request and an unknown route end the attempt: no time-out follows their code.
TEST_F(LoginTest, RefusedRequestEndsTheAttempt) {
  LoginRequest request = PasswordRequest(L"");
  DoLogin(request);
  window_.Drain();  // the record is read when its message is served
  request.nType = 9;
  DoLogin(request);
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_), (std::vector<int>{8, -1}));
  Step(16000);
  Step(2000);
  EXPECT_EQ(window_.Results(reply_), (std::vector<int>{8, -1}));
  EXPECT_TRUE(fake_.SignIns().empty());
}

// No answer for 15 s with the network up: -10000 once; the late success is ignored; a
// retry is watched again and times out again.
TEST_F(LoginTest, TimeOutOnceAndAgainForTheRetry) {
  const LoginRequest request = PasswordRequest();
  DoLogin(request);
  Step(15000);
  EXPECT_TRUE(window_.Results(reply_).empty());
  Step(2000);
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{CLogin::kTimedOutNetUp});
  EXPECT_EQ(login_->GetState(), CLogin::kDisconnected);
  Step(2000);
  Step(2000);
  Wake([&] { fake_.Answer(0, 0, SuccessAnswer(kAccount)); });  // its job 1261 wakes the worker
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{CLogin::kTimedOutNetUp});
  EXPECT_FALSE(login_->IsSignedIn());

  DoLogin(request);
  Step(15000);
  Step(2000);
  EXPECT_EQ(window_.Results(reply_), (std::vector<int>{CLogin::kTimedOutNetUp, CLogin::kTimedOutNetUp}));
}

// The time-out without network posts -10001.
TEST_F(LoginTest, TimeOutWithoutNetwork) {
  DoLogin(PasswordRequest());
  fake_.networkUp = false;
  Step(17000);
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{CLogin::kTimedOutNetDown});
  EXPECT_EQ(login_->GetState(), CLogin::kDisconnected);
}

// An answer for an older request (another stamp) changes nothing; the awaited one counts.
TEST_F(LoginTest, StaleAnswerIgnored) {
  const LoginRequest request = PasswordRequest();
  login_->DoLogin(&request, &reply_);
  login_->DoLogin(&request, &reply_);
  ASSERT_EQ(fake_.SignIns().size(), 2u);
  fake_.Answer(0, 0, SuccessAnswer(kAccount));
  window_.Drain();
  EXPECT_TRUE(window_.Results(reply_).empty());
  EXPECT_EQ(login_->GetState(), CLogin::kSigningIn);
  fake_.Answer(1, 0, SuccessAnswer(kAccount));
  ASSERT_TRUE(window_.WaitForPosts(reply_, 1));
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{0});
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
  fake_.Answer(1, 9999, SuccessAnswer(kAccount));  // a second answer for the same request
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{0});
}

// Failure answers: the code is posted with the reply text (and for 200050411 the pass
// identifier and ticket); network failures leave the state disconnected.
TEST_F(LoginTest, FailureAnswers) {
  const struct {
    int result;
    int state;
  } cases[] = {{-10, CLogin::kDisconnected}, {1, CLogin::kDisconnected}, {200050411, CLogin::kFailed},
               {200050432, CLogin::kFailed},  {9999, CLogin::kFailed},      {123, CLogin::kFailed}};
  const LoginRequest request = PasswordRequest();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    window_.Clear();
    reply_.strPassId.clear();
    login_->DoLogin(&request, &reply_);
    ThirdPartyAasLoginRsp rsp = SuccessAnswer(kAccount);
    rsp.strDesc = L"refused";
    fake_.Answer(i, cases[i].result, rsp);
    window_.Drain();
    ASSERT_EQ(window_.Results(reply_), std::vector<int>{cases[i].result});
    EXPECT_EQ(window_.Last(reply_).text, L"refused");
    EXPECT_EQ(window_.Last(reply_).passId, cases[i].result == 200050411 ? L"gate-1" : L"") << cases[i].result;
    EXPECT_EQ(login_->GetState(), cases[i].state) << cases[i].result;
    EXPECT_FALSE(login_->IsSignedIn());
  }
}

// The success sequence: reply fields, current information, kept response, the user store
// opened, the account row written (its password in the clear for the store to protect),
// the push client started with the proxy, the token refresh running, job 1261 run.
TEST_F(LoginTest, SuccessSequence) {
  struct Push final : IPushStarter {
    virtual ~Push() = default;
    void Start(const std::wstring& account, const ThirdPartyAasLoginRsp&, bool proxy) override {
      started = account;
      withProxy = proxy;
    }
    std::wstring started;
    bool withProxy = false;
  } push;
  std::atomic<int> thumbIndexRuns{0};
  login_->SetPushStarter(&push);
  login_->SetThumbIndexJob([&] { ++thumbIndexRuns; });

  const LoginRequest request = PasswordRequest();
  login_->DoLogin(&request, &reply_);
  fake_.Answer(0, 0, SuccessAnswer(kAccount));
  ASSERT_TRUE(window_.WaitForPosts(reply_, 1));
  const ReplyWindow::Post post = window_.Last(reply_);
  EXPECT_EQ(post.result, 0);
  EXPECT_EQ(post.text, L"welcome");
  EXPECT_EQ(post.passId, L"gate-1");
  EXPECT_EQ(post.ticket, L"ticket-1");
  EXPECT_EQ(post.account, kAccount);
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
  EXPECT_TRUE(login_->IsSignedIn());

  const AccountInfo current = login_->GetCurInfo();
  EXPECT_EQ(current.PASS_ID, L"gate-1");
  EXPECT_EQ(current.UNIFIED_ID, L"uno-1");
  EXPECT_EQ(current.PHONE_NO, kAccount);
  EXPECT_EQ(login_->GetLastLoginRsp().strTmpTicket, L"ticket-1");
  EXPECT_EQ(push.started, kAccount);
  EXPECT_TRUE(push.withProxy);
  EXPECT_TRUE(login_->TokenManager().Running());
  EXPECT_EQ(login_->TokenManager().Interval(), 3300);

  CIniDB* stores = CIniDB::GetInstance();
  ASSERT_NE(stores, nullptr);
  EXPECT_NE(stores->UserDB(), nullptr);
  AccountRowMap rows;
  ASSERT_TRUE(stores->LoginDB()->SelectAllByUser(rows));
  ASSERT_EQ(rows.count(kAccount), 1u);
  const tagAccountRow& row = rows[kAccount];
  EXPECT_EQ(row.ACCOUNT, kAccount);
  EXPECT_EQ(row.PASS_ID, L"gate-1");
  EXPECT_EQ(row.PASSWORD, L"secret");
  EXPECT_EQ(row.REM_PSW, 1);
  EXPECT_EQ(row.SYNC_DIR, L"0");
  EXPECT_EQ(row.LOGIN_TIME.size(), 19u);
  EXPECT_TRUE(window_.WaitFor([&] { return thumbIndexRuns == 1; }));
}

// Success is posted only once the user store is open: while another thread holds the store,
// the answer waits in its opening and posts nothing; the post follows the store's release.
TEST_F(LoginTest, SuccessPostedAfterTheUserStoreOpened) {
  SignIn();
  CUserDB* user = CIniDB::GetInstance()->UserDB();
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->Begin());
  DoLogin(PasswordRequest());
  const std::size_t index = fake_.SignIns().size() - 1;
  std::thread answer([&] { fake_.Answer(index, 0, SuccessAnswer(kAccount)); });
  const bool posted = plat::RunLoopUntil([&] { return !window_.Results(reply_).empty(); }, 500) ==
                      plat::LoopEnd::Done;
  EXPECT_FALSE(posted);
  EXPECT_TRUE(user->Commit());
  EXPECT_TRUE(window_.WaitForPosts(reply_, 1));
  answer.join();
  EXPECT_EQ(window_.Results(reply_).back(), 0);
}

// The account's lock settings are read into the current information at the manager's first
// success only, and written back with the account row.
TEST_F(LoginTest, LockSettingsReadAtFirstSuccess) {
  CIniDB* stores = CIniDB::GetInstance();
  ASSERT_NE(stores, nullptr);
  tagAccountRow row;
  row.ACCOUNT = row.USERNAME = kAccount;
  ASSERT_TRUE(stores->LoginDB()->Insert(row));
  ASSERT_TRUE(stores->LoginDB()->UpdateLock(kAccount, L"lock-word", 1205, 1));
  EXPECT_FALSE(login_->LockSettingsLoaded());
  SignIn();
  AccountInfo current = login_->GetCurInfo();
  EXPECT_TRUE(login_->LockSettingsLoaded());
  EXPECT_EQ(current.LOCK_HOTKEY, 1205);
  EXPECT_EQ(current.SAFE_SET, 1);
  EXPECT_TRUE(CLoginT::LockPasswordMatches(current.LOCK_PSW, L"lock-word"));

  ASSERT_TRUE(stores->LoginDB()->UpdateLock(kAccount, L"", 1203, 0));
  SignIn();
  current = login_->GetCurInfo();
  EXPECT_EQ(current.LOCK_HOTKEY, 1205);
  std::wstring lockPsw;
  int hotKey = 0;
  int safeSet = 0;
  ASSERT_TRUE(stores->LoginDB()->SelectLock(kAccount, lockPsw, hotKey, safeSet));
  EXPECT_EQ(hotKey, 1205);  // the row written after the second sign-in
  EXPECT_TRUE(CLoginT::LockPasswordMatches(lockPsw, L"lock-word"));
  ASSERT_TRUE(stores->LoginDB()->UpdateLock(kAccount, L"", 1203, 0));
}

// Network lost while signed in: -10003 every 2 s to the reply and to every observer with a
// window, the token worker stops; back: -10002 once, a forced refresh, then 0 to all.
TEST_F(LoginTest, NetworkLossAndReturnReachObservers) {
  Observer firstObserver(*login_, &window_);
  Observer secondObserver(*login_, &window_);
  Observer windowless(*login_, nullptr);
  const LoginReply& first = firstObserver.record;
  const LoginReply& second = secondObserver.record;
  SignIn();
  ASSERT_TRUE(window_.WaitFor([&] { return clock_.Waiting() == 2; }));  // both workers wait

  fake_.networkUp = false;
  clock_.Advance(2000);  // the token worker's 5 s are not up
  ASSERT_TRUE(window_.WaitForPosts(second, 1));
  ASSERT_TRUE(window_.WaitFor([&] { return !login_->TokenManager().Running() && clock_.Waiting() == 1; }));
  EXPECT_EQ(login_->GetState(), CLogin::kDisconnected);
  clock_.Advance(1000);
  ASSERT_TRUE(clock_.AwaitSettled());
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_).size(), 1u);  // not before 2 s
  Step(1000);
  Step(2000);
  for (const LoginReply* record : {static_cast<const LoginReply*>(&reply_), &first, &second}) {
    EXPECT_EQ(window_.Results(*record), std::vector<int>(3, CLogin::kNetworkLost));
  }

  fake_.refreshGate = &refreshGate_;  // -10002 is served before the refresh answers
  fake_.networkUp = true;
  clock_.Advance(2000);
  ASSERT_TRUE(window_.WaitForPosts(reply_, 4));
  refreshGate_.Set();
  ASSERT_TRUE(window_.WaitForPosts(second, 4));
  EXPECT_EQ(window_.Results(reply_), (std::vector<int>{-10003, -10003, -10003, CLogin::kNetworkBack, 0}));
  EXPECT_EQ(window_.Results(second), (std::vector<int>{-10003, -10003, -10003, 0}));
  EXPECT_EQ(fake_.Refreshes(), 1);
  EXPECT_EQ(login_->GetState(), CLogin::kReconnecting);
  EXPECT_FALSE(login_->TokenManager().ForcePending());
  EXPECT_EQ(fake_.Tokens().back(), std::wstring(kAccount) + L"|refreshed-1|");
}

// An observer taken away gets nothing more; the others still do.
TEST_F(LoginTest, RemovedObserverGetsNothing) {
  Observer kept(*login_, &window_);
  LoginReply removed;
  window_.Bind(removed);
  login_->AddObserver(&removed);
  login_->RemoveObserver(&removed);
  login_->NotifyAll(CLogin::kNetworkLost);
  window_.Drain();
  EXPECT_EQ(window_.Results(kept.record), std::vector<int>{CLogin::kNetworkLost});
  EXPECT_TRUE(window_.Results(removed).empty());
}

// A release while a forced refresh is under way (a quit or an account switch): the refresh
// that completes afterwards posts to no record, whose owner may have ended it by then.
TEST_F(LoginTest, ReleaseTakesTheRecordsAwayFromARefreshUnderWay) {
  auto observer = std::make_unique<LoginReply>();
  window_.Bind(*observer);
  login_->AddObserver(observer.get());
  SignIn();
  fake_.refreshGate = &refreshGate_;
  ASSERT_TRUE(login_->TokenManager().Start(true));
  ASSERT_TRUE(window_.WaitFor([&] { return fake_.RefreshesBegun() == 1; }));

  std::jthread release([&] { login_->ReleaseResource(); });
  ASSERT_TRUE(window_.WaitFor([&] { return login_->GetReply() == nullptr; }));
  observer.reset();  // the records end with their owners
  refreshGate_.Set();
  release.join();
  EXPECT_FALSE(login_->TokenManager().Running());
  EXPECT_EQ(fake_.Refreshes(), 1);
  window_.Drain();
  EXPECT_TRUE(window_.Posts().empty());
}

// A request refused for its sign-in renews the token at once, at most once in the gap: a
// refresh the service takes reports 0 to all. One refused again 5 s later says the token
// is gone (-10005); refusals are then left alone until a sign-in renews the session, which
// tells the observers 0 only when it is the same account's.
TEST_F(LoginTest, RefusedSignInRenewsTheTokenOrSaysItIsGone) {
  Observer page(*login_, &window_);
  login_->OnSignInRefused();  // not signed in: nothing to renew
  EXPECT_EQ(fake_.RefreshesBegun(), 0);
  SignIn();
  const auto bothWait = [&] { return clock_.Waiting() == 2; };
  ASSERT_TRUE(window_.WaitFor(bothWait));

  login_->OnSignInRefused();
  ASSERT_TRUE(window_.WaitForPosts(page.record, 1));
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{0});
  EXPECT_EQ(window_.Results(page.record), std::vector<int>{0});
  ASSERT_TRUE(window_.WaitFor(bothWait));
  login_->OnSignInRefused();  // within the gap
  EXPECT_EQ(fake_.RefreshesBegun(), 1);

  const struct {
    const wchar_t* account;
    std::vector<int> page;
  } renewals[] = {{kAccount, {0}}, {L"13900139000", {}}};
  std::size_t signIns = fake_.SignIns().size();
  for (const auto& renewal : renewals) {
    window_.Clear();
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(CLogin::kRefusalRefreshGapMs);
    ASSERT_TRUE(clock_.AwaitWaits(begun + 2));  // each worker looked and waits again
    fake_.refreshResult = 4005;
    const int refreshed = fake_.Refreshes();
    login_->OnSignInRefused();
    ASSERT_TRUE(window_.WaitFor([&] { return fake_.Refreshes() == refreshed + 1 && bothWait(); }));
    clock_.Advance(CTokenManager::kCheckMs);  // the retry, refused too
    ASSERT_TRUE(window_.WaitForPosts(page.record, 1));
    EXPECT_EQ(window_.Results(reply_), std::vector<int>{CTokenManager::kInvalid});
    EXPECT_EQ(window_.Results(page.record), std::vector<int>{CTokenManager::kInvalid});
    EXPECT_TRUE(login_->SignInRefused());
    ASSERT_TRUE(window_.WaitFor([&] { return !login_->TokenManager().Running() && clock_.Waiting() == 1; }));
    Step(CLogin::kRefusalRefreshGapMs);
    login_->OnSignInRefused();  // said already
    EXPECT_EQ(fake_.Refreshes(), refreshed + 2);

    fake_.refreshResult = 0;
    window_.Clear();
    LoginRequest request = PasswordRequest();
    request.strAccount = renewal.account;
    const int runs = thumbIndexRuns_;
    Wake([&] { login_->DoLogin(&request, &reply_); });
    fake_.Answer(signIns++, 0, SuccessAnswer(renewal.account));
    ASSERT_TRUE(window_.WaitFor([&] { return thumbIndexRuns_ > runs && bothWait(); }));  // the answer handled
    EXPECT_EQ(window_.Results(reply_), std::vector<int>{0});
    EXPECT_EQ(window_.Results(page.record), renewal.page) << plat::ToUtf8(renewal.account);
    EXPECT_FALSE(login_->SignInRefused());
  }
}

// Answers to a sign-in sent while the sign-in is re-established: a failure keeps the
// signed-in flag (and for -10 posts nothing), a success tells the observers.
TEST_F(LoginTest, AnswersDuringReconnection) {
  const struct {
    int answer;
    std::vector<int> reply;
    std::vector<int> observer;
    int state;
  } cases[] = {
      {-10, {}, {}, CLogin::kDisconnected},
      {9999, {9999}, {}, CLogin::kFailed},
      {0, {0}, {0}, CLogin::kSignedIn},
  };
  for (const auto& c : cases) {
    support::ManualClock clock;
    FakeLoginService fake;
    fake.refreshResult = -1;  // the forced refresh posts nothing
    ReplyWindow window;
    LoginReply reply;
    LoginReply observer;
    window.Bind(reply);
    window.Bind(observer);
    CLogin login(fake, fake, clock);
    std::atomic<int> jobs{0};
    login.SetThumbIndexJob([&] { ++jobs; });
    login.AddObserver(&observer);
    const LoginRequest request = PasswordRequest();
    login.DoLogin(&request, &reply);
    ASSERT_TRUE(clock.AwaitWaits(1));
    fake.Answer(0, 0, SuccessAnswer(kAccount));
    ASSERT_TRUE(window.WaitForPosts(reply, 1));
    login.TokenManager().Stop();
    ASSERT_TRUE(window.WaitFor([&] { return !login.TokenManager().Running(); }));
    ASSERT_TRUE(window.WaitFor([&] { return jobs == 1 && clock.Waiting() == 1; }));  // idle after job 1261
    fake.networkUp = false;
    clock.Advance(2000);
    ASSERT_TRUE(window.WaitForPosts(observer, 1));
    ASSERT_TRUE(window.WaitFor([&] { return clock.Waiting() == 1; }));
    fake.networkUp = true;
    clock.Advance(2000);
    ASSERT_TRUE(window.WaitForPosts(reply, 3));
    ASSERT_EQ(login.GetState(), CLogin::kReconnecting);
    window.Clear();

    login.DoLogin(&request, &reply);
    fake.Answer(1, c.answer, SuccessAnswer(kAccount));
    window.Drain();
    std::vector<int> answers = window.Results(reply);
    std::erase(answers, CLogin::kNetworkBack);  // state 7 again: the worker may reconnect at once
    EXPECT_EQ(answers, c.reply) << c.answer;
    EXPECT_EQ(window.Results(observer), c.observer) << c.answer;
    EXPECT_TRUE(login.IsSignedIn()) << c.answer;
    const int state = login.GetState();
    EXPECT_TRUE(state == c.state || (c.state == CLogin::kDisconnected && state == CLogin::kReconnecting))
        << c.answer << " " << state;
  }
}

// Route 2: the cookie list goes with "%3b" for each comma; the answer's token of the
// service's own domain signs in with pin type 2.
TEST_F(LoginTest, PortalRouteSignsInWithTheDomainToken) {
  LoginRequest request;
  request.nType = 2;
  request.strPortalCookie = L"cookie";
  request.strPortalCookieList = L"a,b,,c";
  EXPECT_EQ(login_->DoLogin(&request, &reply_), 0);
  request.strPortalCookieList = L"plain";
  EXPECT_EQ(login_->DoLogin(&request, &reply_), 0);
  ASSERT_EQ(fake_.KeepActives().size(), 2u);
  EXPECT_EQ(fake_.KeepActives()[0].strSsic, L"cookie");
  EXPECT_EQ(fake_.KeepActives()[0].strDomains, L"a%3bb%3b%3bc");
  EXPECT_EQ(fake_.KeepActives()[1].strDomains, L"plain");

  tagLoginServerRet answer;
  answer.strMobileNo = kAccount;
  answer.mapCredentials = {{L"other.example", L"no"}, {L"cloud.orvane.example", L"domain-token"}};
  fake_.AnswerPortal(0, answer);
  ASSERT_EQ(fake_.SignIns().size(), 1u);
  const ThirdPartyAasLoginPara para = fake_.SignIns()[0].para;
  EXPECT_EQ(para.strAccount, kAccount);
  EXPECT_EQ(para.strPassword, L"domain-token");
  EXPECT_EQ(para.strPintype, L"2");
  EXPECT_EQ(para.strClientVersion, L"2.60.0.2");
  fake_.AnswerPortal(0, answer);  // answered already
  EXPECT_EQ(fake_.SignIns().size(), 1u);
  fake_.Answer(0, 0, SuccessAnswer(kAccount));
  ASSERT_TRUE(window_.WaitForPosts(reply_, 1));
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
}

// A failing keep-alive answer is the attempt's outcome: its code, state 3, no time-out.
TEST_F(LoginTest, FailingPortalAnswerEndsTheAttempt) {
  LoginRequest request;
  request.nType = 2;
  request.strPortalCookie = L"cookie";
  DoLogin(request);
  fake_.AnswerPortal(401, tagLoginServerRet{});
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{401});
  EXPECT_EQ(login_->GetState(), CLogin::kFailed);
  Step(16000);
  Step(2000);
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{401});
  EXPECT_TRUE(fake_.SignIns().empty());
}

// Route 3 installs the held token (with a fresh 32-digit device id when none is given) and
// completes the sign-in on its own thread with "web pull" and a 120 s refresh interval.
TEST_F(LoginTest, WebPullCompletesTheSignIn) {
  LoginRequest request;
  request.nType = 3;
  request.strAccount = kAccount;
  request.strToken = L"held-token";
  request.strUserId = L"user-9";
  request.strGateId = L"gate-9";
  request.strPassword = L"secret";
  request.bRememberPassword = 1;
  EXPECT_EQ(login_->DoLogin(&request, &reply_), 0);
  ASSERT_TRUE(window_.WaitForPosts(reply_, 1));
  EXPECT_EQ(window_.Last(reply_).result, 0);
  EXPECT_EQ(window_.Last(reply_).text, L"web pull");
  EXPECT_EQ(window_.Last(reply_).passId, L"gate-9");
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
  EXPECT_EQ(login_->TokenManager().Interval(), CLogin::kWebPullInterval);

  const std::wstring installed = fake_.Tokens().at(0);
  const std::wstring prefix = std::wstring(kAccount) + L"|held-token|";
  ASSERT_EQ(installed.rfind(prefix, 0), 0u);
  const std::wstring device = installed.substr(prefix.size());
  ASSERT_EQ(device.size(), 32u);
  for (std::size_t i = 0; i < device.size(); ++i) {
    const bool lower = i >= 12 && i < 16;
    EXPECT_TRUE(std::iswxdigit(device[i]) && !(lower ? std::iswupper(device[i]) : std::iswlower(device[i])))
        << plat::ToUtf8(device);
  }
  const AccountInfo current = login_->GetCurInfo();
  EXPECT_EQ(current.USERNAME, kAccount);
  EXPECT_EQ(current.REM_PSW, 1);
  std::wstring opened = current.PASSWORD;
  ProtectPassword(opened, 0);
  EXPECT_EQ(opened, L"secret");
  EXPECT_EQ(login_->GetLastLoginRsp().strUserid, L"user-9");
}

// A web pull without a pass identifier (a page's log-in text need not carry one) takes the
// one the account signed in with here before, so that its name is shown and stays stored;
// an account never signed in here has none.
TEST_F(LoginTest, WebPullKeepsTheRememberedPassId) {
  CIniDB* stores = CIniDB::GetInstance();
  ASSERT_NE(stores, nullptr);
  tagAccountRow row;
  row.ACCOUNT = row.USERNAME = kAccount;
  row.PASS_ID = L"张伟";
  stores->LoginDB()->DeleteByAccount(kAccount);  // the row of an earlier test's sign-in
  ASSERT_TRUE(stores->LoginDB()->Insert(row));
  LoginRequest request;
  request.nType = 3;
  request.strAccount = kAccount;
  request.strToken = L"held-token";
  ASSERT_EQ(login_->DoLogin(&request, &reply_), 0);
  ASSERT_TRUE(window_.WaitForPosts(reply_, 1));
  EXPECT_EQ(window_.Last(reply_).passId, L"张伟");
  EXPECT_EQ(login_->GetCurInfo().PASS_ID, L"张伟");
  AccountRowMap rows;
  ASSERT_TRUE(stores->LoginDB()->SelectAllByUser(rows));
  ASSERT_EQ(rows.count(kAccount), 1u);
  EXPECT_EQ(rows.at(kAccount).PASS_ID, L"张伟");

  ASSERT_TRUE(stores->LoginDB()->DeleteByAccount(kAccount));
  ASSERT_EQ(login_->DoLogin(&request, &reply_), 0);
  ASSERT_TRUE(window_.WaitForPosts(reply_, 2));
  EXPECT_EQ(window_.Last(reply_).passId, L"");
}

// Push server lists of a web pull: the request's own, else sdkconfig.ini's, else built in.
TEST_F(LoginTest, WebPullPushServerLists) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  const std::wstring config = programDir + L"/sdkconfig.ini";
  LoginRequest request;
  request.nType = 3;
  request.strAccount = kAccount;
  request.strToken = L"held-token";
  request.strDeviceId = L"device-1";

  request.strXmppServers = L"x.example:1";
  request.strBoshServers = L"b.example:2";
  login_->DoLogin(&request, &reply_);
  EXPECT_EQ(login_->GetLastLoginRsp().serverInfo.strXmppaddr, L"x.example:1");
  EXPECT_EQ(login_->GetLastLoginRsp().serverInfo.strBoshurl, L"b.example:2");
  EXPECT_EQ(fake_.Tokens().back(), std::wstring(kAccount) + L"|held-token|device-1");

  request.strXmppServers.clear();
  request.strBoshServers.clear();
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"IMP_XMPP_HTTP", L"ini.example:5222", config.c_str()));
  login_->DoLogin(&request, &reply_);
  EXPECT_EQ(login_->GetLastLoginRsp().serverInfo.strXmppaddr, L"ini.example:5222");
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"IMP_XMPP_HTTP", nullptr, config.c_str()));
  login_->DoLogin(&request, &reply_);
  EXPECT_EQ(login_->GetLastLoginRsp().serverInfo.strXmppaddr,
            L"push.orvane.example:5222,push.orvane.example:5223,push.orvane.example:5225");
  EXPECT_EQ(login_->GetLastLoginRsp().serverInfo.strBoshurl,
            L"push.orvane.example:8080,push.orvane.example:8085,push.orvane.example:80");
}

// A token the service library refuses fails the web pull: its code, state 3, no completion.
TEST_F(LoginTest, WebPullRefusedToken) {
  fake_.setTokenResult = -1;
  LoginRequest request;
  request.nType = 3;
  request.strAccount = kAccount;
  EXPECT_EQ(login_->DoLogin(&request, &reply_), -1);
  window_.Drain();
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{-1});
  EXPECT_EQ(window_.Last(reply_).text, L"web pull");
  EXPECT_EQ(login_->GetState(), CLogin::kFailed);
  EXPECT_FALSE(login_->IsSignedIn());
  EXPECT_FALSE(login_->TokenManager().Running());
}

// Job 1051 refuses an account that is no plain folder name (nothing deleted, nothing
// posted); flag 0 deletes the rows and keeps the folder; flag 1 deletes both.
TEST_F(LoginTest, ForgetAccountRefusesHostileNames) {
  CIniDB* stores = CIniDB::GetInstance();
  ASSERT_NE(stores, nullptr);
  const std::string dataDir = stores->DataDir();
  const std::string victim = dataDir + "/victim";
  ASSERT_TRUE(Untils::CreateDirPath(plat::FromUtf8(victim)));
  const std::string outside = dataDir.substr(0, dataDir.rfind('/')) + "/outside";
  ASSERT_TRUE(Untils::CreateDirPath(plat::FromUtf8(outside)));
  auto addRow = [&](const std::wstring& account) {
    tagAccountRow row;
    row.ACCOUNT = row.USERNAME = account;
    stores->LoginDB()->Insert(row);
  };
  auto rowsNow = [&] {
    AccountRowMap rows;
    EXPECT_TRUE(stores->LoginDB()->SelectAllByUser(rows));
    return rows.size();
  };
  auto forget = [&](int flag, const std::wstring& account) {
    window_.Clear();
    LoginReply done;
    window_.Bind(done);
    done.nResult = 77;
    DeleteAccountRecord record{flag, account};
    login_->PostWork(CLogin::kDeleteAccount, &record, &done);
    record.strAccount = L"changed";  // the job works on its own copy
    LoginReply probe;
    window_.Bind(probe);
    login_->PostWork(CLogin::kAnswerAccount, nullptr, &probe);
    EXPECT_TRUE(window_.WaitForPosts(probe, 1));
    return window_.Results(done);
  };

  for (const wchar_t* hostile : {L"", L".", L"..", L"../outside", L"a/b", L"tab\there", L"/tmp"}) {
    addRow(hostile);
    const std::size_t rows = rowsNow();
    EXPECT_TRUE(forget(1, hostile).empty()) << plat::ToUtf8(hostile);
    EXPECT_EQ(rowsNow(), rows) << plat::ToUtf8(hostile);
    stores->LoginDB()->DeleteByAccount(hostile);
  }
  EXPECT_TRUE(plat::DirExists(outside));
  EXPECT_TRUE(plat::DirExists(dataDir));

  addRow(L"victim");
  EXPECT_EQ(forget(0, L"victim"), std::vector<int>{0});
  EXPECT_TRUE(plat::DirExists(victim));
  addRow(L"victim");
  EXPECT_EQ(forget(1, L"victim"), std::vector<int>{0});
  EXPECT_FALSE(plat::DirExists(victim));
  AccountRowMap rows;
  ASSERT_TRUE(stores->LoginDB()->SelectAllByUser(rows));
  EXPECT_EQ(rows.count(L"victim"), 0u);
}

// Job 1121 answers with the current account and pass identifier, its result untouched.
TEST_F(LoginTest, CurrentAccountJob) {
  AccountInfo info;
  info.ACCOUNT = kAccount;
  info.PASS_ID = L"gate-5";
  login_->MakeCurrent(info);
  LoginReply answer;
  window_.Bind(answer);
  answer.nResult = 42;
  login_->PostWork(CLogin::kAnswerAccount, nullptr, &answer);
  ASSERT_TRUE(window_.WaitForPosts(answer, 1));
  EXPECT_EQ(window_.Last(answer).result, 42);
  EXPECT_EQ(window_.Last(answer).ticket, kAccount);
  EXPECT_EQ(window_.Last(answer).account, L"gate-5");
  EXPECT_TRUE(fake_.Tracking());
}

// Making a record current copies only what it sets; lock fields never.
TEST_F(LoginTest, MakeCurrentCopiesWhatIsSet) {
  AccountInfo first;
  first.ACCOUNT = L"a";
  first.USERNAME = L"u";
  first.REM_PSW = 1;
  first.AUTO_LOGIN = 0;
  first.LOCK_PSW = L"lock";
  first.LOCK_HOTKEY = 7;
  login_->MakeCurrent(first);
  AccountInfo second;
  second.PASS_ID = L"p";
  second.REM_PSW = 0;
  login_->MakeCurrent(second);
  const AccountInfo current = login_->GetCurInfo();
  EXPECT_EQ(current.ACCOUNT, L"a");
  EXPECT_EQ(current.USERNAME, L"u");
  EXPECT_EQ(current.PASS_ID, L"p");
  EXPECT_EQ(current.REM_PSW, 0);
  EXPECT_EQ(current.AUTO_LOGIN, 0);
  EXPECT_EQ(current.LOCK_PSW, L"");
  EXPECT_EQ(current.LOCK_HOTKEY, 1203);
}

// Proxy types: what the service library and the tracker's probe list receive.
TEST_F(LoginTest, ProxyTypes) {
  const std::vector<std::wstring> publicList = {L"http://www.example.com", L"http://www.example.org",
                                                L"http://www.example.net", L"http://www.iana.org",
                                                L"http://www.w3.org"};
  const struct {
    int type;
    const wchar_t* browser;
    std::vector<std::wstring> proxies;
    std::vector<std::wstring> probes;
  } cases[] = {
      {0, L"", {L"h|80|u|p|0|0"}, publicList},
      {1, L"", {L"h|80|u|p|0|0"}, {L"h"}},
      {2, L"", {L"h|80|u|p|0|5"}, {L"h"}},
      {3, L"ie.example", {L"ie.example|8080|u|p|0|0"}, {L"ie.example"}},
      {3, L"", {}, publicList},
      {9, L"", {}, publicList},
  };
  for (const auto& c : cases) {
    FakeLoginService fake;
    fake.ieAddress = c.browser;
    fake.iePort = L"8080";
    CLogin login(fake, fake, clock_);
    login.SetProxy(ProxyInfo{L"h", L"80", L"u", L"p", c.type});
    EXPECT_EQ(fake.Proxies(), c.proxies) << c.type;
    EXPECT_EQ(fake.Probes(), c.probes) << c.type;
  }
}

}  // namespace
