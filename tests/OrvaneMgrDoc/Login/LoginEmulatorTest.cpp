#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Database/CIniDB.h"
#include "Login/CLogin.h"
#include "Login/CSdkLoginService.h"
#include "LoginTestSupport.h"
#include "PlugInContract/IApplication.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkLogin.h"
#include "Token/CTokenManager.h"
#include "plat/Clock.h"
#include "plat/Text.h"
#include "service/ServiceEmulator.h"

namespace {

constexpr char kLoginPath[] = "/fernix/thirdlogin.do";

// The manager over the flat API against the program's emulator, the library set up once
// through the manager's own DoInitSDK.
class LoginEmulatorTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    PostHook("aas-login-script", "");  // no scripted log-in replies left from a test before
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [this] { ready = login_->DoInitSDK(); });
    ASSERT_TRUE(ready);
    window_.Bind(reply_);
    login_->SetThumbIndexJob([this] { ++answers_; });  // job 1261 follows each handled answer
  }

  static std::wstring Account() { return plat::FromUtf8(Emu().DemoAccount()); }
  static std::wstring Password() { return plat::FromUtf8(Emu().DemoPassword()); }

  LoginRequest PasswordRequest(const std::wstring& password) const {
    LoginRequest request;
    request.strAccount = Account();
    request.strPassword = password;
    request.bRememberPassword = 1;
    return request;
  }

  // Starts a sign-in and waits for its outcome, with the answer handled to its end.
  int SignIn(const LoginRequest& request) {
    window_.Clear();
    const int answered = answers_;
    login_->DoLogin(&request, &reply_);
    if (!window_.WaitFor([&] { return !window_.Results(reply_).empty() && answers_ > answered; })) {
      return window_.Results(reply_).empty() ? -99999 : window_.Results(reply_).front();
    }
    return window_.Results(reply_).front();
  }

  CSdkLoginService service_;
  ReplyWindow window_;
  LoginReply reply_;
  std::atomic<int> answers_{0};
  std::unique_ptr<CLogin> login_ = std::make_unique<CLogin>(service_, service_, plat::SystemClock());
};

// Requests the manager refuses get their code at once and never reach the service.
TEST_F(LoginEmulatorTest, RefusedRequestsSendNothing) {
  const struct {
    int type;
    const wchar_t* account;
    const wchar_t* password;
    int needCode;
    const wchar_t* code;
    int posted;
  } cases[] = {
      {0, L"13800138000", L"pw", 1, L"ab12", 10},  // no earlier attempt named the user
      {0, L"", L"pw", 0, L"", 5},
      {0, L"13800138000", L"", 0, L"", 8},
      {0, L"13800138000", L"pw", 1, L"", 10},
      {1, L"", L"123456", 0, L"", 5},
      {1, L"13800138000", L"", 0, L"", 8},
      {1, L"13800138000", L"12345", 0, L"", 9},
      {1, L"13800138000", L"12345x", 0, L"", 9},
  };
  for (const auto& c : cases) {
    LoginRequest request;
    request.nType = c.type;
    request.strAccount = c.account;
    request.strPassword = c.password;
    request.bNeedVerifyCode = c.needCode;
    request.strVerifyCode = c.code;
    window_.Clear();
    login_->DoLogin(&request, &reply_);  // refused at once: no answer comes
    window_.Drain();
    EXPECT_EQ(window_.Results(reply_), std::vector<int>{c.posted}) << c.type << " " << plat::ToUtf8(c.password);
    EXPECT_EQ(login_->GetState(), CLogin::kFailed);
  }
  EXPECT_TRUE(Requests(kLoginPath).empty());
}

// The demo account signs in with its password: the reply, the account row with the
// password for the store, and a token refresh that installs the service's new token.
TEST_F(LoginEmulatorTest, PasswordSignInAndTokenRefresh) {
  ASSERT_EQ(SignIn(PasswordRequest(Password())), 0);
  EXPECT_EQ(window_.Last(reply_).account, Account());
  EXPECT_FALSE(window_.Last(reply_).passId.empty());
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
  EXPECT_EQ(login_->GetCurAccount(), Account());
  EXPECT_FALSE(Requests(kLoginPath).empty());

  CIniDB* stores = CIniDB::GetInstance();
  ASSERT_NE(stores, nullptr);
  AccountRowMap rows;
  ASSERT_TRUE(stores->LoginDB()->SelectAllByUser(rows));
  ASSERT_EQ(rows.count(Account()), 1u);
  EXPECT_EQ(rows[Account()].PASSWORD, Password());

  const std::wstring signedInToken = login_->GetLastLoginRsp().strToken;
  ASSERT_FALSE(signedInToken.empty());
  ASSERT_EQ(login_->TokenManager().RefreshToken(), 0);
  std::wstring installed;
  ASSERT_EQ(getTokenByDomain(L"AAS", installed), 0);
  EXPECT_NE(installed, signedInToken);
  EXPECT_EQ(login_->TokenManager().Interval(), 3300);
  EXPECT_EQ(login_->TokenManager().RefreshToken(), 0);  // the new token is the session's now
}

