#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "FakeNoteRecord.h"
#include "NoteClient/CNoteClientLauncher.h"
#include "NoteClient/NoteVersion.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// Versions compare as numbers, three parts; fewer parts count as older.
TEST(NoteVersionTest, ComparedAsNumbers) {
  struct Case {
    const char* installed;
    int expected;
  } cases[] = {{"3.2.9", -1}, {"3.3.0", 0}, {"3.10.0", 1}, {"3.3", -2}, {"", -2}, {"4.0.0.7", 1}, {"3.3.0.9", 0}};
  for (const Case& c : cases) EXPECT_EQ(CompareVersion(c.installed, "3.3.0"), c.expected) << c.installed;
  EXPECT_EQ(SplitVersion("1.x.30", '.'), (std::vector<int>{1, 0, 30}));
}

class NoteClientLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_ = plat::JoinPath(plat::ProgramDir(), "fake-note-client");
    record_ = home_.File("record.txt");
    ::setenv("FAKE_NOTE_RECORD", record_.c_str(), 1);
    folder_ = home_.File("VD");
    std::filesystem::create_directories(folder_);
    seams_.ask = [this](plat::HWND, const std::wstring& text) {
      asked_.push_back(text);
      return answer_;
    };
    seams_.tell = [this](plat::HWND, const std::wstring& text) { told_.push_back(text); };
    seams_.config = [this](const std::wstring& key) {
      if (key == L"ORVANENOTE_HTTP") return address_;
      return key == L"ORVANENOTE_SHA256" ? digest_ : std::wstring();
    };
    seams_.folder = [this] { return folder_; };
    seams_.download = [this](plat::HWND owner, const std::wstring& url, const std::string& file) {
      EXPECT_EQ(owner, Request().window);
      fetched_.push_back(url);
      std::filesystem::copy_file(package_, file, std::filesystem::copy_options::overwrite_existing);
      return fetch_;
    };
    seams_.spawn = [this](const plat::SpawnRequest& r, pid_t* pid) {
      spawned_.push_back(r.argv);
      return plat::Spawn(r, pid);
    };
    seams_.wait = &plat::WaitProcess;
  }
  void TearDown() override { ::unsetenv("FAKE_NOTE_RECORD"); }

  NoteClientRequest Request() const {
    NoteClientRequest r;
    r.window = reinterpret_cast<plat::HWND>(0x1);
    r.account = L"13800138000";
    r.token = L"tok en/secret==";
    r.product = L"orvane";
    r.version = L"2.0";
    return r;
  }
  std::string WaitForRecord() const { return WaitForFakeNoteRecord(record_); }

  support::TempHome home_;
  std::string package_, record_, folder_;
  std::wstring address_ = L"https://127.0.0.1:9/notes/Jotterly.exe";
  std::wstring digest_ = plat::FromUtf8(FileSha256(plat::JoinPath(plat::ProgramDir(), "fake-note-client")));
  int answer_ = 1;
  NoteFetch fetch_ = NoteFetch::kFetched;
  std::vector<std::wstring> asked_, told_, fetched_;
  std::vector<std::vector<std::string>> spawned_;
  CNoteClientLauncher::Seams seams_;
};

}  // namespace

// Not installed: the user is asked, the package whose digest matches is installed with
// "/S" and "/D=", and the client starts with the product and version as its arguments
// and the account and token on its standard input only.
TEST_F(NoteClientLauncherTest, InstallsThenStartsWithTheAccountOnStandardInput) {
  CNoteClientLauncher(seams_).Run(Request());
  EXPECT_EQ(asked_, std::vector<std::wstring>{L"您还没有安装Notara，确定安装吗？"});
  EXPECT_EQ(fetched_, std::vector<std::wstring>{address_});
  ASSERT_EQ(spawned_.size(), 2u);
  EXPECT_EQ(spawned_[0], (std::vector<std::string>{folder_ + "/Jotterly.exe", "/S", "/D=" + folder_}));
  EXPECT_EQ(spawned_[1], (std::vector<std::string>{folder_ + "/JotterlysClient", "orvane", "2.0"}));
  for (const std::string& arg : spawned_[1]) EXPECT_EQ(arg.find("13800138000"), std::string::npos);
  EXPECT_EQ(WaitForRecord(), "arg:orvane\narg:2.0\nstdin:13800138000\ntok en/secret==\n");
  EXPECT_TRUE(told_.empty());

  // Installed and recent: started at once, nothing asked.
  asked_.clear();
  std::filesystem::remove(record_);
  CNoteClientLauncher(seams_).Run(Request());
  EXPECT_TRUE(asked_.empty());
  EXPECT_NE(WaitForRecord().find("stdin:13800138000\n"), std::string::npos);
}

// A package whose digest does not match, a missing digest and an address that is not
// https are never run: the downloaded file is removed and the user is told.
TEST_F(NoteClientLauncherTest, RefusesAPackageThatIsNotTheConfiguredOne) {
  struct Case {
    std::wstring address, digest;
  } cases[] = {{address_, std::wstring(64, L'0')}, {address_, L""}, {L"http://127.0.0.1:9/Jotterly.exe", digest_}};
  for (const Case& c : cases) {
    address_ = c.address;
    digest_ = c.digest;
    told_.clear();
    spawned_.clear();
    EXPECT_FALSE(CNoteClientLauncher(seams_).Install(Request()));
    EXPECT_TRUE(spawned_.empty());
    EXPECT_EQ(told_, std::vector<std::wstring>{L"下载Notara失败！"});
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Jotterly.exe"));
  }
  EXPECT_TRUE(InstalledNoteClient().empty());
}

// A fetch that did not end with the whole package runs nothing and leaves what arrived as it
// is; the user is told of a failure the progress dialog did not show, and of
// nothing after a cancel.
TEST_F(NoteClientLauncherTest, AFetchThatDidNotArriveRunsNothing) {
  const struct {
    NoteFetch fetch;
    std::vector<std::wstring> told;
  } cases[] = {
      {NoteFetch::kFailed, {L"下载Notara失败！"}},
      {NoteFetch::kFailureShown, {}},
      {NoteFetch::kCancelled, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fetch));
    fetch_ = c.fetch;
    told_.clear();
    EXPECT_FALSE(CNoteClientLauncher(seams_).Install(Request()));
    EXPECT_TRUE(spawned_.empty());
    EXPECT_EQ(told_, c.told);
    const std::string partial = folder_ + "/Jotterly.exe";
    EXPECT_TRUE(std::filesystem::exists(partial)) << "what arrived was removed";
    std::filesystem::remove(partial);
  }
}

// An installed client older than 3.3.0 asks to upgrade; a refusal starts nothing.
TEST_F(NoteClientLauncherTest, OlderClientAsksToUpgrade) {
  const wchar_t* appPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\JotterlysClient.exe";
  plat::Registry::SetString(plat::HKEY_LOCAL_MACHINE, appPaths, L"", plat::FromUtf8(package_));
  plat::Registry::SetDword(plat::HKEY_LOCAL_MACHINE, appPaths, L"Installed", 1);
  plat::Registry::SetString(plat::HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumeo笔记pc客户端",
                            L"DisplayVersion", L"3.2.9");
  answer_ = 2;
  CNoteClientLauncher(seams_).Run(Request());
  EXPECT_EQ(asked_, std::vector<std::wstring>{L"Notara需要升级版本，确定升级吗？"});
  EXPECT_TRUE(spawned_.empty());
  EXPECT_TRUE(fetched_.empty());
}
