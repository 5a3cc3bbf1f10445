#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "TransferWindowFakes.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/UIToolTip.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

using Button = CTransManageUIDlg::ButtonId;

namespace {

TaskItemRecord Item(int id, int state, int upload = 1, const std::wstring& name = L"/home/u/报告.doc") {
  TaskItemRecord item;
  item.TaskItemId = id;
  item.State = state;
  item.Upload = upload;
  item.TaskName = name;
  item.TotalSize = 4 << 20;
  item.CompletedSize = 1 << 20;
  item.RootElementId = L"root" + std::to_wstring(id);
  item.RootParentId = L"parent" + std::to_wstring(id);
  item.DesPath = L"folder" + std::to_wstring(id);
  return item;
}

std::vector<TaskItemRecord> Items(int count, int state) {
  std::vector<TaskItemRecord> items;
  for (int i = 1; i <= count; ++i) items.push_back(Item(i, state));
  return items;
}

TaskElementRecord Failed(const std::wstring& path, const std::wstring& name, int folder = 0) {
  TaskElementRecord element;
  element.ElementPath = path;
  element.ElementName = name;
  element.IsDirectory = folder;
  element.ElementId = L"id-" + name;
  element.ParentId = L"pid-" + name;
  element.TotalSize = 1000;
  element.FailDescription = L"文件不存在";
  return element;
}

// A failed upload folder with two failed files and a failed subfolder.
TaskItemRecord FailedFolder(int id, const std::wstring& path) {
  TaskItemRecord item = Item(id, TASK_STATE_FAILED_RETRY, 1, path + L"照片");
  item.IsDirectory = 1;
  item.HasFailedFile = 1;
  for (const TaskElementRecord& element :
       {Failed(path + L"照片/", L"a.jpg"), Failed(path + L"照片/", L"b.jpg"), Failed(path + L"照片/", L"旧", 1)}) {
    item.FailedElements[element.Key()] = element;
  }
  return item;
}

class TransferWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window_ = std::make_unique<CTransManageUIDlg>(&engine_, host_, &tips_, clock_); }
  void TearDown() override {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Creates and shows the window and waits for the first refresh.
  void Open() {
    ASSERT_TRUE(window_->Create());
    tips_.lists = {window_->RunningList().GetSafeHwnd(), window_->FinishedList().GetSafeHwnd()};
    plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOWNORMAL);
    ASSERT_TRUE(AwaitPasses(0));
  }
  // One pass of both refresh threads, and what it posted handled.
  void Refresh() {
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(CTransManageUIDlg::kRefreshMs);
    ASSERT_TRUE(AwaitPasses(begun));
  }
  bool AwaitPasses(std::uint64_t begun) {
    return support::PumpUntil([&] { return clock_.WaitsBegun() >= begun + 2; }, 10000) && support::PumpPosted();
  }

  plat::HWND Hwnd() { return window_->GetSafeHwnd(); }

  // A real click on a drawn button of the window, and the click it posts handled.
  void ClickButton(Button id) {
    const plat::ui::RECT r = *const_cast<CDUIBitmapButton&>(window_->Button(id)).GetRect();
    ClickInWindow(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(support::PumpPosted());
  }
  void ClickInWindow(QPoint point) {
    QWidget* host = window_->Widget();
    QWidget* target = host->childAt(point);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  }
  // A real click at content x of a list's row.
  void ClickRow(CViewControl2& list, int row, int x) {
    const plat::POINT p = list.RowPoint(row, x);
    QTest::mouseClick(list.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    ASSERT_TRUE(support::PumpPosted());
  }
  int FirstButton() { return window_->RunningList().FirstButtonX() + 2; }
  int SecondButton() { return window_->RunningList().SecondButtonX() + 2; }
  int StatusX() { return window_->RunningList().ColumnAt(2).rect.left + 20; }
  static constexpr int kNameX = 120;

  void Screenshot(const std::string& name) {
    plat::ui::UpdateWindow(Hwnd());
    EXPECT_TRUE(plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/" + name));
  }

  support::ManualClock clock_;
  support::FakeWindowEngine engine_;
  support::FakeWindowHost host_;
  support::FakeTipWindows tips_;
  std::unique_ptr<CTransManageUIDlg> window_;
};

}  // namespace

// Set-up: the manager is set up once and given the tray tip's handle; the window carries
// the program's icon and starts on the running tab with the pause-all button disabled and
// the clear button hidden.
TEST_F(TransferWindowTest, StartsOnTheRunningTab) {
  support::TempDir dir;
  Open();
  EXPECT_EQ(engine_.Inits(), 1);
  EXPECT_EQ(engine_.TrayTip(), nullptr);
  EXPECT_EQ(plat::ui::GetWindowText(Hwnd()), L"传输管理");
  EXPECT_FALSE(window_->Widget()->windowIcon().pixmap(QSize(16, 16)).isNull());
  EXPECT_TRUE(window_->RunningTabSelected());
  EXPECT_EQ(window_->Button(Button::kPauseOrStartAll).IsEnabled(), plat::FALSE);
  EXPECT_EQ(window_->Button(Button::kClearRecords).IsVisible(), plat::FALSE);
  EXPECT_EQ(window_->Button(Button::kClearRecords).IsEnabled(), plat::FALSE);
  plat::ui::RECT client;
  plat::ui::GetClientRect(Hwnd(), &client);
  EXPECT_EQ(client.right, CTransManageUIDlg::kWidth);
  EXPECT_EQ(client.bottom, CTransManageUIDlg::kHeight);
  EXPECT_FALSE(window_->Create());
}

// The tab captions count to 99 and show "99+" from 100; the clear button is usable only
// with finished items; the title sums up what runs.
TEST_F(TransferWindowTest, CaptionsCountTheItems) {
  Open();
  const struct {
    int count;
    const wchar_t* running;
    const wchar_t* finished;
    const wchar_t* title;
  } cases[] = {
      {99, L"传输任务(99)", L"传输完成(99)", L"传输管理:正在传输99个文件"},
      {100, L"传输任务(99+)", L"传输完成(99+)", L"传输管理:正在传输100个文件"},
      {0, L"传输任务", L"传输完成", L"传输管理"},
      {1, L"传输任务(1)", L"传输完成(1)", L"传输管理:正在传输1个文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    engine_.SetUnfinished(Items(c.count, TASK_STATE_RUNNING));
    engine_.SetFinished(Items(c.count, TASK_STATE_DONE));
    Refresh();
    EXPECT_EQ(window_->RunningCaption(), c.running);
    EXPECT_EQ(window_->FinishedCaption(), c.finished);
    EXPECT_EQ(window_->Title(), c.title);
    EXPECT_EQ(plat::ui::GetWindowText(Hwnd()), c.title);
    EXPECT_EQ(window_->Button(Button::kClearRecords).IsEnabled() != plat::FALSE, c.count > 0);
  }
  engine_.SetSummary(L"2.5MB/S", 3700);
  engine_.SetUnfinished(Items(3, TASK_STATE_RUNNING));
  Refresh();
  EXPECT_EQ(window_->Title(), L"传输管理:正在传输3个文件,还有1小时1分钟,2.5MB/S");

  // Suspended, the window shows only the plain captions.
  window_->SetSuspended(true);
  Refresh();
  EXPECT_EQ(window_->Title(), L"传输管理");
  EXPECT_EQ(window_->RunningCaption(), L"传输任务");
}

// The pause-all button follows the items: start all with only paused ones, pause all with
// only active ones, unchanged with both, disabled with none.
TEST_F(TransferWindowTest, PauseAllButtonFollowsTheStates) {
  Open();
  const struct {
    const char* what;
    std::vector<TaskItemRecord> items;
    const wchar_t* text;
    bool enabled;
    bool allPaused;
  } steps[] = {
      {"paused only", {Item(1, TASK_STATE_PAUSED)}, L"全部开始", true, true},
      {"both", {Item(1, TASK_STATE_PAUSED), Item(2, TASK_STATE_RUNNING)}, L"全部开始", true, true},
      {"waiting only", {Item(2, TASK_STATE_WAITING)}, L"全部暂停", true, false},
      {"both again", {Item(1, TASK_STATE_PAUSED), Item(2, TASK_STATE_RUNNING)}, L"全部暂停", true, false},
      {"none active, one failed", {Item(3, TASK_STATE_FAILED_RETRY)}, L"全部暂停", false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    engine_.SetUnfinished(step.items);
    Refresh();
    EXPECT_EQ(window_->ButtonText(Button::kPauseOrStartAll), step.text);
    EXPECT_EQ(window_->Button(Button::kPauseOrStartAll).IsEnabled() != plat::FALSE, step.enabled);
    EXPECT_EQ(window_->AllPaused(), step.allPaused);
  }
}

// Clicking the pause-all button pauses everything through a worker, then starts
// everything; disabled, the button and the host's command do nothing.
TEST_F(TransferWindowTest, PauseAllThenStartAll) {
  Open();
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING)});
  Refresh();
  ClickButton(Button::kPauseOrStartAll);
  EXPECT_EQ(engine_.Calls(), std::vector<std::string>{"pause all"});
  EXPECT_EQ(window_->ButtonText(Button::kPauseOrStartAll), L"全部开始");
  EXPECT_TRUE(window_->AllPaused());
  ClickButton(Button::kPauseOrStartAll);
  EXPECT_EQ(engine_.Calls(), (std::vector<std::string>{"pause all", "resume all"}));
  EXPECT_EQ(window_->ButtonText(Button::kPauseOrStartAll), L"全部暂停");

  engine_.SetUnfinished({});
  Refresh();
  window_->OnPauseOrStartAll();
  ClickButton(Button::kPauseOrStartAll);
  EXPECT_EQ(engine_.Calls().size(), 2u);
}

