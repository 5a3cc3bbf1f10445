#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Transfer/TransferEntries.h"
#include "DocWindowFixture.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileManager/PendingOpen.h"
#include "PlugInContract/DropRecord.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/MediaRecords.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ModuleRecords.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"

namespace {

using namespace docwindow;
using plat::LPARAM;
using plat::WPARAM;

constexpr plat::UINT_PTR kRefreshTimer = 1100;

// The transfer manager's figures as a test sets them; the window's refresh threads read them.
class FakeEngine final : public ITransferWindowEngine {
 public:
  bool Init() override {
    ++inits;
    return true;
  }
  void SetTrayTipWindow(plat::HWND) override {}
  int RefreshTaskCount() override { return count; }
  std::wstring GetTotalSpeedText() override {
    std::lock_guard hold(lock);
    return speed;
  }
  int GetLeftTime() override { return left; }
  std::vector<TaskItemRecord> CopyUnfinishedItems() override {
    std::lock_guard hold(lock);
    return items;
  }
  std::vector<TaskItemRecord> CopyFinishedItems() override { return {}; }
  void PauseTaskItem(const TaskItemRecord&, bool all) override { pausedAll += all ? 1 : 0; }
  void ResumeTaskItem(const TaskItemRecord&, bool all) override { resumedAll += all ? 1 : 0; }
  void DelTaskItem(const TaskItemRecord&) override {}
  void RetryTaskItem(int) override {}
  void RetryUnansweredItems() override { ++unansweredRetries; }
  void ClearFinishedItems() override {}

  void Set(int active, const std::wstring& speedText, int seconds) {
    std::lock_guard hold(lock);
    count = active, speed = speedText, left = seconds;
  }
  void Running(int upload) {
    TaskItemRecord item;
    item.State = TASK_STATE_RUNNING;
    item.Upload = upload;
    std::lock_guard hold(lock);
    items = {item};
  }

  void States(std::initializer_list<int> states) {
    std::lock_guard hold(lock);
    items.clear();
    for (int state : states) {
      TaskItemRecord item;
      item.TaskItemId = static_cast<int>(items.size()) + 1;
      item.State = state;
      items.push_back(item);
    }
  }

  std::atomic<int> inits{0};
  std::atomic<int> pausedAll{0};
  std::atomic<int> unansweredRetries{0};
  std::atomic<int> resumedAll{0};
  std::atomic<int> count{0};
  std::atomic<int> left{0};
  std::mutex lock;
  std::wstring speed;
  std::vector<TaskItemRecord> items;
};

constexpr wchar_t kDownloadText[] = L"<xml><download><file fileid=\"F1\" filename=\"a.txt\"/></download></xml>";

class MyDocumentDlgEventsTest : public DocWindowTest {
 protected:
  void SetUp() override {
    DocWindowTest::SetUp();
    transferEngine = &engine;
    // The host relays the codes the page sends to the module, which hands them back.
    host.answer = [this](int code, WPARAM w, LPARAM l) {
      if (code == kHostTransferSummary) summaries.push_back(*reinterpret_cast<const TransferSummary*>(w));
      if (code == kHostNetworkState) networkCodes.push_back(static_cast<int>(w * 10 + l));
      if (code == modcode::kTransfersActive) ++transfersActive;
      return code == kHostChooseFolder ? dlg->OnHostCode(code, w, l) : 0;
    };
  }

  plat::HWND Page() const { return dlg->GetSafeHwnd(); }
  // The host's web text, a heap copy the page frees.
  plat::LRESULT SendWebText(const std::wstring& text) const {
    auto copy = std::make_unique<wchar_t[]>(text.size() + 1);
    std::wcscpy(copy.get(), text.c_str());
    return plat::SendMessage(Page(), WM_WEB_TASK, reinterpret_cast<WPARAM>(copy.release()), 0);
  }
  bool Visible(DocCtrl which) const { return dlg->Controls().IsVisible(which); }
  std::wstring TextOf(DocCtrl which) const {
    plat::skin::CtrlBase* control = dlg->Controls()[which];
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetText();
  }
  void NetworkReport(int code) {
    LoginReply reply;
    reply.nResult = code;
    plat::SendMessage(Page(), WM_DOC_NET_STATE, reinterpret_cast<WPARAM>(&reply), 0);
  }

