#include "ManagerFixture.h"

#include "Transport/TransportManager/TransferDoneNotice.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

namespace {

using TablesTest = ManagerTest;

// The item table keeps the first record of an id; set and state changes need the id.
TEST_F(TablesTest, ItemTableOperations) {
  CTransportManager& m = Manager();
  EXPECT_TRUE(m.AddTaskItemInfo(ItemRecord(1, 0)));
  EXPECT_TRUE(m.AddTaskItemInfo(ItemRecord(1, 2)));
  TaskItemRecord read;
  ASSERT_TRUE(m.GetTaskItemInfo(1, read));
  EXPECT_EQ(0, read.State);
  EXPECT_TRUE(m.SetTaskItemStateInTable(1, 7));
  EXPECT_TRUE(m.GetTaskItemInfo(1, read));
  EXPECT_EQ(7, read.State);
  EXPECT_FALSE(m.SetTaskItemInfo(2, ItemRecord(2, 1)));
  EXPECT_FALSE(m.IsTaskItemExist(2));
  EXPECT_FALSE(m.SetTaskItemStateInTable(2, 1));
  EXPECT_FALSE(m.GetTaskItemInfo(2, read));
  EXPECT_TRUE(m.DelTaskItemInfo(1));
  EXPECT_FALSE(m.DelTaskItemInfo(1));
  EXPECT_TRUE(m.IsTaskItemTableEmpty());
}

// A done item leaves the table for the finished list, which keeps the latest 100.
TEST_F(TablesTest, FinishedListKeepsTheLatestHundred) {
  CTransportManager& m = Manager();
  for (int id = 1; id <= 101; ++id) {
    m.AddTaskItemInfo(ItemRecord(id, 1));
    EXPECT_TRUE(m.OnTaskItemChanged(ItemRecord(id, TASK_STATE_DONE)));
  }
  const std::vector<TaskItemRecord> finished = m.FinishedItems();
  ASSERT_EQ(100u, finished.size());
  EXPECT_EQ(2, finished.front().TaskItemId);
  EXPECT_EQ(101, finished.back().TaskItemId);
  EXPECT_TRUE(m.IsTaskItemTableEmpty());
}

// Running and failed items are stored in the table; a failed one asks for a retry while it
// has retries left (MaxRetryNum 1 here); other states change nothing.
TEST_F(TablesTest, ChangedItemsByState) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  for (int id : {1, 2, 3, 4}) m.AddTaskItemInfo(ItemRecord(id, 0));
  m.OnTaskItemChanged(ItemRecord(1, TASK_STATE_RUNNING));
  TaskItemRecord failed = ItemRecord(2, TASK_STATE_FAILED_RETRY);
  failed.AutoRetryCount = 1;
  m.OnTaskItemChanged(failed);
  EXPECT_FALSE(m.RetryPending());
  failed.AutoRetryCount = 0;
  m.OnTaskItemChanged(failed);
  EXPECT_TRUE(m.RetryPending());
  m.OnTaskItemChanged(ItemRecord(3, TASK_STATE_PAUSED));
  m.OnTaskItemChanged(ItemRecord(4, TASK_STATE_FAILED));
  TaskItemRecord read;
  const std::pair<int, int> expected[] = {{1, 1}, {2, 5}, {3, 0}, {4, 0}};
  for (auto [id, state] : expected) {
    ASSERT_TRUE(m.GetTaskItemInfo(id, read));
    EXPECT_EQ(state, read.State) << id;
  }
  EXPECT_TRUE(m.FinishedItems().empty());
}

// Only a finished download is announced, and only to a tray tip window that is set.
TEST_F(TablesTest, TransferDoneNoticeForDownloadsOnly) {
  std::vector<std::pair<std::wstring, int>> notices;
  const plat::HWND tray = plat::CreateWindow(
      L"TrayTip", L"", nullptr, [&](plat::HWND h, plat::UINT message, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
        if (message != WM_TMGR_TRANSFER_DONE) return plat::DefWindowProc(h, message, w, l);
        std::unique_ptr<TransferDoneNotice> notice(reinterpret_cast<TransferDoneNotice*>(l));
        notices.emplace_back(notice->name, notice->isFolder);
        return 0;
      });
  ASSERT_NE(nullptr, tray);
  CTransportManager& m = Manager();
  m.OnTaskItemChanged(ItemRecord(1, TASK_STATE_DONE, 0, L"/home/u/before.txt"));
  m.SetTrayTipWindow(tray);
  m.OnTaskItemChanged(ItemRecord(2, TASK_STATE_DONE, 1, L"/home/u/up.txt"));
  TaskItemRecord folder = ItemRecord(3, TASK_STATE_DONE, 0, L"/home/u/photos");
  folder.IsDirectory = 1;
  m.OnTaskItemChanged(folder);
  m.OnTaskItemChanged(ItemRecord(4, TASK_STATE_DONE, 0, L"/home/u/a.tar.gz"));
  plat::MSG msg;
  while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
  plat::DestroyWindow(tray);
  EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"photos", 1}, {L"a.tar.gz", 0}}), notices);
}

// Rows written by the manager read back whole from the user's store.
TEST_F(TablesTest, RowWritersReachTheStore) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  TaskItemRecord item = ItemRecord(5, 0, 1, L"folder");
  EXPECT_TRUE(m.InsertItemRow(item));
  TaskElementRecord element;
  element.TaskItemId = 5;
  element.TaskIndex = 1;
  element.ElementName = L"a.txt";
  element.ElementPath = L"/home/u/";
  EXPECT_TRUE(m.InsertElementRow(element));
  element.State = TASK_STATE_DONE;
  element.CompletedSize = 12;
  EXPECT_TRUE(m.UpdateElementRow(element));
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = 5;
  ASSERT_TRUE(user_.GetFirstElement(row));
  EXPECT_EQ(TASK_STATE_DONE, row.TASK_STATE);
  EXPECT_EQ(12, row.COMPLETED_SIZE);
  tagTaskItemInfo itemRow;
  itemRow.TASK_ITEM_ID = 5;
  ASSERT_TRUE(user_.GetById(itemRow));
  EXPECT_EQ(L"folder", itemRow.TASK_NAME);
}

// A transaction of row writes ends on the store it began on, and its rows are kept: the
// manager holds the user store of its Init for its life (a second Init is refused; another
// account signs in only in a new client process), whatever store the seam would give later.
TEST_F(TablesTest, RowWritesEndOnTheStoreTheyBegan) {
  support::TempDir otherFolder;
  CUserDB other;
  ASSERT_TRUE(other.OpenDB(otherFolder.File("user.db")));
  CUserDB* current = &user_;
  seams_.userStore = [&current] { return current; };
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  ASSERT_TRUE(m.BeginRowWrites());
  EXPECT_TRUE(m.InsertItemRow(ItemRecord(5, 0, 1, L"kept")));
  current = &other;  // the store a sign-in of another account would open
  EXPECT_FALSE(m.Init());
  m.EndRowWrites();

  EXPECT_TRUE(user_.Begin(true)) << "the transaction was left open";
  user_.Commit();
  CUserDB reader;  // a connection of its own sees committed rows only
  ASSERT_TRUE(reader.OpenDB(storeFolder_.File("user.db")));
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = 5;
  ASSERT_TRUE(reader.GetById(row));
  EXPECT_EQ(L"kept", row.TASK_NAME);
  EXPECT_FALSE(other.GetById(row));
}

}  // namespace
