// The launcher over the module's download: the package comes from the emulator over HTTPS,
// is checked against the configured digest, installed and started.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeNoteRecord.h"
#include "Module/NoteClientStarter.h"
#include "NoteClient/CNoteClientLauncher.h"
#include "SdkSignIn.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"

namespace {

constexpr char kToken[] = "tok-note";

class NoteClientEmulatorTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    docsupport::SignInThroughSdk(*emulator_, kToken);
    const std::string client = support::ReadFile(plat::JoinPath(plat::ProgramDir(), "fake-note-client"));
    ASSERT_FALSE(client.empty());
    ASSERT_NE(emulator_->Hook("note-package", "name=Jotterly.exe", client), "-");
    ASSERT_NE(emulator_->Hook("note-package", "name=Tampered.exe", client + "tampered"), "-");
  }

  void SetUp() override {
    emulator_->Reset();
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
    seams_.download = &FetchNotePackage;
    seams_.spawn = [this](const plat::SpawnRequest& r, pid_t* pid) {
      spawned_.push_back(r.argv);
      return plat::Spawn(r, pid);
    };
    seams_.wait = &plat::WaitProcess;
  }
  void TearDown() override { ::unsetenv("FAKE_NOTE_RECORD"); }

  static NoteClientRequest Request() {
    NoteClientRequest r;
    r.window = reinterpret_cast<plat::HWND>(0x1);
    r.account = plat::FromUtf8(emulator_->DemoAccount());
    r.token = plat::FromUtf8(kToken);
    r.product = L"orvane";
    r.version = L"2.0";
    return r;
  }
  // The package requests the emulator served so far, each as "scheme path".
  static std::vector<std::string> PackageRequests() {
    std::vector<std::string> seen;
    for (const support::JournalEntry& e : emulator_->Journal()) {
      if (e.path.rfind("/notes/", 0) == 0) seen.push_back(e.scheme + " " + e.path);
    }
    return seen;
  }
  std::string WaitForRecord() const { return WaitForFakeNoteRecord(record_); }

  std::string record_, folder_;
  std::wstring address_ = plat::FromUtf8(emulator_->HttpsBase() + "/notes/Jotterly.exe");
  std::wstring digest_ = plat::FromUtf8(FileSha256(plat::JoinPath(plat::ProgramDir(), "fake-note-client")));
  std::vector<std::wstring> told_;
  std::vector<std::vector<std::string>> spawned_;
  CNoteClientLauncher::Seams seams_;
};

// The package fetched from the emulator over HTTPS matches the digest: it installs, and the
// client starts with the account and token on its standard input.
TEST_F(NoteClientEmulatorTest, InstallsThePackageServedOverHttps) {
  EXPECT_TRUE(CNoteClientLauncher(seams_).Install(Request()));
  EXPECT_EQ(PackageRequests(), std::vector<std::string>{"https /notes/Jotterly.exe"});
  ASSERT_EQ(spawned_.size(), 2u);
  EXPECT_EQ(spawned_[0], (std::vector<std::string>{folder_ + "/Jotterly.exe", "/S", "/D=" + folder_}));
  EXPECT_EQ(spawned_[1], (std::vector<std::string>{folder_ + "/JotterlysClient", "orvane", "2.0"}));
  EXPECT_EQ(WaitForRecord(), "arg:orvane\narg:2.0\nstdin:" + emulator_->DemoAccount() + "\n" + kToken + "\n");
  EXPECT_TRUE(told_.empty());
}

// A served package whose digest is not the configured one is removed and never run; an
// address over plain http is not even fetched.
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
    EXPECT_EQ(PackageRequests(), c.fetched ? std::vector<std::string>{c.fetched} : std::vector<std::string>{});
    EXPECT_TRUE(spawned_.empty());
    EXPECT_EQ(told_, std::vector<std::wstring>{L"下载Notara失败！"});
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Jotterly.exe"));
  }
}

}  // namespace
