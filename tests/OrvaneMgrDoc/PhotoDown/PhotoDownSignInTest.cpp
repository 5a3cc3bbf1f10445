// The process's preview-picture downloader follows the signed-in account: two accounts
// signed in one after the other in one process, against the emulator.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Login/CLogin.h"
#include "Login/CSdkLoginService.h"
#include "LoginTestSupport.h"
#include "PhotoDown/CPhotoDown.h"
#include "Untils/Untils.h"
#include "plat/Clock.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "service/ServiceEmulator.h"

namespace {

// The longest a fetch waits for its report; the loop ends as soon as the report is in.
constexpr plat::DWORD kWaitMs = 30000;

// The downloader is one instance for the whole process, so the fixture lends it an account source
// and a report window for each test and takes both back afterwards.
class PhotoDownSignInTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    PostHook("aas-login-script", "");
    ASSERT_TRUE(login_->DoInitSDK());
    replies_.Bind(reply_);
    // The current account is looked up at each call, not copied here, so a later sign-in shows
    // through the same source.
    CPhotoDown::SetAccountSource([this] { return login_->GetCurAccount(); });
    window_ = plat::CreateWindow(L"PhotoDownSignIn", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m != kPhotoDownResult) return plat::DefWindowProc(h, m, w, l);
      // A report is kept as the content id, a space and the number in l: id "42" with 0 becomes
      // "42 0".
      reports_.push_back(plat::ToUtf8(*plat::AdoptRecord<std::wstring>(w)) + " " + std::to_string(l));
      return plat::LRESULT{1};
    });
    CPhotoDown::GetInstance().SetNotifyWindow(window_);
  }
  void TearDown() override {
    // The downloader outlives the fixture: both links are cut first, or it would keep a destroyed
    // window and a callback into a dead object.
    CPhotoDown::GetInstance().SetNotifyWindow(nullptr);
    CPhotoDown::SetAccountSource(nullptr);
    plat::DestroyWindow(window_);
  }

  void SignIn(const std::string& account, const std::string& password) {
    LoginRequest request;
    request.strAccount = plat::FromUtf8(account);
    request.strPassword = plat::FromUtf8(password);
    // Without this, the second sign-in would find the first one's reply and stop waiting at once.
    replies_.Clear();
    login_->DoLogin(&request, &reply_);
    ASSERT_TRUE(replies_.WaitFor([&] { return !replies_.Results(reply_).empty(); })) << account;
    ASSERT_EQ(replies_.Results(reply_).front(), 0) << account;
  }

  // Stores a picture in the account's root and answers its content id.
  static std::wstring PutPicture(const std::string& account, const std::string& body) {
    const std::string reply = PostHook("disk-put", "account=" + account + "&name=" + support::FormValue("photo.jpg"), body);
    const std::size_t key = reply.find("\"contentID\": \"");
    if (key == std::string::npos) return {};
    // 14 is the length of the searched text up to and including the value's opening quote. In
    // {"contentID": "abc"} the key is at 1, the value starts at 15 and the closing quote at 18
    // gives three characters.
    const std::size_t start = key + 14;
    return plat::FromUtf8(reply.substr(start, reply.find('"', start) - start));
  }

  // Asks for the picture without address, as the preview does for a listed photo, and
  // waits for its report.
  std::string Fetch(const std::wstring& id) {
    auto request = std::make_unique<PhotoDownRequest>();
    request->contentId = id;
    request->name = L"photo.jpg";
    // Reports pile up over a test, so a new one is known by the count growing past its value
    // before the request.
    const std::size_t before = reports_.size();
    CPhotoDown::GetInstance().Download(std::move(request));
    plat::RunLoopUntil([&] { return reports_.size() > before; }, kWaitMs);
    return reports_.size() > before ? reports_.back() : "no report";
  }

  // The closing slash matters: the test compares this with the downloader's folder and appends
  // file names directly.
  static std::string PhotoFolder(const std::string& account) {
    return plat::ToUtf8(Untils::CreateUserDocDir()) + "/" + account + "/Photo/";
  }

  CSdkLoginService service_;
  ReplyWindow replies_;
  LoginReply reply_;
  // Declared after service_, which it is built on and must not outlive.
  std::unique_ptr<CLogin> login_ = std::make_unique<CLogin>(service_, service_, plat::SystemClock());
  plat::HWND window_ = nullptr;
  std::vector<std::string> reports_;
};

// Each account's picture lands in its own photo folder; the second account's never in the
// first's, though the first account's requests made the process's downloader.
TEST_F(PhotoDownSignInTest, SecondAccountsPicturesGoToItsOwnFolder) {
  const std::string first = Emu().DemoAccount();
  const std::string second = Emu().DemoAccount2();
  const std::wstring firstId = PutPicture(first, "first account's picture");
  const std::wstring secondId = PutPicture(second, "second account's picture");
  ASSERT_FALSE(firstId.empty());
  ASSERT_FALSE(secondId.empty());

  SignIn(first, Emu().DemoPassword());
  EXPECT_EQ(CPhotoDown::GetInstance().GetPhotoDir(), plat::FromUtf8(PhotoFolder(first)));
  EXPECT_EQ(Fetch(firstId), plat::ToUtf8(firstId) + " 0");
  // The file is named after the content id, not after the requested photo.jpg.
  EXPECT_EQ(support::ReadFile(PhotoFolder(first) + plat::ToUtf8(firstId) + ".jpg"), "first account's picture");

  SignIn(second, Emu().DemoPassword2());
  // Fetched before the folder is asked for, so the request itself has to notice the change of
  // account.
  EXPECT_EQ(Fetch(secondId), plat::ToUtf8(secondId) + " 0") << "the request follows the new account";
  EXPECT_EQ(CPhotoDown::GetInstance().GetPhotoDir(), plat::FromUtf8(PhotoFolder(second)));
  EXPECT_EQ(support::ReadFile(PhotoFolder(second) + plat::ToUtf8(secondId) + ".jpg"), "second account's picture");
  // The right folder holding the picture does not rule out a stray copy in the first account's.
  EXPECT_FALSE(std::filesystem::exists(PhotoFolder(first) + plat::ToUtf8(secondId) + ".jpg"));
}

}  // namespace
