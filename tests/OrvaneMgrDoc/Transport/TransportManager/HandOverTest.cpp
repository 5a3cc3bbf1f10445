#include <functional>
#include <string>
#include <vector>

#include "Cache/Transfer/TransferStateCode.h"
#include "ControlFixture.h"

namespace {

enum class Outcome { Runs, Paused, Deleted };

struct HandOverCase {
  const char* name;
  // The commands that arrive between the item's pop and its run.
  std::function<void(CTransportManager&, const TaskItemRecord&)> commands;
  Outcome outcome;
};

// A command that reaches an item the dispatch thread has taken from the queue but not yet
// entered into the running items is applied before the item's first element: a pause or a
// pause-all leaves it paused with all its elements, a delete leaves nothing, a resume after
// the pause lets it run.
TEST_F(ControlTest, CommandsBetweenPopAndRunStick) {
  // The pause-all first, while no other item runs.
  const std::vector<HandOverCase> cases = {
      {"pause-all", [](CTransportManager& m, const TaskItemRecord&) { EXPECT_TRUE(m.PauseTaskItem({}, true)); },
       Outcome::Paused},
      {"none", [](CTransportManager&, const TaskItemRecord&) {}, Outcome::Runs},
      {"pause", [](CTransportManager& m, const TaskItemRecord& item) { EXPECT_TRUE(m.PauseTaskItem(item, false)); },
       Outcome::Paused},
      {"pause, resume",
       [](CTransportManager& m, const TaskItemRecord& item) {
         EXPECT_TRUE(m.PauseTaskItem(item, false));
         EXPECT_TRUE(m.ResumeTaskItem(item, false));
       },
       Outcome::Runs},
      {"pause, start-all",
       [](CTransportManager& m, const TaskItemRecord& item) {
         EXPECT_TRUE(m.PauseTaskItem(item, false));
         EXPECT_TRUE(m.ResumeTaskItem({}, true));
       },
       Outcome::Runs},
      {"delete", [](CTransportManager& m, const TaskItemRecord& item) { EXPECT_TRUE(m.DelTaskItem(item)); },
       Outcome::Deleted},
  };
  int id = 0;
  for (const HandOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const QueuedTaskItem item = Download(id);
    AddWaiting(item);
    Show(item.Queue.at(1));
    QueuedTaskItem popped;
    ASSERT_TRUE(queue_->TaskItem_wait_and_pop(popped));
    ASSERT_EQ(id, popped.Item.TaskItemId);

    c.commands(Manager(), item.Item);
    EXPECT_TRUE(Manager().ExecuteTaskItem(popped));

    const bool runs = c.outcome == Outcome::Runs;
    EXPECT_EQ(runs, Manager().IsRunningItem(id));
    EXPECT_EQ(runs, PoolTask(id, 1) != nullptr);
    EXPECT_EQ(runs, PoolTask(id, 2) != nullptr);
    if (c.outcome == Outcome::Paused) {
      EXPECT_EQ(TASK_STATE_PAUSED, TableState(id));
      EXPECT_EQ(TASK_STATE_PAUSED, RowState(id));
      EXPECT_EQ(kDownloadPaused, EntryState(ownStore_, 0, L"P", L"r" + std::to_wstring(id)));
      ASSERT_TRUE(Manager().ResumeTaskItem(item.Item, false));
      QueuedTaskItem resumed;
      ASSERT_TRUE(queue_->TaskItem_wait_and_pop(resumed));
      EXPECT_EQ(2u, resumed.Queue.size());
    }
    if (c.outcome == Outcome::Deleted) {
      EXPECT_EQ(-1, TableState(id));
      EXPECT_EQ(-1, RowState(id));
      EXPECT_TRUE(ElementRowNames(id).empty());
    }
    EXPECT_EQ(0u, queue_->WaitingCount());
  }
}

}  // namespace