// The tabs switch the list and the action button shown; a click on the selected tab
// changes nothing. Screenshots of both tabs go to the screens folder.
TEST_F(TransferWindowTest, TabsSwitchListsAndButtons) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path()) + L"/";
  TaskItemRecord running = Item(1, TASK_STATE_RUNNING, 0, L"/home/u/下载/电影合集.mkv");
  running.SpeedText = L"1.2MB/S";
  TaskItemRecord failedFile = Item(4, TASK_STATE_FAILED_RETRY, 1, L"/home/u/文档/年度报告.pdf");
  failedFile.HasFailedFile = 1;
  failedFile.FailedElements[L"x"] = Failed(L"/home/u/文档/", L"年度报告.pdf");
  failedFile.FailedElements[L"x"].FailDescription = L"空间不足";
  engine_.SetUnfinished({running, Item(2, TASK_STATE_PAUSED), Item(3, TASK_STATE_WAITING), failedFile,
                         FailedFolder(5, root)});
  TaskItemRecord instant = Item(6, TASK_STATE_DONE, 1, L"/home/u/安装包.zip");
  instant.AllInstant = 1;
  instant.EndTime = 1700000000;
  TaskItemRecord download = Item(7, TASK_STATE_DONE, 0, L"/home/u/下载/音乐.flac");
  download.EndTime = 1700003600;
  engine_.SetFinished({download, instant});
  Open();
  EXPECT_EQ(plat::ui::IsWindowVisible(window_->RunningList().GetSafeHwnd()), plat::TRUE);
  EXPECT_EQ(plat::ui::IsWindowVisible(window_->FinishedList().GetSafeHwnd()), plat::FALSE);
  ClickRow(window_->RunningList(), 4, StatusX());  // expand the failed folder
  Refresh();
  Screenshot("transfer_window_running.png");

  ClickButton(Button::kFinishedTab);
  EXPECT_FALSE(window_->RunningTabSelected());
  EXPECT_EQ(plat::ui::IsWindowVisible(window_->RunningList().GetSafeHwnd()), plat::FALSE);
  EXPECT_EQ(plat::ui::IsWindowVisible(window_->FinishedList().GetSafeHwnd()), plat::TRUE);
  EXPECT_EQ(window_->Button(Button::kClearRecords).IsVisible(), plat::TRUE);
  EXPECT_EQ(window_->Button(Button::kPauseOrStartAll).IsVisible(), plat::FALSE);
  // Newest on top.
  ASSERT_EQ(window_->FinishedList().RowCount(), 2);
  EXPECT_EQ(window_->FinishedList().RowAt(0).item->TaskItemId, 6);
  EXPECT_TRUE(window_->FinishedList().RowAt(1).download);
  Screenshot("transfer_window_finished.png");

  ClickButton(Button::kFinishedTab);
  EXPECT_FALSE(window_->RunningTabSelected());
  ClickButton(Button::kRunningTab);
  EXPECT_TRUE(window_->RunningTabSelected());
  EXPECT_EQ(plat::ui::IsWindowVisible(window_->RunningList().GetSafeHwnd()), plat::TRUE);
}

