#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "BackupDlgFixture.h"
#include "BkListCtrl/BkListTexts.h"
#include "Records/BackupMessages.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

namespace {

const QPoint kAddButton(535, 61);
const QPoint kBackgroundButton(534, 362);

bool Visible(plat::HWND hwnd) { return plat::ui::IsWindowVisible(hwnd) != plat::FALSE; }

}  // namespace

// The engine's replies build the list: rows in the order added, the count shown, updates
// applied to their rows only, a removal; the summary goes to the host when it changes.
TEST_F(BackupDlgTest, RepliesBuildTheList) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/home/u/照片 2015", 3);
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/home/u/文档_%", 1);
  ASSERT_EQ(dlg->List().FolderCount(), 2);
  EXPECT_EQ(dlg->ShownCount(), 2);
  Reply(WM_BACKUP_DIR_PROGRESS, 0, L"/home/u/照片 2015", 4, 7);
  Reply(WM_BACKUP_DIR_PROGRESS, 0, L"/home/u/没有这一行", 2, 3);
  const auto* row = dlg->List().FindRow(L"/home/u/照片 2015");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dir.nShowState, 4);
  EXPECT_EQ(row->dir.nRemainCount, 7);
  EXPECT_EQ(dlg->List().FolderCount(), 2);
  EXPECT_TRUE(dlg->List().TimerRunning(CBkListCtrl::kBackupTimer));
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  Shot("dialog_two_folders");
  Reply(WM_BACKUP_DIR_CANCELLED, 0, L"/home/u/文档_%", 1);
  EXPECT_EQ(dlg->List().FolderCount(), 1);
  EXPECT_EQ(dlg->ShownCount(), 1);
  Reply(WM_BACKUP_DIR_CANCELLED, 0, L"/home/u/照片 2015", 4);
  EXPECT_EQ(dlg->ShownCount(), 0);
  // Analysing, then busy throughout, then none: 7 exactly once.
  EXPECT_EQ(host.states, (std::vector<int>{4, 7}));
}

// Add: the chooser, then the host's cloud picker; the engine is asked only with a cloud id.
// A refused reply gives its place back and shows why; the row comes only with success.
TEST_F(BackupDlgTest, AddAsksChooserAndPicker) {
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  host.chosen = L"/home/u/新 文件夹";
  ClickDialog(kAddButton);
  EXPECT_EQ(host.usage, (std::vector<std::wstring>{L"Term.Mgr.SetAutoBackupFolder"}));
  ASSERT_EQ(host.commands, (std::vector<std::wstring>{L"add /home/u/新 文件夹 CLOUD1"}));
  EXPECT_EQ(dlg->BoundCounter(), 1);
  EXPECT_EQ(dlg->List().FolderCount(), 0);
  Reply(WM_BACKUP_DIR_ADDED, 1, L"/home/u/新 文件夹", 3);
  EXPECT_EQ(host.boxes, (std::vector<std::wstring>{L"该本地文件夹已备份，请重新选择。"}));
  EXPECT_EQ(dlg->BoundCounter(), 0);
  EXPECT_EQ(dlg->List().FolderCount(), 0);

  host.picked = false;
  ClickDialog(kAddButton);
  EXPECT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(dlg->BoundCounter(), 0);
  EXPECT_TRUE(plat::ui::IsWindowEnabled(dlg->GetSafeHwnd()));
}

// Without a running engine (the account's folders served by another process) the add
// button says why instead of asking for folders that nothing would back up.
TEST_F(BackupDlgTest, AddWhileUnavailableSaysWhy) {
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  host.running = false;
  host.unavailable = L"本帐号的文件夹正由另一个程序备份，自动备份暂不可用";
  host.chosen = L"/home/u/照片";
  ClickDialog(kAddButton);
  EXPECT_EQ(host.chooserRuns, 0);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{host.unavailable});
  EXPECT_EQ(dlg->BoundCounter(), 0);
  Shot("unavailable");
}

// Ten folders, or nine and an add still unanswered, reach the limit: no chooser.
TEST_F(BackupDlgTest, TenFolderLimit) {
  for (int i = 0; i < 9; ++i) Reply(WM_BACKUP_DIR_ADDED, 0, L"/d/f" + std::to_wstring(i), 1);
  host.chosen = L"/d/f9";
  dlg->OnAddBtn();
  EXPECT_EQ(host.chooserRuns, 1);
  dlg->OnAddBtn();
  EXPECT_EQ(host.chooserRuns, 1);
  EXPECT_EQ(host.boxes.back(), L"自动备份最多只支持设置10个文件夹");
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/d/f9", 3);
  EXPECT_EQ(dlg->ShownCount(), 10);
  dlg->OnAddBtn();
  EXPECT_EQ(host.chooserRuns, 1);
}

// The remove button asks first; only OK unbinds, and the row stays until the reply.
TEST_F(BackupDlgTest, RemoveAsksFirst) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/home/u/音乐", 1);
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  MoveList(ButtonPoint(0, 0));
  EXPECT_EQ(dlg->List().HotButton(), 1);
  Shot("dialog_row_buttons");
  host.boxAnswer = 2;
  ClickList(ButtonPoint(0, 0));
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(host.boxes.back(), L"确定不再备份文件夹\"音乐\"吗?");
  EXPECT_TRUE(host.commands.empty());
  host.boxAnswer = 1;
  ClickList(ButtonPoint(0, 0));
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(host.commands, (std::vector<std::wstring>{L"cancel /home/u/音乐"}));
  EXPECT_EQ(dlg->List().FolderCount(), 1);
  // Done: the second button shows the cloud location and hides the dialog.
  ClickList(ButtonPoint(0, 1));
  EXPECT_EQ(host.commands.back(), L"cloud P R:/home/u/音乐");
  EXPECT_FALSE(Visible(dlg->GetSafeHwnd()));
}

