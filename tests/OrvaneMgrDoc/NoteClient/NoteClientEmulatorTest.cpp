// The launcher over the module's download: the package comes from the emulator over HTTPS
// under its progress dialog (offscreen), without any credential of the signed-in account,
// is checked against the configured digest, installed and started.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "FakeNoteRecord.h"
#include "NoteClient/CNoteClientLauncher.h"
#include "NoteDownload/NotePackageFetch.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkTransfer.h"
#include "SdkSignIn.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"
#include "server/src/aas/Aas.h"
#include "server/src/task/TaskInfo.h"
#include "support/EmulatorSuite.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"

namespace {

constexpr char kToken[] = "tok-note";
constexpr plat::DWORD kWaitMs = 30000;

class NoteClientEmulatorTest : public support::EmulatorSuite {
 protected:
  // The demo account signed in with its password, as the client signs in: the service
  // library then holds the account's live token.
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    docsupport::SignInThroughSdk(*emulator_, kToken);
    ThirdPartyAasLoginPara para;
    para.strAccount = plat::FromUtf8(emulator_->DemoAccount());
    para.strPassword = plat::FromUtf8(emulator_->DemoPassword());
    para.strPintype = L"0";
    ThirdPartyAasLoginRsp rsp;
    ASSERT_EQ(thirdlogin(para, rsp, nullptr, nullptr), 0);
    ASSERT_EQ(getTokenByDomain(L"AAS", token_), 0);
    ASSERT_FALSE(token_.empty());
    const std::string client = support::ReadFile(plat::JoinPath(plat::ProgramDir(), "fake-note-client"));
    ASSERT_FALSE(client.empty());
    ASSERT_NE(emulator_->Hook("note-package", "name=Jotterly.exe", client), "-");
    ASSERT_NE(emulator_->Hook("note-package", "name=Tampered.exe", client + "tampered"), "-");
  }

  void SetUp() override {
    emulator_->Reset();
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(owner_.CreateEx(0, L"Owner", L"主窗口", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 200, 100}, nullptr));
    record_ = home_->File("record.txt");
    std::filesystem::remove(record_);
    ::setenv("FAKE_NOTE_RECORD", record_.c_str(), 1);
    folder_ = home_->File("VD");
    std::filesystem::create_directories(folder_);
    seams_.ask = [](plat::HWND, const std::wstring&) { return 1; };
    seams_.tell = [this](plat::HWND, const std::wstring& text) { told_.push_back(text); };
    seams_.config = [this](const std::wstring& key) {
      if (key == L"ORVANENOTE_HTTP") return address_;
      return key == L"ORVANENOTE_SHA256" ? digest_ : std::wstring();
    };
    seams_.folder = [this] { return folder_; };
    seams_.download = [this](plat::HWND owner, const std::wstring& url, const std::string& file) {
      return FetchNotePackage(owner, url, file, [this] { return skin_.get(); });
    };
    seams_.spawn = [this](const plat::SpawnRequest& r, pid_t* pid) {
      spawned_.push_back(r.argv);
      return plat::Spawn(r, pid);
    };
    seams_.wait = &plat::WaitProcess;
  }
  void TearDown() override {
    ::unsetenv("FAKE_NOTE_RECORD");
    owner_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  NoteClientRequest Request() const {
    NoteClientRequest r;
    r.window = owner_.GetSafeHwnd();
    r.account = plat::FromUtf8(emulator_->DemoAccount());
    r.token = token_;
    r.product = L"orvane";
    r.version = L"2.0";
    return r;
  }
  // The package requests the emulator served so far.
  static std::vector<support::JournalEntry> PackageRequests() {
    std::vector<support::JournalEntry> seen;
    for (const support::JournalEntry& e : emulator_->Journal()) {
      if (e.path.rfind("/notes/", 0) == 0) seen.push_back(e);
    }
    return seen;
  }
  // Each as "scheme path".
  static std::vector<std::string> PackagePaths() {
    std::vector<std::string> seen;
    for (const support::JournalEntry& e : PackageRequests()) seen.push_back(e.scheme + " " + e.path);
    return seen;
  }
  // No package request carried the token (as the header, or inside any header, plain or
  // Base64) nor the session line.
  static void ExpectNoCredentials() {
    const std::string plain = plat::ToUtf8(token_);
    const std::string base64 = plat::ToUtf8(CAas::GetBASE64Token());
    ASSERT_FALSE(base64.empty());
    for (const support::JournalEntry& e : PackageRequests()) {
      SCOPED_TRACE(e.path);
      EXPECT_EQ(e.Header("x-access-token"), "");
      EXPECT_EQ(e.Header("x-app-sessionid"), "");
      for (const auto& [name, value] : e.headers) {
        EXPECT_EQ(value.find(plain), std::string::npos) << name;
        EXPECT_EQ(value.find(base64), std::string::npos) << name;
      }
    }
  }
  std::string WaitForRecord() const { return WaitForFakeNoteRecord(record_); }

  static std::wstring token_;
  std::unique_ptr<plat::skin::Skin> skin_;
  plat::ui::Window owner_;
  std::string record_, folder_;
  std::wstring address_ = plat::FromUtf8(emulator_->HttpsBase() + "/notes/Jotterly.exe");
  std::wstring digest_ = plat::FromUtf8(FileSha256(plat::JoinPath(plat::ProgramDir(), "fake-note-client")));
  std::vector<std::wstring> told_;
  std::vector<std::vector<std::string>> spawned_;
  CNoteClientLauncher::Seams seams_;
};