// The row buttons: pause (once until a refresh shows another state), start of a paused
// item, retry of a failed one, delete with its data point; an analysing item has no first
// button.
TEST_F(TransferWindowTest, RowButtonsRunTheActions) {
  Open();
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING), Item(2, TASK_STATE_PAUSED), Item(3, TASK_STATE_FAILED_RETRY),
                         Item(4, TASK_STATE_ANALYSING)});
  Refresh();
  CTaskViewControl& list = window_->RunningList();
  ASSERT_EQ(list.RowCount(), 4);
  ClickRow(list, 0, FirstButton());
  ClickRow(list, 0, FirstButton());
  EXPECT_EQ(engine_.Calls(), std::vector<std::string>{"pause 1"});
  EXPECT_FALSE(list.RowsCurrent());
  Refresh();  // still running: the pause stays pending
  ClickRow(list, 0, FirstButton());
  EXPECT_EQ(engine_.Calls().size(), 1u);
  ClickRow(list, 1, FirstButton());
  ClickRow(list, 2, FirstButton());
  ClickRow(list, 3, FirstButton());
  ClickRow(list, 3, SecondButton());
  EXPECT_EQ(engine_.Calls(), (std::vector<std::string>{"pause 1", "resume 2", "retry 3", "del 4"}));
  EXPECT_EQ(host_.dataPoints, std::vector<std::wstring>{L"30300053"});

  // Once a refresh shows the item paused and then running again, it can be paused again.
  engine_.SetUnfinished({Item(1, TASK_STATE_PAUSED)});
  Refresh();
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING)});
  Refresh();
  ClickRow(list, 0, FirstButton());
  EXPECT_EQ(engine_.Calls().back(), "pause 1");
  EXPECT_EQ(engine_.Calls().size(), 5u);
}

