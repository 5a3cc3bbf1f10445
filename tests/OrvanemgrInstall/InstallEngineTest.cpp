/*
 * Runs the install engine against a fake package program and checks what comes out: notices,
 * command line, log path, recorded folder and version. The fixture lays out a resource folder and
 * a parent folder per test, and FAKE_PACKAGE_* environment variables tell the fake what to do, so
 * they must be set before RunInstallation. Progress travels from the package through the engine as
 * window messages to a NoticeSink, which stores them until a final notice ends the wait. The
 * remaining tests call the engine's version, folder and GUID queries without starting a run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "Contract/SetupContract.h"
#include "Engine/CInterface.h"
#include "Engine/InstallNotice.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Upper bound in milliseconds for each wait on a run. A wait that passes it does not end in
// LoopEnd::Done, so the surrounding ASSERT fails instead of the test hanging.
constexpr plat::DWORD kRunBoundMs = 60000;

// A window that keeps every notice it is sent.
class NoticeSink {
 public:
  // The window procedure captures this, so a sink has to stay at one address for as long as its
  // window exists.
  NoticeSink() {
    window_ = plat::CreateWindow(L"NoticeSink", L"", nullptr,
                                 [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
                                   if (message != WM_INSTALL_NOTICE) return plat::DefWindowProc(hwnd, message, wParam, lParam);
                                   // wParam carries a pointer to the notice. A copy is stored, so
                                   // the tests can read it later without depending on how long the
                                   // sender keeps its own.
                                   notices.push_back(*reinterpret_cast<InstallNotice*>(wParam));
                                   return plat::LRESULT{0};
                                 });
  }
  // The destructor body runs before the members are destroyed, so the window is taken down while
  // the vector its procedure writes to still exists.
  ~NoticeSink() { plat::DestroyWindow(window_); }
  plat::HWND Window() const { return window_; }
  // Only the newest notice counts, and any kind other than progress is final, failure included.
  // The empty check comes first because back() on an empty vector is undefined.
  bool Ended() const { return !notices.empty() && notices.back().kind != kNoticeProgress; }
  // Pumps messages while waiting, which is what lets the notices arrive. False means that no final
  // notice came within the bound.
  bool WaitEnd() { return plat::RunLoopUntil([this] { return Ended(); }, kRunBoundMs) == plat::LoopEnd::Done; }

  std::vector<InstallNotice> notices;

 private:
  plat::HWND window_ = nullptr;
};

class InstallEngineTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so values set by an earlier test would otherwise
  // steer the package in this one.
  void SetUp() override {
    for (const char* name : {"FAKE_PACKAGE_STATES", "FAKE_PACKAGE_EXIT", "FAKE_PACKAGE_HANG", "FAKE_PACKAGE_CLIENT"})
      ::unsetenv(name);
  }
  // The resource folder with the fake package and a version ini.
  std::string Resources(const std::string& version = "2.1.0.5") {
    const std::string dir = resources_.Path();
    // Overwriting is needed because a test may call this repeatedly on the same folder, as the
    // failure cases do.
    std::filesystem::copy_file(support::ProgramFile("fake_setup_package"), dir + "/" + setupcontract::kPackageProgram,
                               std::filesystem::copy_options::overwrite_existing);
    // An empty version writes no ini, but does not delete one left by an earlier call.
    if (!version.empty()) support::WriteFile(dir + "/" + setupcontract::kVersionIni, "[Setup]\nVersion=" + version + "\n");
    return dir;
  }
  EngineSettings Settings() { return {Resources(), parent_.Path()}; }
  // The same folder name that DefaultInstallDir appends to the parent folder.
  std::string Target() const { return parent_.Path() + "/Orvanemgr"; }

  support::TempHome home_;
  support::TempDir resources_;
  support::TempDir parent_;
};

// Only text closed by a newline counts: "a\nb\n" gives two lines, "a\nb" gives just "a", and empty
// text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

// Each state the package writes reaches the wizard as a progress notice, then one final
// success; the package gets the folder without its leading blanks and a log file.
TEST_F(InstallEngineTest, StatesBecomeNoticesAndTheRunEndsInSuccess) {
  ::setenv("FAKE_PACKAGE_STATES", "正在复制文件|30|120|2;正在写入|1|3|2", 1);
  CInterface engine(Settings());
  NoticeSink sink;
  engine.SetNoticeTarget(sink.Window(), WM_INSTALL_NOTICE);
  engine.SetInstallDir(L"  " + plat::FromUtf8(Target()));
  ASSERT_TRUE(engine.RunInstallation());
  ASSERT_TRUE(sink.WaitEnd());

  // Two states make two progress notices, plus the final one.
  ASSERT_EQ(sink.notices.size(), 3u);
  EXPECT_EQ(sink.notices[0].text, L"正在复制文件");
  // 30 of 120 is 25 percent; below, 1 of 3 is cut to 33.
  EXPECT_EQ(sink.notices[0].percent, 25);
  EXPECT_EQ(sink.notices[0].kind, kNoticeProgress);
  EXPECT_EQ(sink.notices[1].percent, 33);
  EXPECT_EQ(sink.notices[2].text, L"安装完成");
  EXPECT_EQ(sink.notices[2].kind, kNoticeSucceeded);
  EXPECT_EQ(sink.notices[2].percent, 100);
  EXPECT_EQ(sink.notices[2].buttons, 1);
  EXPECT_EQ(sink.notices[2].icon, 8);

  const std::vector<std::string> args = Lines(support::ReadFile(Target() + "/package-args"));
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "/NORESTART");
  EXPECT_EQ(args[1], "/VERYSILENT");
  EXPECT_EQ(args[2], "/DIR=" + Target());
  EXPECT_EQ(args[3], "/LOG=" + engine.LogFile());
  EXPECT_EQ(std::filesystem::path(engine.LogFile()).parent_path(), plat::DocumentsDir() + "/OrvanemgrSetupLog");
  EXPECT_TRUE(std::filesystem::path(engine.LogFile()).filename().string().starts_with("OrvanemgrSetup_"));
  EXPECT_FALSE(std::filesystem::exists(setupcontract::StateFilePath())) << "the state file read is removed";
  EXPECT_FALSE(engine.RunInstallation()) << "one run per engine";
}

// States with a maximum of 0 or below give 0 percent (no division by zero); a state
// without a key gives no notice but the package is let go on; State keeps its low 32 bits.
TEST_F(InstallEngineTest, OddStatesNeitherCrashNorStall) {
  ::setenv("FAKE_PACKAGE_STATES", "零|5|0|2;负|5|-7|2;缺|5|-|2;低位|50|100|4294967298;大|9223372036854775807|1|2", 1);
  CInterface engine(Settings());
  NoticeSink sink;
  engine.SetNoticeTarget(sink.Window(), WM_INSTALL_NOTICE);
  engine.SetInstallDir(plat::FromUtf8(Target()));
  ASSERT_TRUE(engine.RunInstallation());
  ASSERT_TRUE(sink.WaitEnd());

  // Five states, of which the one with "-" as its maximum gives no notice, leave four progress
  // notices and the final one.
  ASSERT_EQ(sink.notices.size(), 5u);
  EXPECT_EQ(sink.notices[0].percent, 0);
  EXPECT_EQ(sink.notices[1].percent, 0);
  EXPECT_EQ(sink.notices[2].text, L"低位");
  // 4294967298 is 2^32 + 2, so its low 32 bits are 2, the same state value the other entries
  // carry.
  EXPECT_EQ(sink.notices[2].kind, kNoticeProgress);
  EXPECT_EQ(sink.notices[2].percent, 50);
  // Only the arrival is checked here. The position is the largest signed 64-bit number, so
  // multiplying it by 100 in that width would overflow.
  EXPECT_EQ(sink.notices[3].text, L"大");
  EXPECT_EQ(sink.notices[4].kind, kNoticeSucceeded);
}

// The run's failures: a package that ends with an error names the log, a missing package
// says so, and a failed step after the package fails the run.
TEST_F(InstallEngineTest, FailuresEndInOneFailureNotice) {
  struct Case {
    const char* exitCode;
    bool removePackage;
    bool afterPackageFails;
    // Just the start of the text is compared, since the log path that follows differs from run to
    // run.
    const wchar_t* textStart;
  };
  const Case cases[] = {
      {"3", false, false, L"安装失败，具体信息请查看日志。\r\n日志文件:/"},
      {"0", true, false, L"安装失败，参数错误。\r\n"},
      {"0", false, true, L"安装失败，具体信息请查看日志。\r\n日志文件:/"},
  };
  for (const Case& c : cases) {
    ::setenv("FAKE_PACKAGE_EXIT", c.exitCode, 1);
    // Called in each round to put the package back: the second case deletes it and the third needs
    // it again.
    const std::string resources = Resources();
    if (c.removePackage) std::filesystem::remove(resources + "/" + setupcontract::kPackageProgram);
    CInterface engine({resources, parent_.Path()});
    if (c.afterPackageFails) engine.SetAfterPackage([](const std::string&, const std::string&) { return false; });
    NoticeSink sink;
    engine.SetNoticeTarget(sink.Window(), WM_INSTALL_NOTICE);
    // Starting succeeds even with the package missing; that failure is reported by the notice, not
    // by the return value.
    ASSERT_TRUE(engine.RunInstallation());
    ASSERT_TRUE(sink.WaitEnd());
    ASSERT_EQ(sink.notices.size(), 1u) << c.exitCode;
    EXPECT_EQ(sink.notices[0].kind, kNoticeFailed);
    EXPECT_EQ(sink.notices[0].percent, 100);
    EXPECT_TRUE(sink.notices[0].text.starts_with(c.textStart)) << plat::ToUtf8(sink.notices[0].text);
  }
}

// The step after the package gets the install folder and the log once the package ended well.
TEST_F(InstallEngineTest, AfterPackageRunsWithTheFolderAndLog) {
  CInterface engine(Settings());
  std::string seenDir;
  std::string seenLog;
  // The result decides the run's outcome, so the success notice below also proves that the program
  // file was already in place when this step ran.
  engine.SetAfterPackage([&](const std::string& dir, const std::string& log) {
    seenDir = dir;
    seenLog = log;
    return std::filesystem::exists(dir + "/Orvanemgr");
  });
  NoticeSink sink;
  engine.SetNoticeTarget(sink.Window(), WM_INSTALL_NOTICE);
  engine.SetInstallDir(plat::FromUtf8(Target()));
  ASSERT_TRUE(engine.RunInstallation());
  ASSERT_TRUE(sink.WaitEnd());
  EXPECT_EQ(sink.notices.back().kind, kNoticeSucceeded);
  EXPECT_EQ(seenDir, Target());
  EXPECT_EQ(seenLog, engine.LogFile());
}

// An engine that goes away while its package still runs stops the package within a bound.
TEST_F(InstallEngineTest, DestroyingTheEngineEndsAHangingPackage) {
  ::setenv("FAKE_PACKAGE_HANG", "1", 1);
  ::setenv("FAKE_PACKAGE_STATES", "等待|1|2|2", 1);
  {
    CInterface engine(Settings());
    NoticeSink sink;
    engine.SetNoticeTarget(sink.Window(), WM_INSTALL_NOTICE);
    engine.SetInstallDir(plat::FromUtf8(Target()));
    ASSERT_TRUE(engine.RunInstallation());
    // Waits for the file the package writes, so that the package is known to be running when the
    // scope closes. The sink is destroyed first, then the engine, as locals go in reverse order.
    ASSERT_EQ(plat::RunLoopUntil([&] { return std::filesystem::exists(Target() + "/package-args"); }, kRunBoundMs),
              plat::LoopEnd::Done);
  }
  SUCCEED() << "the destructor came back";
}

// The package's version comes from the version ini beside it; "1.0" without one.
TEST_F(InstallEngineTest, PackageVersionFromTheVersionIni) {
  std::wstring version;
  EXPECT_TRUE(CInterface({Resources("2.1.0.5"), parent_.Path()}).GetPackageVersion(version));
  EXPECT_EQ(version, L"2.1.0.5");
  std::filesystem::remove(resources_.File(setupcontract::kVersionIni));
  // Uses the path directly, because Resources() would write the ini again.
  EXPECT_TRUE(CInterface({resources_.Path(), parent_.Path()}).GetPackageVersion(version));
  EXPECT_EQ(version, L"1.0");
}

// The recorded folder of an earlier installation, and its version-named last part dropped
// only when the installed version is above 1.1.0.33 as a number.
TEST_F(InstallEngineTest, RecordedInstallFolder) {
  struct Case {
    const wchar_t* setupPath;
    const wchar_t* version;
    // nullptr stands for the engine's default folder.
    const wchar_t* expected;
    bool recorded;
  };
  const Case cases[] = {
      {L"/apps/Orvanemgr/1.1.0.20", L"1.2.0.1", L"/apps/Orvanemgr", true},
      {L"/apps/Orvanemgr/1.1.0.20", L"1.1.0.100", L"/apps/Orvanemgr", true},
      {L"/apps/Orvanemgr/1.1.0.20", L"1.1.0.4", L"/apps/Orvanemgr/1.1.0.20", true},
      {L"/apps/Orvanemgr/1.1.0.20", L"1.1.0.33", L"/apps/Orvanemgr/1.1.0.20", true},
      {L"/apps/Orvanemgr", L"9.0.0.0", L"/apps/Orvanemgr", true},
      {L"/apps/Orvanemgr/", L"9.0.0.0", L"/apps/Orvanemgr", true},
      {nullptr, L"9.0.0.0", nullptr, false},
  };
  const std::wstring key = L"SOFTWARE\\Veltrane\\Orvanemgr";
  for (const Case& c : cases) {
    // Clears the previous case's values; without this the nullptr case would still find an older
    // SetupPath.
    plat::Registry::DeleteKey(plat::HKEY_CURRENT_USER, key);
    if (c.setupPath != nullptr) plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"SetupPath", c.setupPath);
    plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"Version", c.version);
    CInterface engine({resources_.Path(), parent_.Path()});
    std::wstring folder;
    EXPECT_EQ(engine.GetRecordedInstallDir(folder), c.recorded);
    // With nothing recorded the call returns false, yet still fills in the default folder.
    EXPECT_EQ(folder, c.expected != nullptr ? std::wstring(c.expected) : engine.DefaultInstallDir())
        << plat::ToUtf8(c.version);
  }
  EXPECT_EQ(CInterface({resources_.Path(), "/opt"}).DefaultInstallDir(), L"/opt/Orvanemgr");
}

// A GUID text: 36 characters, 8-4-4-4-12 upper-case hexadecimal.
TEST_F(InstallEngineTest, GuidText) {
  std::wstring guid;
  CInterface::CreateGuidString(guid);
  // Must be an ASSERT, as the loop's fixed dash positions assume the full length.
  ASSERT_EQ(guid.size(), 36u);
  for (std::size_t i = 0; i < guid.size(); ++i) {
    // Dashes follow the groups: 8, then 8+1+4 = 13, 18 and 23.
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(guid[i], L'-');
    else EXPECT_TRUE(std::iswxdigit(guid[i]) && !std::iswlower(guid[i])) << plat::ToUtf8(guid);
  }
}
