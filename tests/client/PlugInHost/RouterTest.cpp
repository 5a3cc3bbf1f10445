#include <gtest/gtest.h>

#include <cwchar>

#include "HostFixture.h"
#include "PlugInContract/ModuleCodes.h"
#include "plat/ui/Geometry.h"

using ::testing::ElementsAre;
using plat::LPARAM;
using plat::WPARAM;

namespace {

class RouterTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadAll();
  }
  int Send(int code, WPARAM w = 0, LPARAM l = 0) { return modules.host->CustomMessage(code, w, l); }
};

template <typename T>
WPARAM W(T* p) {
  return reinterpret_cast<WPARAM>(p);
}
template <typename T>
LPARAM L(T* p) {
  return reinterpret_cast<LPARAM>(p);
}

// A code the host does not own reaches the file manager (Notify, then Sync), then the share
// module, sender included; the backup module never sees it. It returns 1.
TEST_F(RouterTest, ForeignCodeIsRelayedToDocThenShare) {
  modules.syncAnswer = 42;
  EXPECT_EQ(Send(4931, 3, 4), 1);
  EXPECT_THAT(journal.Lines(), ElementsAre("Doc N 4931 3 4", "Doc S 4931 3 4", "Share N 4931 3 4", "Share S 4931 3 4"));
}

// Without a share module, relayed codes reach only the file manager.
TEST_F(RouterTest, WithoutShareOnlyDocGetsRelays) {
  UseFolder("plugin_fakes");
  ASSERT_TRUE(host->InitDocModule());
  ASSERT_TRUE(host->CreateBackupDlg());
  journal.Clear();
  EXPECT_EQ(Send(1186, 5, 6), 1);
  EXPECT_THAT(journal.Lines(), ElementsAre("Doc N 1186 5 6", "Doc S 1186 5 6"));
}

// 1217 and 1218 answer with the file manager's Sync and go nowhere else; 1254 answers the
// lock state; neither is relayed.
TEST_F(RouterTest, SyncAndLockCodesAnswerThemselves) {
  modules.syncAnswer = 42;
  EXPECT_EQ(Send(1217, 1, 2), 42);
  EXPECT_EQ(Send(1218, 3, 4), 42);
  EXPECT_THAT(journal.Lines(), ElementsAre("Doc S 1217 1 2", "Doc S 1218 3 4"));
  journal.Clear();
  EXPECT_EQ(Send(modcode::kIsLocked), 0);
  shell.locked = true;
  EXPECT_EQ(Send(modcode::kIsLocked), 1);
  EXPECT_TRUE(journal.Lines().empty());
}

// Codes the host forwards to one module: 1121 to the backup module as 4867, 1142 to the
// file manager as Notify only.
TEST_F(RouterTest, ForwardedCodesReachOneModule) {
  EXPECT_EQ(Send(modcode::kLoginState, 1), 1);
  EXPECT_EQ(Send(modcode::kBackupToDoc, 7, 8), 1);
  EXPECT_THAT(journal.Lines(), ElementsAre("Backup N 4867 1 0", "Doc N 1142 7 8"));
}