  FakeEngine engine;
  std::vector<TransferSummary> summaries;
  std::vector<int> networkCodes;  // w * 10 + l of host code 1121
  int transfersActive = 0;        // host code 2826: the other pages' lines follow again
};

// Each second the status row follows the transfers and the host gets the summary; a speed of
// "0B/S" shows only the count; a longer text takes the room left of the row; no transfers
// hide the row.
TEST_F(MyDocumentDlgEventsTest, StatusRowFollowsTheTransfers) {
  Open();
  engine.Set(3, L"0B/S", 3661);
  timers.Advance(1000);
  EXPECT_TRUE(Visible(DocCtrl::TransInfo));
  EXPECT_EQ(TextOf(DocCtrl::TransInfo), L"正在传输3个文件");
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].count, 3);
  EXPECT_EQ(std::wstring(summaries[0].text), L"正在传输3个文件");
  EXPECT_EQ(summaries[0].leftTime, L"1小时1分钟");
  EXPECT_EQ(summaries[0].speed, L"0B/S");
  EXPECT_FALSE(summaries[0].networkBroken);
  EXPECT_EQ(summaries[0].transferWindow, nullptr) << "made only at 2 s";

  engine.Set(2, L"120KB/S", 25 * 3600);
  timers.Advance(2000);
  EXPECT_EQ(TextOf(DocCtrl::TransInfo), L"正在传输2个文件,还有超过1天,120KB/S");
  ASSERT_EQ(summaries.size(), 3u);
  ASSERT_NE(dlg->TransferWindow(), nullptr);
  EXPECT_EQ(summaries[2].transferWindow, dlg->TransferWindow()->GetSafeHwnd());

  const plat::skin::DuiRect text = RectOf(DocCtrl::TransInfo);
  const plat::skin::DuiRect download = RectOf(DocCtrl::DownloadAnimate);
  const plat::skin::DuiRect upload = RectOf(DocCtrl::UpLoadAnimate);
  EXPECT_EQ(download.right, text.left);
  EXPECT_EQ(upload.right, download.left);
  EXPECT_EQ(download.Height(), download.Width());
  EXPECT_EQ(upload.Height(), upload.Width());
  EXPECT_EQ(download.top, text.top);
  // The long text reaches left into the room beside the last shown button ("更多" is hidden),
  // the animations with it: whole, or as far as that room goes.
  const int lastButton = RectOf(DocCtrl::ShareLink).right;
  EXPECT_GE(upload.left, lastButton) << "over the buttons";
  EXPECT_TRUE(text.Width() >= GetDuiTextWidth(TextOf(DocCtrl::TransInfo)) || upload.left <= lastButton + 6)
      << "cut short with room to spare: " << text.Width() << " pixels from " << text.left;

  engine.Set(0, L"", 0);
  timers.Advance(1000);
  EXPECT_FALSE(Visible(DocCtrl::TransInfo));
  EXPECT_FALSE(Visible(DocCtrl::UpLoadAnimate));
  EXPECT_FALSE(Visible(DocCtrl::DownloadAnimate));
  EXPECT_EQ(summaries.back().count, 0);
  EXPECT_EQ(std::wstring(summaries.back().text), L"");
}

