#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>

#include "clienttest/ProgramSkin.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/UiPump.h"
#include "upgrade/UpgradeDlgDUI.h"
#include "upgrade/UpgradeEntry.h"
#include "upgrade/UpgradeProgress.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "upgrade/UpgradeTypes.h"

using namespace plat::skin;

namespace {

class FakeHost final : public IUpgradeDlgHost {
 public:
  Skin* skin = nullptr;
  int ends = 0;
  std::vector<int> asked;
  Skin* SkinObject() override { return skin; }
  int Ask(const std::wstring&, const std::wstring&, int flags) override {
    asked.push_back(flags);
    return 2;
  }
  void EndClient() override { ++ends; }
};

class IdleDownloader final : public IUpgradeDownloader {
 public:
  int starts = 0;
  int Start(const std::wstring&, const std::wstring&, plat::HWND, plat::UINT, std::int64_t, const ProxyInfo&) override {
    ++starts;
    return 1;
  }
};

class NoLauncher final : public IInstallerLauncher {
 public:
  int launches = 0;
  bool Launch(const std::wstring&, const std::vector<std::wstring>&) override {
    ++launches;
    return true;
  }
};

class UpgradeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    info_.strReturn = L"0";
    info_.version = L"2.1.0";
    info_.url = L"https://127.0.0.1/upgrade/package/OrvanemgrSetup-2.1.0.run";
    info_.md5 = L"00112233445566778899AABBCCDDEEFF";
    info_.size = L"4194304";
  }
  void TearDown() override {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Make() {
    window_ = std::make_unique<CUpgradeDlgDUI>(env_, info_);
    return window_->Create();
  }
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  void Progress(std::uint64_t total, std::uint64_t done) {
    tagUpgradeProgress progress{};
    progress.nState = 1;
    progress.nTotalSize = total;
    progress.nDownloadSize = done;
    plat::SendMessage(window_->GetSafeHwnd(), WM_MSG_DOWNLOAD, reinterpret_cast<plat::WPARAM>(&progress), 0);
  }

  support::TempHome home_;
  std::unique_ptr<Skin> skin_;
  FakeHost host_;
  IdleDownloader downloader_;
  NoLauncher launcher_;
  support::ManualClock clock_;
  support::FakeWindowTimers timers_{clock_};
  UpgradeDlgEnv env_{host_, downloader_, launcher_, timers_, clock_};
  tagCheckVersionRet info_;
  std::unique_ptr<CUpgradeDlgDUI> window_;
};

// Without the skin or its form no window is made.
TEST_F(UpgradeWindowTest, NoSkinNoWindow) {
  host_.skin = nullptr;
  EXPECT_FALSE(Make());
}

// An automatic start downloads in the background: the window stays hidden, the download
// starts only after 5 s, and nothing is asked or started.
TEST_F(UpgradeWindowTest, AutomaticStartDownloadsHidden) {
  ASSERT_TRUE(Make());
  ASSERT_TRUE(window_->Request(info_, UPGRADE_AUTO, false));
  ASSERT_TRUE(support::PumpUntil([&] { return timers_.Running(4); }, 10000));
  EXPECT_EQ(downloader_.starts, 0);
  timers_.Advance(5000);
  EXPECT_EQ(downloader_.starts, 1);
  EXPECT_FALSE(window_->IsShown());
  EXPECT_TRUE(host_.asked.empty());
  EXPECT_EQ(launcher_.launches, 0);
}