// A command for a row the list no longer has is ignored.
TEST_F(TransferWindowTest, CommandOutsideTheRowsIsIgnored) {
  Open();
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING)});
  Refresh();
  for (const plat::LPARAM row : {plat::LPARAM{1}, plat::LPARAM{-1}, plat::LPARAM{100}}) {
    plat::SendMessage(Hwnd(), WM_TASKVIEW_COMMAND, TVC_DELETE, row);
    plat::SendMessage(Hwnd(), WM_TASKVIEW2_COMMAND, TVC_OPEN, row);
  }
  EXPECT_TRUE(engine_.Calls().empty());
  EXPECT_TRUE(host_.dataPoints.empty());
  EXPECT_TRUE(host_.located.empty());
}

// A failed folder expands into its failed files (not its subfolders), the last first; a
// child's button opens the file's folder; a second click collapses it; a retry forgets the
// expansion.
TEST_F(TransferWindowTest, FailedFolderExpandsIntoItsFiles) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path()) + L"/";
  ASSERT_EQ(plat::MakeDirs(dir.File("照片")), 0);
  support::WriteFile(dir.File("照片/a.jpg"), "x");
  Open();
  engine_.SetUnfinished({FailedFolder(7, root), Item(8, TASK_STATE_RUNNING)});
  Refresh();
  CTaskViewControl& list = window_->RunningList();
  ClickRow(list, 0, StatusX());
  EXPECT_TRUE(window_->Expanded().contains(7));
  Refresh();
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_TRUE(list.RowAt(0).expanded);
  EXPECT_EQ(list.RowAt(1).element->ElementName, L"b.jpg");
  EXPECT_EQ(list.RowAt(2).element->ElementName, L"a.jpg");
  EXPECT_EQ(list.RowAt(3).item->TaskItemId, 8);

  ClickRow(list, 2, FirstButton());
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0], std::make_pair(root + L"照片/", root + L"照片/a.jpg"));

  ClickRow(list, 0, StatusX());
  EXPECT_FALSE(window_->Expanded().contains(7));
  Refresh();
  EXPECT_EQ(list.RowCount(), 2);

  ClickRow(list, 0, StatusX());
  ClickRow(list, 0, FirstButton());
  EXPECT_EQ(engine_.Calls(), std::vector<std::string>{"retry 7"});
  EXPECT_FALSE(window_->Expanded().contains(7));
}