// The status timer runs only while there are transfers to follow: the second that finds none
// stops it; the transfer window's refresh that sees one running starts it again (and the
// host hears of it, for the other pages), with its period of a second.
TEST_F(MyDocumentDlgEventsTest, StatusTimerRunsOnlyWhileTransfersRun) {
  constexpr plat::UINT_PTR kStatus = CMyDocumentDlg::kTransferStatusTimer;
  Open();
  EXPECT_EQ(transfersActive, 0) << "the pages start their lines themselves";
  ASSERT_TRUE(timers.Running(kStatus));
  EXPECT_EQ(timers.Period(kStatus), 1000u);
  timers.Advance(1000);
  EXPECT_FALSE(timers.Running(kStatus));
  ASSERT_EQ(summaries.size(), 1u);
  timers.Advance(5000);
  EXPECT_EQ(summaries.size(), 1u);
  const CTransManageUIDlg* window = dlg->TransferWindow();
  ASSERT_NE(window, nullptr);

  engine.Set(1, L"1KB/S", 5);
  engine.Running(1);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return timers.Running(kStatus); }));
  EXPECT_EQ(transfersActive, 1);
  EXPECT_EQ(timers.Period(kStatus), 1000u);
  timers.Advance(1000);
  EXPECT_TRUE(Visible(DocCtrl::TransInfo));
  timers.Advance(1000);
  EXPECT_EQ(summaries.size(), 3u);
  EXPECT_TRUE(timers.Running(kStatus));

  engine.Set(0, L"", 0);
  engine.States({});
  ASSERT_TRUE(drawntest::PumpUntil([&] { return !window->IsUploading(); }));
  timers.Advance(1000);
  EXPECT_FALSE(Visible(DocCtrl::TransInfo));
  EXPECT_FALSE(timers.Running(kStatus));
  EXPECT_EQ(summaries.back().count, 0);
  EXPECT_EQ(transfersActive, 1);
}

// The tray's entry follows the transfer manager's items, also before the transfer window
// exists: its query (1153) answers {all paused, enabled}; its command (1154) pauses all, and
// starts all once everything is paused.
TEST_F(MyDocumentDlgEventsTest, TrayPausesAndStartsAllTransfers) {
  Open();
  const auto ask = [&] {
    int values[2] = {-1, -1};
    EXPECT_EQ(dlg->OnHostCode(1153, 0, reinterpret_cast<LPARAM>(values)), 1);
    return std::pair{values[0], values[1]};
  };
  EXPECT_EQ(ask(), std::pair(0, 0)) << "no transfer: the entry is greyed";
  engine.States({TASK_STATE_RUNNING, TASK_STATE_WAITING, TASK_STATE_RUNNING, TASK_STATE_WAITING});
  EXPECT_EQ(ask(), std::pair(0, 1)) << "before the transfer window is made";
  timers.Advance(2000);
  ASSERT_NE(dlg->TransferWindow(), nullptr);
  EXPECT_EQ(dlg->OnHostCode(1154, 0, 0), 1);
  EXPECT_EQ(engine.pausedAll.load(), 1);
  EXPECT_EQ(engine.resumedAll.load(), 0);
  EXPECT_EQ(dlg->TransferWindow()->ButtonText(CTransManageUIDlg::kPauseOrStartAll), L"全部开始");

  engine.States({TASK_STATE_PAUSED, TASK_STATE_PAUSED, TASK_STATE_PAUSED, TASK_STATE_PAUSED, TASK_STATE_FAILED_RETRY});
  EXPECT_EQ(ask(), std::pair(1, 1));
  dlg->OnHostCode(1154, 0, 0);
  EXPECT_EQ(engine.resumedAll.load(), 1);
  EXPECT_EQ(engine.pausedAll.load(), 1);
  EXPECT_EQ(dlg->TransferWindow()->ButtonText(CTransManageUIDlg::kPauseOrStartAll), L"全部暂停");

  engine.States({TASK_STATE_PAUSED, TASK_STATE_RUNNING});
  EXPECT_EQ(ask(), std::pair(0, 1)) << "with some running the entry pauses";
  engine.States({TASK_STATE_FAILED_RETRY, TASK_STATE_FAILED});
  EXPECT_EQ(ask(), std::pair(0, 0));
  dlg->OnHostCode(1154, 0, 0);
  EXPECT_EQ(engine.pausedAll.load() + engine.resumedAll.load(), 2) << "a greyed entry does nothing";
}

// The animations follow what the transfer window's last refresh saw running.
TEST_F(MyDocumentDlgEventsTest, AnimationsFollowRunningUploadsAndDownloads) {
  Open();
  timers.Advance(2000);
  const CTransManageUIDlg* window = dlg->TransferWindow();
  ASSERT_NE(window, nullptr);
  engine.Set(1, L"1KB/S", 5);
  engine.Running(1);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return window->IsUploading(); }));
  timers.Advance(1000);
  EXPECT_TRUE(Visible(DocCtrl::UpLoadAnimate));
  EXPECT_FALSE(Visible(DocCtrl::DownloadAnimate));
  EXPECT_TRUE(summaries.back().uploading);

  engine.Running(0);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return window->IsDownloading() && !window->IsUploading(); }));
  timers.Advance(1000);
  EXPECT_FALSE(Visible(DocCtrl::UpLoadAnimate));
  EXPECT_TRUE(Visible(DocCtrl::DownloadAnimate));

  plat::SendMessage(Page(), WM_DOC_HIDE_ANIMATE, 0, 0);
  EXPECT_FALSE(Visible(DocCtrl::DownloadAnimate));
}