// A wrong password: the service's refusal is posted and the sign-in fails.
TEST_F(LoginEmulatorTest, WrongPassword) {
  EXPECT_EQ(SignIn(PasswordRequest(L"wrong")), 9432);
  EXPECT_EQ(login_->GetState(), CLogin::kFailed);
  EXPECT_FALSE(login_->IsSignedIn());
}

// An account that must bind a phone number: the service's code reaches the reply.
TEST_F(LoginEmulatorTest, ServiceAnswerCodeReachesTheReply) {
  PostHook("aas-login-script", "road=any&kind=plain&return=200050411&count=2");
  EXPECT_EQ(SignIn(PasswordRequest(Password())), 200050411);
  EXPECT_EQ(login_->GetState(), CLogin::kFailed);
}

// The SMS route with the dynamic password the service sent (over the HTTPS road, where the
// reply's key derives from the code).
TEST_F(LoginEmulatorTest, SmsSignIn) {
  PostHook("aas-login-script", "road=http&kind=plain&return=9103&count=2");
  tagGetDyncPasswdParam param{Account(), L"", L"", L""};
  ASSERT_EQ(getDyncPasswd(param, nullptr, nullptr), 0);
  const std::string code = Hook("code", "kind=dync&key=" + Emu().DemoAccount());
  ASSERT_EQ(code.size(), 6u);
  LoginRequest request;
  request.nType = 1;
  request.strAccount = Account();
  request.strPassword = plat::FromUtf8(code);
  EXPECT_EQ(SignIn(request), 0);
  EXPECT_EQ(login_->GetState(), CLogin::kSignedIn);
}

// The account signs in elsewhere, which retires the token the client holds: the next
// service request is refused (9101), the token refresh that this starts is refused, again
// 5 s later, and the reply record hears that the token is no longer valid (-10005). A
// sign-in of the account then renews the session.
TEST_F(LoginEmulatorTest, TokenRetiredElsewhereIsSaid) {
  ServiceEnvironment::SetSdk(L"ResultSpecialCode", L"9101");
  ASSERT_EQ(SignIn(PasswordRequest(Password())), 0);
  window_.Clear();
  PostHook("aas-retire-token", "account=" + Emu().DemoAccount());
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = L"00019700101000000001";
  tagGetDiskRet listing;
  EXPECT_EQ(SyncLs(param, listing), 9101);
  ASSERT_TRUE(window_.WaitFor([&] { return !window_.Results(reply_).empty(); }));
  EXPECT_EQ(window_.Results(reply_), std::vector<int>{CTokenManager::kInvalid});
  EXPECT_TRUE(login_->SignInRefused());
  const std::vector<support::JournalEntry> refreshes = Requests("/fernix/authTokenRefresh.do");
  EXPECT_EQ(refreshes.size(), 2u);

  ASSERT_EQ(SignIn(PasswordRequest(Password())), 0);
  EXPECT_FALSE(login_->SignInRefused());
  tagGetDiskRet again;
  EXPECT_EQ(SyncLs(param, again), 0);
}

}  // namespace

namespace {

class LoginInstanceTest : public ServiceTest {};

// The process's manager over the flat API: one object; a special result code of the
// service reaches the host as 2820; after its release the next call makes a new one.
TEST_F(LoginInstanceTest, SpecialResultReachesTheHost) {
  struct Host final : IApplication {
    virtual ~Host() = default;
    int Query() override { return 1; }
    int CustomMessage(int code, plat::WPARAM, plat::LPARAM) override {
      codes.push_back(code);
      return 0;
    }
    plat::skin::Skin* GetSkin() override { return nullptr; }
    std::vector<int> codes;
  } host;
  CLogin* login = CLogin::GetInstance(&host);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(CLogin::GetInstance(), login);

  ASSERT_EQ(SetTokenInfo(L"13911112222", L"special-token", L"device"), 0);
  ServiceEnvironment::SetSdk(L"ResultSpecialCode", L"9304");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code("/fernix/authTokenRefresh.do", 9304)));
  EXPECT_NE(login->TokenManager().RefreshToken(), 0);
  ServiceEnvironment::SetSdk(L"ResultSpecialCode", L"");
  EXPECT_EQ(host.codes, std::vector<int>{2820});

  CLogin::DestroyInstance();
  CLogin* again = CLogin::GetInstance();
  ASSERT_NE(again, nullptr);
  CLogin::DestroyInstance();
}

}  // namespace