// The failed-file notice goes to the host after every running refresh: 0 for an empty
// table, else each item's HasFailedFile.
TEST_F(TransferWindowTest, FailedFileNoticePerRefresh) {
  Open();
  TaskItemRecord failed = Item(2, TASK_STATE_FAILED_RETRY);
  failed.HasFailedFile = 1;
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING), failed});
  host_.Clear();
  Refresh();
  std::vector<plat::LPARAM> values;
  for (const auto& message : host_.Sent(4993)) values.push_back(message.l);
  EXPECT_EQ(values, (std::vector<plat::LPARAM>{0, 1}));
  engine_.SetUnfinished({});
  host_.Clear();
  Refresh();
  ASSERT_EQ(host_.Sent(4993).size(), 1u);
  EXPECT_EQ(host_.Sent(4993)[0].l, 0);
}

// Clear records empties the finished list through the manager; with nothing listed only
// the caption and the button change.
TEST_F(TransferWindowTest, ClearFinishedRecords) {
  engine_.SetFinished(Items(3, TASK_STATE_DONE));
  Open();
  ClickButton(Button::kFinishedTab);
  EXPECT_EQ(window_->FinishedCaption(), L"传输完成(3)");
  ClickButton(Button::kClearRecords);
  EXPECT_EQ(engine_.Calls(), std::vector<std::string>{"clear"});
  EXPECT_EQ(window_->FinishedCaption(), L"传输完成");
  EXPECT_EQ(window_->Button(Button::kClearRecords).IsEnabled(), plat::FALSE);
  Refresh();
  EXPECT_EQ(window_->FinishedList().RowCount(), 0);

  plat::SendMessage(Hwnd(), UM_DUI_CLICK, Button::kClearRecords, 0);
  EXPECT_EQ(engine_.Calls().size(), 1u);
  EXPECT_EQ(window_->FinishedCaption(), L"传输完成");
}