// A broken network hides the status (also before the transfer window exists) and shows the
// notice; its return hides the notice, lists the folder again, lets the status back and
// takes up the transfers that failed for want of the service.
TEST_F(MyDocumentDlgEventsTest, BrokenNetworkHidesTheStatus) {
  Open();
  engine.Set(2, L"5KB/S", 30);
  timers.Advance(1000);
  ASSERT_TRUE(Visible(DocCtrl::TransInfo));

  NetworkReport(-10003);
  EXPECT_TRUE(Visible(DocCtrl::NetBreak));
  EXPECT_TRUE(Visible(DocCtrl::NetBreakLogo));
  EXPECT_FALSE(Visible(DocCtrl::TransInfo));
  EXPECT_EQ(networkCodes, std::vector<int>{10});
  timers.Advance(2000);
  EXPECT_FALSE(Visible(DocCtrl::TransInfo));
  EXPECT_TRUE(summaries.back().networkBroken);
  ASSERT_NE(dlg->TransferWindow(), nullptr);
  EXPECT_TRUE(dlg->TransferWindow()->Suspended());
  EXPECT_EQ(engine.unansweredRetries.load(), 0);

  cache.calls.clear();
  NetworkReport(0);
  EXPECT_EQ(engine.unansweredRetries.load(), 1);
  EXPECT_FALSE(Visible(DocCtrl::NetBreak));
  EXPECT_FALSE(Visible(DocCtrl::NetBreakLogo));
  EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"RefreshCurrent"});
  EXPECT_EQ(networkCodes, (std::vector<int>{10, 0}));
  EXPECT_FALSE(dlg->TransferWindow()->Suspended());
  timers.Advance(1000);
  EXPECT_TRUE(Visible(DocCtrl::TransInfo));

  NetworkReport(-10002);
  EXPECT_TRUE(Visible(DocCtrl::NetBreak)) << "signing in again is not back yet";
  EXPECT_EQ(networkCodes.back(), 10);
  plat::SendMessage(Page(), WM_DOC_NET_STATE, 0, 0);
  EXPECT_TRUE(Visible(DocCtrl::NetBreak)) << "no report, no change";
}

// A token that can no longer be renewed says so in the notice, not that the network broke;
// a renewed sign-in takes the transfers up again as the network's return does.
TEST_F(MyDocumentDlgEventsTest, SignInNoLongerTakenIsSaid) {
  Open();
  timers.Advance(3000);  // the transfer window comes
  ASSERT_NE(dlg->TransferWindow(), nullptr);
  const struct {
    int code;
    const wchar_t* notice;
  } reports[] = {{-10005, L"登录已超时，请重新登录"}, {-10003, L"网络连接已断开，请检查网络设置"}, {-10005, L"登录已超时，请重新登录"}};
  for (const auto& report : reports) {
    NetworkReport(report.code);
    EXPECT_TRUE(Visible(DocCtrl::NetBreak)) << report.code;
    EXPECT_EQ(TextOf(DocCtrl::NetBreak), report.notice) << report.code;
  }
  EXPECT_TRUE(dlg->TransferWindow()->Suspended());
  NetworkReport(0);
  EXPECT_FALSE(Visible(DocCtrl::NetBreak));
  EXPECT_FALSE(dlg->TransferWindow()->Suspended());
  EXPECT_EQ(engine.unansweredRetries.load(), 1);
}

// The page sets the transfer manager up as it is made, before its view can take a drop,
// not only when the transfer window comes two seconds later: before that the manager
// refuses every request and a dropped file would never be uploaded.
TEST_F(MyDocumentDlgEventsTest, TransferManagerIsSetUpWithThePage) {
  Open();
  EXPECT_EQ(engine.inits, 1);
  EXPECT_EQ(dlg->TransferWindow(), nullptr);
}

