/*
 * Pins down the rules the upgrade code decides by: version order, what a flag word makes a message
 * box show and answer, the download texts, and when a package file may be kept or counts as
 * complete. The first four tests are plain calls with expected values and touch no window or
 * network. The store tests share a fixture and work on real files at the path UpgradeStore gives,
 * so there the outcome is read from the disk as well as from return values.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "server/src/aas/AasRecords.h"
#include "support/TempHome.h"
#include "upgrade/MsgBoxCalLook.h"
#include "upgrade/UpgradeDisplay.h"
#include "upgrade/UpgradePackage.h"
#include "upgrade/UpgradeStore.h"
#include "upgrade/UpgradeVersionCompare.h"

using namespace MsgBoxCalUpgrade;

namespace {

// Versions compare component by component as numbers.
TEST(UpgradeVersionCompare, ComparesDottedComponentsAsNumbers) {
  // Besides plain numbers the rows fix the odd input: a missing or empty component counts as 0
  // ("1.0" equals "1", "1..2" equals "1.0.2"), and so does one without leading digits ("1.x"
  // equals "1.0"), while letters after digits are dropped ("1.2b" equals "1.2").
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"1.10", L"1.9", 1},     {L"1.9", L"1.10", -1},      {L"1.0", L"1", 0},         {L"1.5.0.33", L"1.5.0.33", 0},
      {L"2", L"1.99.99", 1},    {L"1.5.0.100", L"1.5.0.99", 1}, {L"", L"0", 0},        {L"1.x", L"1.0", 0},
      {L"10.0", L"9.9.9.9", 1}, {L"1.2b", L"1.2", 0},        {L"1..2", L"1.0.2", 0},
  };
  for (const auto& c : cases) {
    const int result = CompareVersions(c.a, c.b);
    // Only the sign is compared, so CompareVersions may return any positive or negative number.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << std::wstring(c.a).size() << " " << std::wstring(c.b).size();
  }
}

// The flag words the upgrade window uses give the buttons, icon and check box they mean.
TEST(MsgBoxCalLookTest, FlagWordsOfTheUpgradeWindow) {
  // Text and visibility are separate results: 0x8000 names a second button "取消" yet hides it, and
  // the check box has a text even where it is not shown.
  const struct {
    int flags;
    const wchar_t* ok;
    const wchar_t* second;
    bool showSecond;
    bool showCheck;
    const wchar_t* check;
    const wchar_t* icon;
  } cases[] = {
      {0x821, L"确定", L"", false, false, L"下次不再提示", L"MessageBoxCal.tip_warn"},
      {0x1a0, L"是", L"否", true, true, L"下次不再提示", L"MessageBoxCal.tip_warn"},
      {0x10020, L"升级", L"", false, false, L"下次不再提示", L"MessageBoxCal.tip_warn"},
      {0x10820, L"升级", L"", false, false, L"下次不再提示", L"MessageBoxCal.tip_warn"},
      {0x5013, L"升级", L"取消", true, true, L"不再提醒", L"MessageBoxCal.tip_ask"},
      {0x8000, L"继续安装", L"取消", false, false, L"下次不再提示", L"MessageBoxCal.tip_success"},
      {0x40 | 0x10 | 0x2000, L"", L"", false, true, L"下次不再提示", L"MessageBoxCal.tip_err"},
      {0x1000 | 0x2000 | 0x4, L"重试", L"", false, true, L"不再提示", L"MessageBoxCal.tip_update"},
  };
  for (const auto& c : cases) {
    // The trace prints the flags in decimal, so a failure in the 0x821 row reads 2081.
    SCOPED_TRACE(c.flags);
    const MsgBoxCalLook look = DescribeMsgBoxCal(c.flags);
    EXPECT_EQ(look.okText, c.ok);
    EXPECT_EQ(look.secondText, c.second);
    EXPECT_EQ(look.showSecond, c.showSecond);
    EXPECT_EQ(look.showCheck, c.showCheck);
    EXPECT_EQ(look.checkText, c.check);
    EXPECT_EQ(look.iconName, c.icon);
  }
  EXPECT_FALSE(DescribeMsgBoxCal(MBC_NO_LOGO).showIcon);
  EXPECT_TRUE(DescribeMsgBoxCal(MBC_CHECK_NOT_AGAIN).notAgainFormat);
}

// The result word: pending results win over the end code and are mapped; a tick adds 0x80.
TEST(MsgBoxCalLookTest, ResultWords) {
  // The button's pending result comes from the flags, so the same end code 1 becomes 1 for 0x821
  // but 32 for 0x1a0.
  EXPECT_EQ(MapResult(OkPendingResult(0x821), 1, false), 1);
  EXPECT_EQ(MapResult(OkPendingResult(0x1a0), 1, false), 32);
  EXPECT_EQ(MapResult(CancelPendingResult(0x1a0), 2, false), 64);
  EXPECT_EQ(MapResult(CancelPendingResult(0x1a0), 2, true), 64 | kTicked);
  EXPECT_EQ(MapResult(OkPendingResult(MBC_CONTINUE), 1, false), 11);
  EXPECT_EQ(MapResult(OkPendingResult(MBC_RETRY), 1, false), 8);
  EXPECT_EQ(MapResult(CancelPendingResult(0x5013), 2, true), 2 | kTicked);
  // With nothing pending the end code itself is mapped, 5 to 16, while -1 passes through
  // unchanged.
  EXPECT_EQ(MapResult(0, 5, false), 16);
  EXPECT_EQ(MapResult(0, -1, false), -1);
}

// Speed and progress texts: no byte unit, two decimals, the bar at least 3.
TEST(UpgradeDisplayTest, SpeedProgressAndBar) {
  // Bytes, then milliseconds: 500 bytes in one second are 500 / 1024 = 0.488, rounded to 0.49.
  EXPECT_EQ(SpeedText(500, 1000), L"0.49KB/s");
  EXPECT_EQ(SpeedText(0, 1000), L"0.00KB/s");
  // No elapsed time gives zero speed instead of a division by zero.
  EXPECT_EQ(SpeedText(1000, 0), L"0.00KB/s");
  EXPECT_EQ(SpeedText(3 * 1024 * 1024, 2000), L"1.50MB/s");
  // Each size picks its own unit. The ull suffix is needed because 3 GB overflows a 32-bit int.
  EXPECT_EQ(ProgressText(1536 * 1024, 3ull * 1024 * 1024 * 1024), L"1.50MB/3.00GB");
  // 1 of 1000 is 0 percent, raised to the minimum of 3; an unknown total of 0 below gives the same
  // 3.
  EXPECT_EQ(ProgressPercent(1, 1000), 3);
  EXPECT_EQ(ProgressPercent(1000, 1000), 100);
  EXPECT_EQ(ProgressPercent(500, 1000), 50);
  EXPECT_EQ(ProgressPercent(5, 0), 3);
}

class UpgradeStoreTest : public ::testing::Test {
 protected:
  static tagCheckVersionRet Offer(const wchar_t* version, const wchar_t* url, const wchar_t* md5) {
    tagCheckVersionRet info;
    info.version = version;
    info.url = url;
    info.md5 = md5;
    return info;
  }
  // Writes the file anew on each call, because the previous row may have deleted it.
  std::wstring Package() {
    const std::wstring path = UpgradeStore::PackagePath();
    support::WriteFile(plat::ToUtf8(path), "partial");
    return path;
  }
  support::TempHome home_;
};

// The package lies in a private folder under a fixed name, whatever the address names.
TEST_F(UpgradeStoreTest, PackageFolderIsPrivateWithFixedName) {
  const std::wstring path = UpgradeStore::PackagePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.rfind(L'/') + 1), L"OrvanemgrSetup");
  struct stat info {};
  ASSERT_EQ(stat(plat::ToUtf8(UpgradeStore::PackageFolder()).c_str(), &info), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A partial package stays only for the offer it was started for (same address and MD5,
// version not newer); any other offer deletes it, so a resume never mixes two packages.
TEST_F(UpgradeStoreTest, PartialPackageStaysOnlyForItsOwnOffer) {
  // One record serves all rows. The rows that keep the file come first, and each later one differs
  // from the record in a single field.
  UpgradePackage::RecordStarted(Offer(L"2.0", L"https://h/p", L"ABCDEF"));
  const struct {
    tagCheckVersionRet offer;
    bool kept;
  } cases[] = {
      {Offer(L"2.0", L"https://h/p", L"abcdef"), true},
      {Offer(L"1.9", L"https://h/p", L"ABCDEF"), true},
      {Offer(L"2.0.1", L"https://h/p", L"ABCDEF"), false},
      {Offer(L"2.0", L"https://h/q", L"ABCDEF"), false},
      {Offer(L"2.0", L"https://h/p", L"ABCDE0"), false},
  };
  for (const auto& c : cases) {
    const std::wstring path = Package();
    // The call returns true whether it keeps or deletes the file, so only the check on disk tells
    // the two apart.
    EXPECT_TRUE(UpgradePackage::ClearExpired(path, c.offer));
    EXPECT_EQ(plat::FileExists(path), c.kept) << c.offer.version.size() << c.offer.url.size();
  }
}

// Size and MD5 decide; the digest's letter case does not.
TEST_F(UpgradeStoreTest, CompletePackageNeedsSizeAndDigest) {
  const std::wstring path = UpgradeStore::PackagePath();
  support::WriteFile(plat::ToUtf8(path), "hello");
  const wchar_t* md5 = L"5d41402abc4b2a76b9719d911017c592";
  EXPECT_TRUE(UpgradePackage::IsComplete(path, md5, L"5"));
  // An empty size skips the size check and leaves the digest to decide, but an empty digest fails
  // even when the size fits.
  EXPECT_TRUE(UpgradePackage::IsComplete(path, L"5D41402ABC4B2A76B9719D911017C592", L""));
  EXPECT_FALSE(UpgradePackage::IsComplete(path, md5, L"6"));
  EXPECT_FALSE(UpgradePackage::IsComplete(path, L"5d41402abc4b2a76b9719d911017c593", L"5"));
  EXPECT_FALSE(UpgradePackage::IsComplete(path, L"", L"5"));
  EXPECT_FALSE(UpgradePackage::IsComplete(path + L"x", md5, L"5"));
}

}  // namespace