// Opening from a name: a download shows its file, or the nearest folder that still exists;
// an upload is shown in the cloud, in the share page when it went into a shared folder,
// and not at all when it came from the shared area.
TEST_F(TransferWindowTest, OpeningFinishedItems) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path());
  ASSERT_EQ(plat::MakeDirs(dir.File("下载")), 0);
  support::WriteFile(dir.File("下载/音乐.flac"), "x");
  TaskItemRecord here = Item(1, TASK_STATE_DONE, 0, root + L"/下载/音乐.flac");
  TaskItemRecord gone = Item(2, TASK_STATE_DONE, 0, root + L"/没有/了/音乐.flac");
  TaskItemRecord own = Item(3, TASK_STATE_DONE, 1);
  TaskItemRecord shared = Item(4, TASK_STATE_DONE, 1);
  shared.SharePath = L"/共享/照片";
  TaskItemRecord fromShare = Item(5, TASK_STATE_DONE, 1);
  fromShare.Conflict = CONFLICT_SHARE;
  Open();
  ClickButton(Button::kFinishedTab);
  for (const TaskItemRecord& item : {here, gone, own, shared, fromShare}) {
    engine_.SetFinished({item});
    Refresh();
    ClickRow(window_->FinishedList(), 0, kNameX);
  }
  using Pair = std::pair<std::wstring, std::wstring>;
  EXPECT_EQ(host_.shown, (std::vector<Pair>{{root + L"/下载/", root + L"/下载/音乐.flac"}, {root, L""}}));
  EXPECT_EQ(host_.located, (std::vector<Pair>{{L"root3", L"folder3"}}));
  ASSERT_EQ(host_.Sent(1146).size(), 1u);
  ASSERT_EQ(host_.shareLocates.size(), 1u);
  EXPECT_EQ(host_.shareLocates[0].itemId, L"root4");
  EXPECT_EQ(host_.shareLocates[0].folder, L"folder4");
  EXPECT_EQ(host_.shareLocates[0].name, shared.TaskName);
  EXPECT_EQ(window_->FinishedList().SelectedRow(), 0);
}

// In the running list a failed download without failed files opens its cloud side, a
// running upload is shown in the cloud, and a file with failed files opens its local side.
TEST_F(TransferWindowTest, OpeningRunningItems) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path());
  support::WriteFile(dir.File("a.txt"), "x");
  TaskItemRecord failedDownload = Item(1, TASK_STATE_FAILED_RETRY, 0);
  TaskItemRecord running = Item(2, TASK_STATE_RUNNING, 1);
  TaskItemRecord partly = Item(3, TASK_STATE_FAILED_RETRY, 1, root + L"/a.txt");
  partly.HasFailedFile = 1;
  partly.FailedElements[L"a"] = Failed(root + L"/", L"a.txt");
  Open();
  engine_.SetUnfinished({failedDownload, running, partly});
  Refresh();
  for (int row = 0; row < 3; ++row) ClickRow(window_->RunningList(), row, kNameX);
  using Pair = std::pair<std::wstring, std::wstring>;
  EXPECT_EQ(host_.located, (std::vector<Pair>{{L"root1", L"parent1"}, {L"root2", L"folder2"}}));
  EXPECT_EQ(host_.shown, (std::vector<Pair>{{root + L"/", root + L"/a.txt"}}));
  EXPECT_TRUE(engine_.Calls().empty());
}

// The shut-down count-down runs once after a refresh that saw transfers is followed by one
// that sees none; a paused item holds it back; the option is off afterwards.
TEST_F(TransferWindowTest, ShutDownCountDownAfterTheLastTransfer) {
  Open();
  ClickButton(Button::kShutDownOption);
  EXPECT_TRUE(window_->ShutDownWhenDone());
  ASSERT_EQ(host_.Sent(1109).size(), 1u);
  EXPECT_EQ(host_.Sent(1109)[0].w, 1u);
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING)});
  Refresh();
  engine_.SetUnfinished({Item(1, TASK_STATE_PAUSED)});
  Refresh();
  EXPECT_TRUE(tips_.runs.empty());
  engine_.SetUnfinished({});
  Refresh();
  ASSERT_EQ(tips_.runs.size(), 1u);
  EXPECT_EQ(tips_.runs[0].parent, Hwnd());
  EXPECT_EQ(tips_.runs[0].seconds, 30);
  EXPECT_TRUE(tips_.runs[0].listsDisabled);
  EXPECT_FALSE(window_->ShutDownWhenDone());
  ASSERT_EQ(host_.Sent(1109).size(), 2u);
  EXPECT_EQ(host_.Sent(1109)[1].w, 0u);
  EXPECT_EQ(plat::ui::IsWindowEnabled(window_->RunningList().GetSafeHwnd()), plat::TRUE);

  engine_.SetUnfinished({Item(2, TASK_STATE_RUNNING)});
  Refresh();
  engine_.SetUnfinished({});
  Refresh();
  EXPECT_EQ(tips_.runs.size(), 1u);

  // Switched off again by the user before the end, nothing runs.
  ClickButton(Button::kShutDownOption);
  ClickButton(Button::kShutDownOption);
  engine_.SetUnfinished({Item(3, TASK_STATE_RUNNING)});
  Refresh();
  engine_.SetUnfinished({});
  Refresh();
  EXPECT_EQ(tips_.runs.size(), 1u);
}

