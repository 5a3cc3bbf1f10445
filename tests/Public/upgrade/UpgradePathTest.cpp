#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "QuorelSdk/SdkLogin.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Folders.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/UiPump.h"
#include "upgrade/UpgradeDlgDUI.h"
#include "upgrade/UpgradeEntry.h"
#include "upgrade/UpgradePackage.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeTypes.h"

namespace {

constexpr char kName[] = "OrvanemgrSetup-2_1_0";

class FakeHost final : public IUpgradeDlgHost {
 public:
  plat::skin::Skin* skin = nullptr;
  int ends = 0;
  std::vector<int> asked;
  int answer = 1;
  plat::skin::Skin* SkinObject() override { return skin; }
  int Ask(const std::wstring&, const std::wstring&, int flags) override {
    asked.push_back(flags);
    return answer;
  }
  void EndClient() override { ++ends; }
};

// The whole upgrade against the emulator: the version reply over HTTPS, the package over
// its ranged download, the checks, and the start of the package, which is the test's
// installer stand-in (it notes its arguments beside itself).
class UpgradePathTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    installer_ = support::ReadFile(plat::JoinPath(plat::ProgramDir(), "upgrade_installer_stub"));
    ASSERT_GT(installer_.size(), 4096u);
    plat::Registry::DeleteKey(plat::HKEY_CURRENT_USER, UpgradeStore::kKey);
    plat::RemoveFile(Package());
    plat::RemoveFile(Marker());
    SetUpgradeDlgEnv(&env_);
  }
  void TearDown() override {
    CloseUpgradeDlg();
    SetUpgradeDlgEnv(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PostHook("aas-version", "");
    SdkTest::TearDown();
  }

  static std::wstring Package() { return UpgradeStore::PackagePath(); }
  static std::string Marker() {
    return plat::JoinPath(plat::ToUtf8(UpgradeStore::PackageFolder()), "installer-ran.txt");
  }
  static std::string PackagePath() { return std::string("/upgrade/package/") + kName; }

  // Serves bytes as the package and has the service offer it with md5 and size (those of
  // the bytes unless given); the version reply as the host's check gets it.
  tagCheckVersionRet Offer(const std::string& bytes, std::string md5 = "", std::string size = "") {
    const std::string served = PostHook("upgrade-package", std::string("name=") + kName, bytes);
    if (md5.empty()) md5 = served;
    if (size.empty()) size = std::to_string(bytes.size());
    PostHook("aas-version", "return=0",
             "<clientVersion><name>Orvanemgr</name><version>2.1.0</version><description>new</description><url>" +
                 plat::ToUtf8(HttpUrl(PackagePath())) + "</url><forceupdate>0</forceupdate><md5>" + md5 +
                 "</md5><size>" + size + "</size><updateMode>0</updateMode></clientVersion>");
    tagCheckVersionReq req;
    req.vecConditions = {{L"version", L"1.5.0.33"}, {L"clientType", L"459"}};
    tagCheckVersionRet reply;
    CheckClientVersion(req, reply, nullptr, nullptr);
    return reply;
  }
  // Runs the window until done() holds, moving the window's timers on meanwhile.
  bool RunUntil(const std::function<bool()>& done, int ms = 30000) {
    return support::PumpUntil(
        [&] {
          timers_.Advance(100);
          return done();
        },
        ms);
  }
  // The installer stand-in ran (it runs on its own) with exactly this argument.
  static bool InstallerRan() {
    return support::PumpUntil(
        [] { return plat::FileExists(Marker()) && support::ReadFile(Marker()) == "/UPGRADESHELL\n"; }, 10000);
  }
  std::vector<support::JournalEntry> Gets() {
    std::vector<support::JournalEntry> gets;
    for (auto& entry : Requests(PackagePath()))
      if (entry.method == "GET") gets.push_back(entry);
    return gets;
  }

  std::unique_ptr<plat::skin::Skin> skin_;
  FakeHost host_;
  CSdkUpgradeDownloader downloader_;
  CSpawnInstallerLauncher launcher_;
  support::ManualClock clock_;
  support::FakeWindowTimers timers_{clock_};
  UpgradeDlgEnv env_{host_, downloader_, launcher_, timers_, clock_};
  std::string installer_;
};

// The version reply comes over HTTPS and names address, MD5 and size. A download killed in
// the middle resumes with a Range request from the bytes on disk; the verified package is
// started exactly as the named program with its one argument, and the client ends.
TEST_F(UpgradePathTest, KilledDownloadResumesAndStartsTheInstaller) {
  const tagCheckVersionRet reply = Offer(installer_);
  ASSERT_EQ(reply.strReturn, L"0");
  ASSERT_EQ(reply.version, L"2.1.0");
  const auto checks = Requests("/fernix/checkVersion.do");
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.back().scheme, "https");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(PackagePath(), 3000)));

  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
  ASSERT_TRUE(RunUntil([&] { return host_.ends == 1; })) << Gets().size();

  const auto gets = Gets();
  ASSERT_EQ(gets.size(), 2u);
  const std::string range = gets[1].Header("Range");
  ASSERT_EQ(range.rfind("bytes=", 0), 0u) << range;
  const long long from = std::stoll(range.substr(6));
  EXPECT_GT(from, 0);
  EXPECT_LE(from, 3000);
  EXPECT_EQ(range, "bytes=" + std::to_string(from) + "-" + std::to_string(installer_.size() - 1));
  EXPECT_EQ(support::ReadFile(plat::ToUtf8(Package())), installer_);
  EXPECT_TRUE(InstallerRan());
  EXPECT_TRUE(host_.asked.empty());
}