// The host's own codes that act on the shell, each alone and not relayed; a backup that
// stopped running also has the file manager ask for the space figures again.
TEST_F(RouterTest, HostCodesActThroughTheShell) {
  shell.live = {kMain, kFloating, Hwnd(0x101)};
  const struct {
    int code;
    WPARAM w;
    LPARAM l;
    std::vector<std::string> expected;
  } cases[] = {
      {1108, 0, 0, {"shell HideTrayMenu"}},
      {1109, 1, 0, {"shell AutoShutdown 1"}},
      {1109, 0, 0, {"shell AutoShutdown 0"}},
      {1128, 0, 0, {"shell ShowPage Doc"}},
      {1146, 0, 0, {"shell ShowPage Share"}},
      {1140, 0, 4, {"shell BackupState 4"}},
      {1140, 0, 1, {"shell BackupState 1", "Doc N 1122 0 0"}},
      {1140, 0, 0, {"shell BackupState 0", "Doc N 1122 0 0"}},
      {1141, 0, 0, {"shell WebGate"}},
      {1143, 0, 0, {"shell ShowMain"}},
      {1267, 0x55, 0, {"shell HideForLock 55"}},
      {1269, 9, 3, {"shell Post 101 1269 9 0"}},
      {2820, 1, 2, {"shell Post 10 2820 1 2"}},
      {4905, 0, 0, {"shell Post 10 4879 0 0"}},
      {4889, 1, 2, {"shell Send 10 4889 1 2"}},
      {2833, 1, 2, {"shell Send 10 2833 1 2"}},
      {2834, 1, 2, {"shell Send 10 2834 1 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    journal.Clear();
    EXPECT_EQ(Send(c.code, c.w, c.l), 1);
    EXPECT_EQ(journal.Lines(), c.expected);
  }
}

// Window codes are dropped when their window is not live, and the choose-folder codes when
// a parameter is null; they still return 1 and are not relayed.
TEST_F(RouterTest, WindowCodesAreDroppedWithoutTheirWindowOrParameters) {
  const struct {
    int code;
    WPARAM w;
    LPARAM l;
    bool mainLive;
  } cases[] = {
      {1269, 1, 0, true},  {2820, 1, 2, false}, {4905, 0, 0, false}, {4889, 1, 2, false}, {2833, 0, 2, true},
      {2834, 1, 0, true},  {2833, 1, 2, false}, {2824, 5, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    shell.live = c.mainLive ? std::set<plat::HWND>{kMain} : std::set<plat::HWND>{};
    journal.Clear();
    EXPECT_EQ(Send(c.code, c.w, c.l), 1);
    EXPECT_TRUE(journal.Lines().empty());
  }
}

// 1127 shows the main window only once 1143 asked for it.
TEST_F(RouterTest, RequestedMainWindowIsShownAgainOnlyAfterARequest) {
  Send(modcode::kShowRequestedMain);
  EXPECT_TRUE(journal.Lines().empty());
  Send(modcode::kRequestMain);
  Send(modcode::kShowRequestedMain);
  EXPECT_THAT(journal.Lines(), ElementsAre("shell ShowMain", "shell ShowMain"));
}

// 2824 acts only on a live floating window the user left shown: 5 shows it, anything else
// hides it.
TEST_F(RouterTest, FloatingWindowFollowsTheShownFlag) {
  const struct {
    bool live;
    bool shown;
    WPARAM w;
    const char* expected;
  } cases[] = {
      {true, true, 5, "shell FloatingShow"},
      {true, true, 0, "shell FloatingHide"},
      {true, false, 5, nullptr},
      {false, true, 5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.live) + std::to_string(c.shown) + std::to_string(c.w));
    shell.live = c.live ? std::set<plat::HWND>{kFloating} : std::set<plat::HWND>{};
    shell.floatingShown = c.shown;
    journal.Clear();
    EXPECT_EQ(Send(modcode::kFloatingShow, c.w), 1);
    if (c.expected) {
      EXPECT_THAT(journal.Lines(), ElementsAre(c.expected));
    } else {
      EXPECT_TRUE(journal.Lines().empty());
    }
  }
}

// 2823 posts a copy of the summary the sender may reuse at once; its text is terminated
// even when the sender's fills the whole field.
TEST_F(RouterTest, TransferSummaryIsPostedAsATerminatedCopy) {
  shell.live = {kFloating};
  TransferSummary summary;
  summary.count = 3;
  std::wmemset(summary.text, L'x', kTransferTextUnits);
  EXPECT_EQ(Send(modcode::kTransferSummary, W(&summary), 9), 1);
  EXPECT_THAT(journal.Lines(), ElementsAre("shell PostSummary 20 2823 0 9"));
  ASSERT_NE(shell.lastSummary, nullptr);
  EXPECT_NE(shell.lastSummary.get(), &summary);
  EXPECT_EQ(shell.lastSummary->count, 3);
  EXPECT_EQ(std::wstring(shell.lastSummary->text), std::wstring(kTransferTextUnits - 1, L'x'));

  shell.live.clear();
  journal.Clear();
  Send(modcode::kTransferSummary, W(&summary), 0);
  EXPECT_TRUE(journal.Lines().empty());
}

// Icon codes: the is-file flag is kind 1 or 3 (a file, a link to a file) for small and large
// icons alike; the image's full address is written through l, and a null l or w is dropped.
TEST_F(RouterTest, IconCodesAnswerThroughTheSecondParameter) {
  const struct {
    int code;
    int kind;
    const char* expected;
    int image;
  } cases[] = {
      {4977, 0, "shell SmallIcon a.txt other b", 7}, {4977, 1, "shell SmallIcon a.txt file b", 7},
      {4977, 2, "shell SmallIcon a.txt other b", 7}, {4977, 3, "shell SmallIcon a.txt file b", 7},
      {4979, 0, "shell LargeIcon a.txt other b", 8}, {4979, 1, "shell LargeIcon a.txt file b", 8},
      {4979, 3, "shell LargeIcon a.txt file b", 8},  {4979, 4, "shell LargeIcon a.txt other b", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " kind " + std::to_string(c.kind));
    CatalogueItem item{L"a.txt", c.kind, L"b"};
    plat::ui::Image* image = nullptr;
    journal.Clear();
    EXPECT_EQ(Send(c.code, W(&item), L(&image)), 1);
    EXPECT_THAT(journal.Lines(), ElementsAre(c.expected));
    EXPECT_EQ(image, FakeImage(c.image));
  }
  plat::ui::Image* image = nullptr;
  journal.Clear();
  Send(modcode::kNamedImage, W(L"share_head.png"), L(&image));
  EXPECT_EQ(image, FakeImage(9));
  CatalogueItem item{L"a.txt", 0, nullptr};
  Send(modcode::kSmallIcon, W(&item), 0);
  Send(modcode::kLargeIcon, 0, L(&image));
  EXPECT_THAT(journal.Lines(), ElementsAre("shell NamedImage share_head.png"));
}

// 1144 fills the sender's rectangle with the main window's.
TEST_F(RouterTest, MainRectFillsTheSendersRectangle) {
  plat::ui::RECT rect;
  EXPECT_EQ(Send(modcode::kMainRect, W(&rect)), 1);
  EXPECT_EQ(rect, (plat::ui::RECT{10, 20, 810, 620}));
  EXPECT_EQ(Send(modcode::kMainRect, 0), 1);
}

// 1147 fills the sender's rectangle with the floating window's while it shows, and says so.
TEST_F(RouterTest, FloatingRectWhileItShows) {
  plat::ui::RECT rect{};
  EXPECT_EQ(Send(modcode::kFloatingRect, W(&rect)), 1);
  EXPECT_EQ(rect, (plat::ui::RECT{1085, 76, 1215, 172}));
  EXPECT_EQ(Send(modcode::kFloatingRect, 0), 0);
  shell.floatingShown = false;
  plat::ui::RECT untouched{1, 2, 3, 4};
  EXPECT_EQ(Send(modcode::kFloatingRect, W(&untouched)), 0);
  EXPECT_EQ(untouched, (plat::ui::RECT{1, 2, 3, 4}));
}

}  // namespace