// The close button hides the window; it is not destroyed.
TEST_F(TransferWindowTest, CloseHides) {
  Open();
  ClickButton(Button::kClose);
  EXPECT_EQ(plat::ui::IsWindowVisible(Hwnd()), plat::FALSE);
  EXPECT_TRUE(plat::IsWindow(Hwnd()));
}

// The refresh threads never wait for the window's thread: while it waits in a bare wait,
// serving nothing, passes go on (each replacing the copy not yet shown, with one post),
// and the newest rows reach the lists once it looks at its messages again.
TEST_F(TransferWindowTest, RefreshNeverWaitsForTheWindowsThread) {
  Open();
  for (int count = 1; count <= 3; ++count) {
    engine_.SetUnfinished(Items(count, TASK_STATE_RUNNING));
    engine_.SetFinished(Items(count, TASK_STATE_DONE));
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(CTransManageUIDlg::kRefreshMs);
    ASSERT_TRUE(clock_.AwaitWaits(begun + 2)) << "a refresh thread waits for the window's thread";
  }
  EXPECT_EQ(window_->RunningList().RowCount(), 0);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(window_->RunningList().RowCount(), 3);
  EXPECT_EQ(window_->FinishedList().RowCount(), 3);
  EXPECT_EQ(window_->RunningCaption(), L"传输任务(3)");
}

// With an engine that tells of its changes, the refresh threads pass every period only while
// unfinished items are shown; otherwise they wait for the next change, however far the clock
// moves, and a change is passed on without the clock moving.
TEST_F(TransferWindowTest, RefreshWaitsForChangesOfATellingEngine) {
  engine_.TellChanges();
  Open();
  Refresh();  // nothing to show: both threads now wait for a change
  std::uint64_t begun = clock_.WaitsBegun();
  clock_.Advance(10 * CTransManageUIDlg::kRefreshMs);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(clock_.WaitsBegun(), begun) << "no pass while nothing changes";

  engine_.SetUnfinished(Items(2, TASK_STATE_RUNNING));
  ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  ASSERT_TRUE(support::PumpUntil([&] { return window_->RunningList().RowCount() == 2; }, 10000));
  begun = clock_.WaitsBegun();
  clock_.Advance(CTransManageUIDlg::kRefreshMs);
  ASSERT_TRUE(clock_.AwaitWaits(begun + 1)) << "unfinished items: a pass every period";
  clock_.Advance(CTransManageUIDlg::kRefreshMs);
  ASSERT_TRUE(clock_.AwaitWaits(begun + 2));

  engine_.SetFinished(Items(1, TASK_STATE_DONE));
  ASSERT_TRUE(support::PumpUntil([&] { return window_->FinishedList().RowCount() == 1; }, 10000));
}

// Stop ends the refresh threads: later clock steps start no pass.
TEST_F(TransferWindowTest, StopEndsTheRefresh) {
  Open();
  window_->Stop();
  const std::uint64_t begun = clock_.WaitsBegun();
  clock_.Advance(5 * CTransManageUIDlg::kRefreshMs);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(clock_.WaitsBegun(), begun);
}