// A partial package started for another offer is not resumed: the download starts over, so
// no bytes of the other package end up in front.
TEST_F(UpgradePathTest, PartialPackageOfAnotherOfferStartsOver) {
  const tagCheckVersionRet reply = Offer(installer_);
  tagCheckVersionRet older = reply;
  older.version = L"2.0.0";
  older.md5 = L"FFEEDDCCBBAA99887766554433221100";
  UpgradePackage::RecordStarted(older);
  support::WriteFile(plat::ToUtf8(Package()), std::string(3000, 'x'));
  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
  ASSERT_TRUE(RunUntil([&] { return host_.ends == 1; }));
  const auto gets = Gets();
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].Header("Range"), "bytes=0-" + std::to_string(installer_.size() - 1));
  EXPECT_TRUE(InstallerRan());
}

// A package whose digest does not match is deleted and fetched again from the start; only
// the good one is started.
TEST_F(UpgradePathTest, DigestMismatchFetchesAgain) {
  std::string bad = installer_;
  bad[bad.size() / 2] ^= 0x5a;
  const tagCheckVersionRet reply = Offer(installer_);
  PostHook("upgrade-package", std::string("name=") + kName, bad);
  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
  ASSERT_TRUE(support::PumpUntil([&] { return !Gets().empty() && timers_.Running(3); }, 30000));
  EXPECT_FALSE(plat::FileExists(Package()));
  EXPECT_FALSE(plat::FileExists(Marker()));
  PostHook("upgrade-package", std::string("name=") + kName, installer_);
  ASSERT_TRUE(RunUntil([&] { return host_.ends == 1; }));
  const auto gets = Gets();
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[1].Header("Range"), "bytes=0-" + std::to_string(installer_.size() - 1));
  EXPECT_TRUE(InstallerRan());
}

// A reply whose digest or size fits no package never starts anything, however often the
// download is tried.
TEST_F(UpgradePathTest, WrongDigestOrSizeNeverStartsAnything) {
  const struct {
    const char* md5;
    long long sizeDelta;
  } cases[] = {{"0123456789ABCDEF0123456789ABCDEF", 0}, {"", -100}, {"", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizeDelta);
    Emu().Reset();
    const std::string size = std::to_string(static_cast<long long>(installer_.size()) + c.sizeDelta);
    const tagCheckVersionRet reply = Offer(installer_, c.md5, size);
    ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
    ASSERT_TRUE(RunUntil([&] { return Gets().size() >= 3; }));
    // The last attempt has failed and the next waits for its timer: no transfer is left.
    ASSERT_TRUE(support::PumpUntil([&] { return timers_.Running(3); }, 10000));
    EXPECT_FALSE(plat::FileExists(Marker()));
    EXPECT_EQ(host_.ends, 0);
    CloseUpgradeDlg();
  }
}

// A complete package already on disk for the offer is started without a download.
TEST_F(UpgradePathTest, CompletePackageOnDiskStartsWithoutDownload) {
  const tagCheckVersionRet reply = Offer(installer_);
  support::WriteFile(plat::ToUtf8(Package()), installer_);
  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
  ASSERT_TRUE(RunUntil([&] { return host_.ends == 1; }));
  EXPECT_TRUE(Gets().empty());
  EXPECT_TRUE(InstallerRan());
}

// With a complete package an automatic start asks first; a version the user chose not to be
// reminded of is neither asked nor installed; ticking the box records the version.
TEST_F(UpgradePathTest, DoNotRemindChoice) {
  const tagCheckVersionRet reply = Offer(installer_);
  support::WriteFile(plat::ToUtf8(Package()), installer_);
  UpgradeStore::WriteValue(UpgradeStore::kNotShowTipMsg, L"2.1.0");
  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_AUTO, false));
  ASSERT_TRUE(RunUntil([&] { return false; }, 1500) == false);
  EXPECT_TRUE(host_.asked.empty());
  EXPECT_EQ(host_.ends, 0);

  UpgradeStore::WriteValue(UpgradeStore::kNotShowTipMsg, L"2.0.9");
  host_.answer = 2 | 0x80;
  ASSERT_TRUE(StartUpgradeDlg(&reply, UPGRADE_AUTO, false));
  ASSERT_TRUE(RunUntil([&] { return !host_.asked.empty(); }));
  EXPECT_EQ(host_.asked, std::vector<int>{0x5013});
  std::wstring notShown;
  ASSERT_TRUE(UpgradeStore::ReadValue(UpgradeStore::kNotShowTipMsg, notShown));
  EXPECT_EQ(notShown, L"2.1.0");
  EXPECT_FALSE(plat::FileExists(Marker()));
  EXPECT_EQ(host_.ends, 0);
  EXPECT_TRUE(Gets().empty());
}

}  // namespace