// A manual start shows the window at once; progress switches it from the loading view to
// the panel with speed and bytes. A screenshot goes to the screens folder.
TEST_F(UpgradeWindowTest, ManualStartShowsProgress) {
  ASSERT_TRUE(Make());
  ASSERT_TRUE(window_->Request(info_, UPGRADE_MANUAL, true));
  ASSERT_TRUE(support::PumpUntil([&] { return downloader_.starts == 1; }, 10000));
  EXPECT_TRUE(window_->IsShown());
  EXPECT_TRUE(plat::ui::IsWindowVisible(window_->GetSafeHwnd()));
  EXPECT_EQ(GetDuiCtrlText(Control(L"FileNameStatic")), L"OrvanemgrSetup-2.1.0.run");
  EXPECT_EQ(GetDuiCtrlText(Control(L"VersionStatic")), L"2.1.0");
  timers_.Advance(1000);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(IsDuiCtrlVisible(Control(L"LoadingAnimate")));
  Progress(4194304, 1572864);
  timers_.Advance(1000);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_FALSE(IsDuiCtrlVisible(Control(L"LoadingAnimate")));
  EXPECT_TRUE(IsDuiCtrlVisible(Control(L"UPgradeForm")));
  EXPECT_EQ(GetDuiCtrlText(Control(L"AlreadyloadStatic")), L"1.50MB/4.00MB");
  EXPECT_EQ(GetDuiCtrlText(Control(L"SpeedStatic")), L"1.50MB/s");
  plat::ui::SaveWindowPng(window_->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/upgrade_window.png");
}

// Closing hides a normal download (which goes on); closing a forced one ends the client.
TEST_F(UpgradeWindowTest, CloseHidesOrEndsWhenForced) {
  ASSERT_TRUE(Make());
  ASSERT_TRUE(window_->Request(info_, UPGRADE_MANUAL, true));
  ASSERT_TRUE(support::PumpUntil([&] { return downloader_.starts == 1; }, 10000));
  plat::SendMessage(window_->GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(L"CloseBtn")), 0);
  EXPECT_FALSE(window_->IsShown());
  EXPECT_EQ(window_->Flags(), UPGRADE_HIDDEN_BY_USER);
  EXPECT_EQ(host_.ends, 0);
  ASSERT_TRUE(window_->Request(info_, UPGRADE_FORCED | UPGRADE_AUTO, true));
  ASSERT_TRUE(support::PumpPosted());
  plat::SendMessage(window_->GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(L"CancelDownload")), 0);
  EXPECT_EQ(host_.ends, 1);
}

// A forced start the user declines ends the client without downloading.
TEST_F(UpgradeWindowTest, DeclinedForcedStartEndsTheClient) {
  ASSERT_TRUE(Make());
  ASSERT_TRUE(window_->Request(info_, UPGRADE_FORCED | UPGRADE_AUTO, false));
  ASSERT_TRUE(support::PumpUntil([&] { return host_.ends == 1; }, 10000));
  EXPECT_EQ(host_.asked, std::vector<int>{0x10020});
  EXPECT_EQ(downloader_.starts, 0);
}

// After 100 failures at the same position a shown window gives up for a minute with one
// notice; failures while the position moves retry at once.
TEST_F(UpgradeWindowTest, RepeatedFailuresGiveUpForAMinute) {
  ASSERT_TRUE(Make());
  ASSERT_TRUE(window_->Request(info_, UPGRADE_MANUAL, true));
  ASSERT_TRUE(support::PumpUntil([&] { return downloader_.starts == 1; }, 10000));
  for (int i = 0; i < 99; ++i) {
    plat::SendMessage(window_->GetSafeHwnd(), WM_MSG_DOWNLOAD_FAIL, 0, 0);
    ASSERT_EQ(timers_.Period(3), 100u) << i;
  }
  EXPECT_TRUE(host_.asked.empty());
  plat::SendMessage(window_->GetSafeHwnd(), WM_MSG_DOWNLOAD_FAIL, 0, 0);
  EXPECT_EQ(host_.asked, std::vector<int>{0x821});
  EXPECT_EQ(timers_.Period(3), 60000u);
  EXPECT_FALSE(window_->IsShown());
}

// Only a reply that names an http(s) address and an MD5 starts anything; others are
// taken as no offer, which is no reason to end the client.
TEST_F(UpgradeWindowTest, ReplyWithoutPackageStartsNothing) {
  SetUpgradeDlgEnv(&env_);
  for (const wchar_t* url : {L"", L"file:///tmp/x", L"ftp://h/p", L"/upgrade/package/x"}) {
    tagCheckVersionRet reply = info_;
    reply.url = url;
    EXPECT_TRUE(StartUpgradeDlg(&reply, UPGRADE_MANUAL, true));
  }
  tagCheckVersionRet noDigest = info_;
  noDigest.md5.clear();
  EXPECT_TRUE(StartUpgradeDlg(&noDigest, UPGRADE_MANUAL, true));
  EXPECT_FALSE(StartUpgradeDlg(nullptr, UPGRADE_MANUAL, true));
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(downloader_.starts, 0);
  EXPECT_FALSE(IsUpgradeDlgVisible());
  SetUpgradeDlgEnv(nullptr);
  EXPECT_FALSE(StartUpgradeDlg(&info_, UPGRADE_MANUAL, true)) << "no parts, no window";
}
}  // namespace