// Dragging a column edge in the header resizes it: the name column stays wider than 150
// pixels, the others wider than three header heights.
TEST_F(TransferWindowTest, ColumnDragKeepsItsLimits) {
  Open();
  CTaskViewControl& list = window_->RunningList();
  QWidget* widget = list.Widget();
  const int y = list.HeaderHeight() / 2;
  const auto drag = [&](int column, int from, std::initializer_list<int> moves) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
    for (const int x : moves) support::SendMove(widget, QPoint(x, y), Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(*(moves.end() - 1), y));
    return list.ColumnAt(column).width;
  };
  EXPECT_EQ(drag(0, 348, {150}), 348);
  EXPECT_EQ(drag(0, 348, {151}), 151);
  EXPECT_EQ(drag(0, 151, {300}), 300);
  EXPECT_EQ(list.ColumnAt(1).rect.left, 300);
  const int least = 3 * list.HeaderHeight();
  EXPECT_EQ(drag(1, 430, {300 + least}), 130);
  EXPECT_EQ(drag(1, 430, {300 + least + 1}), least + 1);
  EXPECT_EQ(list.SelectedRow(), -1);
}

// The hand cursor over what a click acts on: the buttons a state has, the names, and the
// status of a failed folder; the row under the cursor is the hover row.
TEST_F(TransferWindowTest, HotAreasFollowTheStates) {
  support::TempDir dir;
  Open();
  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING), Item(2, TASK_STATE_ANALYSING),
                         FailedFolder(3, plat::FromUtf8(dir.Path()) + L"/")});
  Refresh();
  CTaskViewControl& list = window_->RunningList();
  const int first = list.FirstButtonX() + 8;
  const int second = list.FirstButtonX() + 30 + 8;
  const int size = list.ColumnAt(1).rect.left + 20;
  const struct {
    int row;
    int x;
    bool hot;
  } cases[] = {
      {0, first, true}, {0, second, true}, {0, size, false}, {0, kNameX, true}, {0, StatusX(), false},
      {1, first, false}, {1, second, true}, {2, StatusX(), true}, {2, first, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " x " << c.x);
    const plat::POINT p = list.RowPoint(c.row, c.x);
    support::SendMove(list.Widget(), QPoint(p.x, p.y));
    EXPECT_EQ(list.Hot(), c.hot);
    EXPECT_EQ(list.HoverRow(), c.row);
  }
  support::SendMove(list.Widget(), QPoint(list.ColumnAt(0).rect.right, list.HeaderHeight() / 2));
  EXPECT_FALSE(list.Hot());
  EXPECT_EQ(list.HoverRow(), -1);
}

// A row button's tip tells what the button does now: a start clicked under a resting
// pointer turns into a pause at the next refresh, and so does its tip; a button that goes
// away takes its tip along.
TEST_F(TransferWindowTest, ButtonTipFollowsTheState) {
  Open();
  engine_.SetUnfinished({Item(1, TASK_STATE_PAUSED)});
  Refresh();
  CTaskViewControl& list = window_->RunningList();
  const DUI2014::UIToolTip* tip = list.Tooltip();
  ASSERT_NE(tip, nullptr);
  const plat::POINT p = list.RowPoint(0, FirstButton() + 6);
  support::SendMove(list.Widget(), QPoint(p.x, p.y));
  EXPECT_EQ(tip->Text(), L"开始");
  EXPECT_TRUE(tip->IsPending());
  ClickRow(list, 0, FirstButton() + 6);
  EXPECT_EQ(engine_.Calls(), std::vector<std::string>{"resume 1"});
  support::SendMove(list.Widget(), QPoint(p.x, p.y + 1));  // the hand rests on the button
  EXPECT_EQ(tip->Text(), L"开始");

  engine_.SetUnfinished({Item(1, TASK_STATE_RUNNING)});
  Refresh();
  EXPECT_EQ(tip->Text(), L"暂停");

  engine_.SetUnfinished({Item(1, TASK_STATE_ANALYSING)});
  Refresh();
  EXPECT_FALSE(tip->IsPending());
  EXPECT_FALSE(plat::ui::IsWindowVisible(tip->GetHwnd()));
}