// The whole hand-over: the page's text, the folder through host code 4981 (answered by the
// page itself), the receiver, then the show request of code 1233 waits in 100 ms steps for
// the transfer window that timer 8800 makes, shows it and queues the tasks once.
TEST_F(MyDocumentDlgEventsTest, WebHandOverWaitsForTheTransferWindow) {
  Open();
  host.storedFolder = L"/home/u/下载/";
  EXPECT_EQ(SendWebText(kDownloadText), 1);
  EXPECT_EQ(host.webTasks, std::vector<std::wstring>{L"/home/u/下载|" + std::wstring(kDownloadText)});
  EXPECT_EQ(host.folderDialogs, 0);

  EXPECT_EQ(dlg->OnHostCode(1233, 0, 0), 1);
  drawntest::PumpPosted();
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kShowTransferTimer), 100u);
  for (int step = 0; step < 19; ++step) {
    timers.Advance(100);
    EXPECT_TRUE(timers.Running(CMyDocumentDlg::kShowTransferTimer)) << step;
  }
  EXPECT_EQ(host.webTaskQueues, 0);
  EXPECT_EQ(dlg->TransferWindow(), nullptr);
  timers.Advance(100);
  ASSERT_NE(dlg->TransferWindow(), nullptr);
  timers.Advance(100);
  EXPECT_TRUE(plat::ui::IsWindowVisible(dlg->TransferWindow()->GetSafeHwnd()));
  EXPECT_FALSE(timers.Running(CMyDocumentDlg::kShowTransferTimer));
  EXPECT_EQ(host.webTaskQueues, 1);
  timers.Advance(1000);
  EXPECT_EQ(host.webTaskQueues, 1);
}

// Without a confirmed folder the task is dropped; a log-in's text, which asks for no
// download, asks for no folder either; a null text asks nothing.
TEST_F(MyDocumentDlgEventsTest, WebTaskWithoutFolderIsDropped) {
  Open();
  EXPECT_EQ(SendWebText(kDownloadText), 1);
  EXPECT_EQ(host.folderDialogs, 1);
  EXPECT_TRUE(host.webTasks.empty());
  EXPECT_EQ(SendWebText(L"<xml><login><account>13800138000</account></login></xml>"), 1);
  EXPECT_EQ(host.folderDialogs, 1) << "a log-in asked for a download folder";
  EXPECT_TRUE(host.webTasks.empty());
  host.codes.clear();
  EXPECT_EQ(plat::SendMessage(Page(), WM_WEB_TASK, 0, 0), 0);
  EXPECT_TRUE(host.codes.empty());
}

// Host code 4981: the stored folder when the account always uses it, else the dialog's;
// never a trailing separator.
TEST_F(MyDocumentDlgEventsTest, ChooseDownloadFolder) {
  Open();
  struct Case {
    const wchar_t* stored;
    const wchar_t* picked;
    int ok;
    const wchar_t* folder;
    int dialogs;
  };
  const Case cases[] = {
      {L"/home/u/dl/", L"", 1, L"/home/u/dl", 0},
      {L"/home/u/dl", L"/tmp/other", 1, L"/home/u/dl", 0},
      {L"", L"/tmp/x//", 1, L"/tmp/x", 1},
      {L"", L"", 0, L"unchanged", 1},
  };
  for (const Case& c : cases) {
    host.storedFolder = c.stored;
    host.pickedFolder = c.picked;
    host.folderDialogs = 0;
    int ok = 7;
    std::wstring folder = L"unchanged";
    EXPECT_EQ(dlg->OnHostCode(4981, reinterpret_cast<WPARAM>(&ok), reinterpret_cast<LPARAM>(&folder)), 1);
    EXPECT_EQ(ok, c.ok) << c.stored << c.picked;
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(host.folderDialogs, c.dialogs);
  }
  EXPECT_EQ(dlg->OnHostCode(4981, 0, 0), 1) << "no out parameters: nothing";
}

