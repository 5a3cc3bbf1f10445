#include <algorithm>
#include <memory>
#include <vector>

#include "ControlFixture.h"
#include "Transport/TransferWindow/CManagerWindowEngine.h"
#include "plat/Event.h"

namespace {

std::vector<int> Ids(const std::vector<TaskItemRecord>& items) {
  std::vector<int> ids;
  for (const TaskItemRecord& item : items) ids.push_back(item.TaskItemId);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A manager the module did not set up is set up by the window's first Init; one already set
// up is taken as it is, although the manager itself refuses a second Init.
TEST_F(ManagerTest, WindowEngineSetsTheManagerUpOnce) {
  CManagerWindowEngine engine(Manager());
  EXPECT_TRUE(engine.Init());
  EXPECT_TRUE(Manager().IsInitialized());
  EXPECT_FALSE(Manager().Init());
  EXPECT_TRUE(engine.Init());
}

using ManagerWindowEngineTest = ControlTest;

// The window learns of every change of the manager's tables: an item added, one that
// ended done (it leaves the table for the finished list), the finished list cleared.
TEST_F(ManagerWindowEngineTest, TablesTellTheirChanges) {
  CManagerWindowEngine engine(Manager());
  ASSERT_TRUE(engine.Init());
  auto changed = std::make_shared<plat::Event>(plat::Event::Mode::Auto);
  ASSERT_TRUE(engine.WatchTables(changed));
  AddWaiting(Download(1));
  EXPECT_TRUE(changed->IsSet());
  changed->Reset();
  TaskItemRecord done = Download(1).Item;
  done.State = TASK_STATE_DONE;
  Manager().OnTaskItemChanged(done);
  EXPECT_TRUE(changed->IsSet());
  changed->Reset();
  engine.ClearFinishedItems();
  EXPECT_TRUE(changed->IsSet());
}

// What the window reads and does reaches the manager's tables and rows.
TEST_F(ManagerWindowEngineTest, ReadsAndActionsReachTheManager) {
  CManagerWindowEngine engine(Manager());
  ASSERT_TRUE(engine.Init());
  AddWaiting(Download(1));
  RunItem(Download(2));

  EXPECT_EQ(engine.RefreshTaskCount(), 2);
  EXPECT_EQ(Ids(engine.CopyUnfinishedItems()), (std::vector<int>{1, 2}));
  EXPECT_TRUE(engine.CopyFinishedItems().empty());
  EXPECT_EQ(engine.GetLeftTime(), 0) << "nothing moves";
  EXPECT_FALSE(engine.GetTotalSpeedText().empty());

  engine.PauseTaskItem(Download(1).Item, false);
  EXPECT_EQ(TableState(1), TASK_STATE_PAUSED);
  EXPECT_EQ(RowState(1), TASK_STATE_PAUSED);
  engine.ResumeTaskItem(Download(1).Item, false);
  EXPECT_EQ(TableState(1), TASK_STATE_WAITING);

  engine.PauseTaskItem({}, true);
  EXPECT_EQ(TableState(1), TASK_STATE_PAUSED);
  EXPECT_EQ(TableState(2), TASK_STATE_PAUSED);
  EXPECT_EQ(engine.RefreshTaskCount(), 0);

  engine.DelTaskItem(Download(2).Item);
  EXPECT_EQ(TableState(2), -1);
  EXPECT_EQ(RowState(2), -1);
  EXPECT_EQ(Ids(engine.CopyUnfinishedItems()), std::vector<int>{1});
}

TEST_F(ManagerWindowEngineTest, ClearFinishedEmptiesTheFinishedList) {
  CManagerWindowEngine engine(Manager());
  QueuedTaskItem done = Download(1);
  done.Item.State = TASK_STATE_DONE;
  for (auto& [index, element] : done.Queue) element.State = TASK_STATE_DONE;
  Record(done);
  Manager().OnTaskItemChanged(done.Item);
  ASSERT_EQ(Ids(engine.CopyFinishedItems()), std::vector<int>{1});

  engine.ClearFinishedItems();
  EXPECT_TRUE(engine.CopyFinishedItems().empty());
  EXPECT_EQ(RowState(1), -1);
}

}  // namespace