// A row's hover ends with a box that took the pointer off the list, though the list heard
// of no leave while the box was open; a box closed over the row keeps it.
TEST_F(BackupDlgTest, HoverFollowsThePointerAfterABox) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/home/u/音乐", 1);
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  CBkListCtrl& list = dlg->List();
  const QPoint button = ButtonPoint(0, 0);
  MoveList(button);
  ASSERT_EQ(list.HoverRow(), 0);
  host.boxAnswer = 2;
  host.whileBoxShows = [&] { QCursor::setPos(list.Widget()->mapToGlobal(button)); };
  ClickList(button);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(list.HoverRow(), 0);
  host.whileBoxShows = [&] { QCursor::setPos(list.Widget()->mapToGlobal(QPoint(-200, -200))); };
  ClickList(button);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(list.HoverRow(), -1);
  EXPECT_EQ(list.HotButton(), kBkNone) << "no button is hot off the list";
}

// After a click on a row's button, a leave that finds the pointer still over the row (posted
// before the pointer came back, or sent for a grab or a restack under it) leaves the row's
// buttons in place; the tracking is armed again, so a leave off the list ends the hover.
TEST_F(BackupDlgTest, LeaveWithThePointerOverTheRowKeepsItsButtons) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/a/甲", 4, 3);
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  CBkListCtrl& list = dlg->List();
  const QPoint button = ButtonPoint(0, 0);
  QCursor::setPos(list.Widget()->mapToGlobal(button));
  ClickList(button);
  MoveList(button);
  ASSERT_EQ(list.HoverRow(), 0);
  const int hot = list.HotButton();
  ASSERT_NE(hot, kBkNone);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(list.Widget(), &leave);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(list.HoverRow(), 0);
  EXPECT_EQ(list.HotButton(), hot);

  QCursor::setPos(list.Widget()->mapToGlobal(QPoint(-200, -200)));
  QCoreApplication::sendEvent(list.Widget(), &leave);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(list.HoverRow(), -1);
  EXPECT_EQ(list.HotButton(), kBkNone);
}

// Pause and start go to the engine only while it runs; a disabled dialog ignores removal.
TEST_F(BackupDlgTest, PauseAndStart) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/a/甲", 4, 3);
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/a/乙", 2);
  ClickList(ButtonPoint(0, 0));
  ClickList(ButtonPoint(1, 0));
  EXPECT_EQ(host.commands, (std::vector<std::wstring>{L"pause /a/甲", L"resume /a/乙"}));
  host.running = false;
  ClickList(ButtonPoint(0, 0));
  EXPECT_EQ(host.commands.size(), 2u);
  plat::ui::EnableWindow(dlg->GetSafeHwnd(), plat::FALSE);
  ClickList(ButtonPoint(0, 1));
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(host.boxes.empty());
}

// Folders found missing are told about one by one when the dialog is next shown, once.
TEST_F(BackupDlgTest, MissingFoldersNoticedOnShow) {
  for (const wchar_t* path : {L"/x/一", L"/x/二", L"/x/三"}) Reply(WM_BACKUP_DIR_MISSING, 0, path, 1);
  EXPECT_TRUE(host.boxes.empty());
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpUntil([&] { return host.boxes.size() == 3; }, 5000));
  EXPECT_EQ(host.boxes[0], L"本地文件夹\"一\"已不存在，不再自动备份。");
  EXPECT_EQ(host.boxes[2], L"本地文件夹\"三\"已不存在，不再自动备份。");
  ClickDialog(kBackgroundButton);
  EXPECT_FALSE(Visible(dlg->GetSafeHwnd()));
  dlg->ShowCentred();
  QTest::qWait(300);
  EXPECT_EQ(host.boxes.size(), 3u);
}

// A partly failed folder opens to its failed files when clicked beside its name; Alt+F4 in
// the list hides the dialog, F4 alone does not.
TEST_F(BackupDlgTest, FailedFilesAndAltF4) {
  Reply(WM_BACKUP_DIR_ADDED, 0, L"/p/相册", 1);
  Reply(WM_BACKUP_DIR_PROGRESS, 0, L"/p/相册", 0, -1, 3);
  dlg->ShowCentred();
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(dlg->List().RowCount(), 1);
  const int y = dlg->List().HeaderHeight() + dlg->List().RowHeight() / 2;
  ClickList(QPoint(300, y));
  EXPECT_EQ(dlg->List().RowCount(), 4);
  Shot("dialog_failed_files");
  ClickList(QPoint(30 + 45 + 5, y + dlg->List().RowHeight()));
  EXPECT_EQ(host.shown, (std::vector<std::wstring>{L"/p/相册/失败 0.jpg"}));

  QWidget* list = dlg->List().Widget();
  QTest::keyClick(list, Qt::Key_F4);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(Visible(dlg->GetSafeHwnd()));
  QTest::keyClick(list, Qt::Key_F4, Qt::AltModifier);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_FALSE(Visible(dlg->GetSafeHwnd()));
}