// Each finished download a pending open waits for is started or handed back once; only the
// first match of a list is taken; the list is the window's.
TEST_F(MyDocumentDlgEventsTest, ReturnFilesConsumePendingOpens) {
  Open();
  PendingOpen start;
  start.action = PendingOpen::kStartFile;
  start.folder = L"/home/u/dl";
  start.id = L"A";
  start.name = L"a.txt";
  start.parentId = L"P0";
  PendingOpen back = start;
  back.action = 0;
  back.id = L"B";
  back.parentId = L"P1";
  back.extra = L"share/path";
  plat::SendMessage(Page(), WM_DOC_PENDING_OPEN, reinterpret_cast<WPARAM>(&start), 0);
  plat::SendMessage(Page(), WM_DOC_PENDING_OPEN, reinterpret_cast<WPARAM>(&back), 0);
  plat::SendMessage(Page(), WM_DOC_PENDING_OPEN, 0, 0);

  auto post = [&](std::vector<TransferNotification> files) {
    auto list = std::make_unique<std::vector<TransferNotification>>(std::move(files));
    std::vector<TransferNotification>* raw = list.release();
    plat::PostOwnedMessage(Page(), WM_DOC_RETURN_FILES, 0, reinterpret_cast<LPARAM>(raw), raw,
                           [](void* p) { delete static_cast<std::vector<TransferNotification>*>(p); });
    drawntest::PumpPosted();
  };
  post({{L"X", L"x.txt"}, {L"A", L"a (1).txt"}, {L"B", L"b.txt"}});
  EXPECT_EQ(host.runFiles, std::vector<std::wstring>{L"/home/u/dl/a (1).txt"});
  EXPECT_TRUE(host.returnFiles.empty()) << "one file per list";

  post({{L"A", L"a.txt"}});
  EXPECT_EQ(host.runFiles.size(), 1u) << "consumed once";

  post({{L"B", L"b.txt"}});
  ASSERT_EQ(host.returnFiles.size(), 1u);
  const ReturnFileInfo& info = host.returnFiles[0];
  EXPECT_EQ(info.fileId, L"B");
  EXPECT_EQ(info.folderId, L"P1");
  EXPECT_EQ(info.fileName, L"b.txt");
  EXPECT_EQ(info.localFolder, L"/home/u/dl");
  EXPECT_EQ(info.shareId, L"share/path");
  plat::SendMessage(Page(), WM_DOC_RETURN_FILES, 0, 0);
  EXPECT_EQ(host.runFiles.size(), 1u);
}

// Code 4912 enters the folder through the cache; 1328 without a folder and 1136 refresh the
// folder and the space figures 2 s later, once.
TEST_F(MyDocumentDlgEventsTest, FolderRefreshes) {
  Open();
  EXPECT_EQ(dlg->OnHostCode(4912, reinterpret_cast<WPARAM>(L"F1"), 0), 1);
  drawntest::PumpPosted();
  EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"EnterFolder F1"});

  for (plat::UINT message : {WM_DOC_ENTER_FOLDER, WM_DOC_REFRESH_LATER}) {
    cache.calls.clear();
    host.spaceRefreshes = 0;
    plat::SendMessage(Page(), message, 0, 0);
    timers.Advance(1999);
    EXPECT_TRUE(cache.calls.empty());
    timers.Advance(1);
    EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"RefreshCurrent"}) << message;
    EXPECT_EQ(host.spaceRefreshes, 1);
    EXPECT_FALSE(timers.Running(kRefreshTimer));
  }
}

// The badge shows only with no transfers running and a non-zero value from the host.
TEST_F(MyDocumentDlgEventsTest, TransfersFinishedBadge) {
  Open();
  struct Case {
    int active;
    LPARAM value;
    bool shown;
  };
  const Case cases[] = {{0, 1, true}, {0, 1, true}, {0, 0, false}, {0, 5, true}, {2, 1, false}};
  for (const Case& c : cases) {
    engine.count = c.active;
    EXPECT_EQ(dlg->OnHostCode(4993, 0, c.value), 1);
    drawntest::PumpPosted();
    EXPECT_EQ(Visible(DocCtrl::TranStateLogo), c.shown) << c.active << " " << c.value;
  }
}