std::wstring NoteClientEmulatorTest::token_;

// The token is live: the service's own download export sends it to this address, which
// is the service's. The package fetch does not.
TEST_F(NoteClientEmulatorTest, TheSignedInTokenGoesToTheServiceOnly) {
  support::TempDir dir;
  tagTaskInfo task(plat::FromUtf8(dir.File("served.bin")), 0, 0, 0x80);
  task.m_nKind = TASK_KIND_DOWNLOAD;
  task.m_strUrl = address_;
  ASSERT_EQ(downloadFile(&task), 0);
  ASSERT_TRUE(task.WaitFinished(kWaitMs));
  const std::vector<support::JournalEntry> sent = PackageRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("x-access-token"), plat::ToUtf8(CAas::GetBASE64Token()));
}

// The package fetched from the emulator over HTTPS, without credentials, matches the
// digest: it installs, and the client starts with the account and token on its standard
// input.
TEST_F(NoteClientEmulatorTest, InstallsThePackageServedOverHttps) {
  EXPECT_TRUE(CNoteClientLauncher(seams_).Install(Request()));
  EXPECT_EQ(PackagePaths(), std::vector<std::string>{"https /notes/Jotterly.exe"});
  ExpectNoCredentials();
  ASSERT_EQ(spawned_.size(), 2u);
  EXPECT_EQ(spawned_[0], (std::vector<std::string>{folder_ + "/Jotterly.exe", "/S", "/D=" + folder_}));
  EXPECT_EQ(spawned_[1], (std::vector<std::string>{folder_ + "/JotterlysClient", "orvane", "2.0"}));
  EXPECT_EQ(WaitForRecord(),
            "arg:orvane\narg:2.0\nstdin:" + emulator_->DemoAccount() + "\n" + plat::ToUtf8(token_) + "\n");
  EXPECT_TRUE(told_.empty());
}

// A served package whose digest is not the configured one is removed and never run; an
// address over plain http is not even fetched. Neither request carries credentials.
TEST_F(NoteClientEmulatorTest, RefusesATamperedPackageAndPlainHttp) {
  const struct {
    std::string address;
    const char* fetched;
  } cases[] = {
      {emulator_->HttpsBase() + "/notes/Tampered.exe", "https /notes/Tampered.exe"},
      {emulator_->HttpBase() + "/notes/Jotterly.exe", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    emulator_->Reset();
    address_ = plat::FromUtf8(c.address);
    told_.clear();
    spawned_.clear();
    EXPECT_FALSE(CNoteClientLauncher(seams_).Install(Request()));
    EXPECT_EQ(PackagePaths(), c.fetched ? std::vector<std::string>{c.fetched} : std::vector<std::string>{});
    ExpectNoCredentials();
    EXPECT_TRUE(spawned_.empty());
    EXPECT_EQ(told_, std::vector<std::wstring>{L"下载Notara失败！"});
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Jotterly.exe"));
  }
}

}  // namespace