// The smaller host codes the page answers.
TEST_F(MyDocumentDlgEventsTest, HostCodes) {
  Open();
  std::wstring name = L"before";
  EXPECT_EQ(dlg->OnHostCode(1095, reinterpret_cast<WPARAM>(&name), 0), 1);
  EXPECT_EQ(name, dlg->AddressBar().GetLastSegment().second);

  EXPECT_EQ(dlg->OnHostCode(1152, 1, 1), 1);
  EXPECT_EQ(host.dataPoints, std::vector<std::wstring>{L"30300160=3"});
  EXPECT_EQ(dlg->OnHostCode(1152, 1, 0), 1);
  EXPECT_EQ(host.dataPoints.back(), L"30300160=2");

  timers.Advance(2000);
  const plat::HWND transfer = dlg->TransferWindow()->GetSafeHwnd();
  int show = 1;
  dlg->OnHostCode(4909, reinterpret_cast<WPARAM>(&show), 0);
  EXPECT_TRUE(plat::ui::IsWindowVisible(transfer));
  show = 0;
  dlg->OnHostCode(4909, reinterpret_cast<WPARAM>(&show), 0);
  EXPECT_FALSE(plat::ui::IsWindowVisible(transfer));
  dlg->OnHostCode(1152, 1, 1);
  EXPECT_TRUE(plat::ui::IsWindowVisible(transfer));
  dlg->OnHostCode(1152, 0, 0);  // the show flag 0 hides it
  EXPECT_FALSE(plat::ui::IsWindowVisible(transfer));
  EXPECT_EQ(host.dataPoints.back(), L"30300160=2");

  engine.Set(4, L"2MB/S", 90);
  TransferSummary summary;
  EXPECT_EQ(dlg->OnHostCode(4910, reinterpret_cast<WPARAM>(&summary), 0), 1);
  EXPECT_EQ(summary.count, 4);
  EXPECT_EQ(summary.transferWindow, transfer);
  EXPECT_EQ(summary.leftTime, L"1分钟");
  EXPECT_EQ(std::wstring(summary.text), L"正在传输4个文件,还有1分钟,2MB/S");

  EXPECT_EQ(dlg->OnHostCode(1142, reinterpret_cast<WPARAM>(L"item"), 0), 1) << "no folder: nothing";
  EXPECT_EQ(dlg->OnHostCode(4910, 0, 0), 1);
  EXPECT_EQ(dlg->OnHostCode(9999, 0, 0), 0);
}

// Messages 1221 to 1224 reach the media player with their record.
TEST_F(MyDocumentDlgEventsTest, MediaPlayerMessages) {
  Open();
  for (plat::UINT message : {WM_DOC_PLAY_VIDEO, WM_DOC_PLAY_AUDIO, WM_DOC_VIDEO_STATE, WM_DOC_AUDIO_STATE}) {
    plat::SendMessage(Page(), message, message - 1000, 0);
  }
  EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"PlayVideo 221", L"PlayAudio 222", L"VideoState 223",
                                                      L"AudioState 224"}));
}

// At stop a staged file of the view's copy leaves the clipboard; other files stay.
TEST_F(MyDocumentDlgEventsTest, ReleaseClipboardDropsOnlyStagedFiles) {
  Open();
  ASSERT_EQ(FileListData::PutOnClipboard({L"/tmp/notes.txt"}, 1), 0);
  dlg->ReleaseClipboard();
  EXPECT_EQ(FileListData::ClipboardFiles(), std::vector<std::wstring>{L"/tmp/notes.txt"});

  ASSERT_EQ(FileListData::PutOnClipboard({L"/tmp/OrvaneMgr/.OrvaneMgr_basefile_42.dat"}, 0), 0);
  timers.Advance(2000);
  dlg->ReleaseClipboard();
  EXPECT_TRUE(FileListData::ClipboardFiles().empty());
}

// A drop the floating window refused: a drive root gives the notice and is left out, the
// files that pass go into the root folder; a hidden file asks, and only a confirmed skip
// uploads the rest; while another box of the module is open none is shown.
TEST_F(MyDocumentDlgEventsTest, DroppedOnTheFloatingWindow) {
  Open();
  support::TempDir dir;
  support::WriteFile(dir.File("a.txt"), "a");
  support::WriteFile(dir.File(".hidden"), "h");
  const std::wstring file = plat::FromUtf8(dir.File("a.txt"));
  const std::wstring hidden = plat::FromUtf8(dir.File(".hidden"));
  const std::vector<std::wstring> justTheFile{file};
  auto uploads = [&] {
    std::vector<std::vector<std::wstring>> sent;
    for (const auto& request : views.view->requests) {
      if (request.what == L"Upload" && request.id == kRoot) sent.push_back(request.paths);
    }
    return sent;
  };
  auto drop = [&](WPARAM kind, std::vector<std::wstring> paths) {
    DroppedFiles files{std::move(paths)};
    EXPECT_EQ(dlg->OnHostCode(1296, kind, reinterpret_cast<LPARAM>(&files)), 1);
  };

  drop(1, {L"/", file, L"/home/u/$$VDShellExDownload"});
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, L"不支持该类型上传");
  EXPECT_EQ(boxes.requests[0].iconFlags, 0x10u);
  EXPECT_EQ(boxes.requests[0].buttonFlags, 1u);
  EXPECT_EQ(uploads(), std::vector<std::vector<std::wstring>>{justTheFile});

  boxes.answer = 0;
  drop(1, {hidden, file});
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].text, L"所选文件包含隐藏的文件，是否忽略该文件，并继续上传？");
  EXPECT_EQ(boxes.requests[1].iconFlags, 0x20u);
  EXPECT_EQ(uploads().size(), 1u) << "not skipped: nothing goes";
  boxes.answer = 1;
  drop(1, {hidden, file});
  EXPECT_EQ(uploads().size(), 2u);
  EXPECT_EQ(uploads().back(), justTheFile);

  boxes.shown = true;
  drop(1, {L"/", file});
  EXPECT_EQ(boxes.requests.size(), 3u) << "no second box while one is open";
  EXPECT_EQ(uploads().size(), 3u);
  boxes.shown = false;

  drop(0, {file});
  EXPECT_EQ(dlg->OnHostCode(1296, 1, 0), 1);
  EXPECT_EQ(uploads().size(), 3u);
  DroppedFiles accepted{{file}};
  EXPECT_EQ(dlg->OnHostCode(2821, 0, reinterpret_cast<LPARAM>(&accepted)), 1);
  EXPECT_EQ(uploads().size(), 4u) << "the floating window's own drop";
}

TEST_F(MyDocumentDlgEventsTest, ScreenshotOfTheStatusRow) {
  Open();
  timers.Advance(2000);
  engine.Set(3, L"256KB/S", 4000);
  engine.Running(1);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return dlg->TransferWindow()->IsUploading(); }));
  timers.Advance(1000);
  NetworkReport(0);
  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(Page(), shot));
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/docdlg-transfer-status.png"));
}

}  // namespace

// The share plug-in's 1219 and 1220 reach the media players with their records; without a
// record nothing plays.
TEST_F(MyDocumentDlgEventsTest, PlayRequestsFromAnotherModuleReachThePlayers) {
  Open();
  VideoPlayRequest video{L"P1", L"V1", L"/S1/P1/V1", 1, L"digest", 4096, 1};
  EXPECT_EQ(dlg->OnHostCode(1219, reinterpret_cast<WPARAM>(&video), 0), 1);
  ASSERT_EQ(dialogs.videos.size(), 1u);
  EXPECT_EQ(dialogs.videos[0].cloudPath, L"/S1/P1/V1");
  EXPECT_EQ(dialogs.videos[0].source, 1);
  EXPECT_EQ(dialogs.videos[0].size, 4096);

  AudioPlayRequest audio{L"A1", L"/S1/A1", {}};
  dialogs.calls.clear();
  EXPECT_EQ(dlg->OnHostCode(1220, reinterpret_cast<WPARAM>(&audio), 0), 1);
  EXPECT_EQ(dialogs.calls, std::vector<std::wstring>{L"PlayMedia A1/S1/A1"});

  dialogs.calls.clear();
  EXPECT_EQ(dlg->OnHostCode(1219, 0, 0), 1);
  EXPECT_EQ(dlg->OnHostCode(1220, 0, 0), 1);
  EXPECT_EQ(dialogs.videos.size(), 1u);
  EXPECT_TRUE(dialogs.calls.empty());
}
