/*
 * Builds a manager over a real dispatch queue for tests and steps items through it by hand. Calls
 * the manager makes through `seams_` end in `queue_` or `pool_`, so a test can drive the manager
 * and then look at the queue, the kept tasks, the item table and the database rows. The queue has
 * to exist before the manager starts and outlast its threads.
 */
#include "ControlFixture.h"

#include "Transport/Records/TaskRows.h"

QueuedTaskItem Download(int id, int count) {
  std::vector<TaskElementRecord> elements;
  for (int index = 1; index <= count; ++index) {
    TaskElementRecord e = FileElement(id, index, L"/dl/", L"f" + std::to_wstring(id) + L"-" + std::to_wstring(index), 10);
    e.Upload = 0;
    e.ParentId = L"P";
    // The first element carries the item's root id, so Download(4) can be looked up in a state
    // store as parent "P", id "r4".
    if (index == 1) e.ElementId = L"r" + std::to_wstring(id);
    elements.push_back(e);
  }
  QueuedTaskItem queued = QueuedItem(id, elements);
  queued.Item.Upload = 0;
  queued.Item.RootElementId = L"r" + std::to_wstring(id);
  queued.Item.RootParentId = L"P";
  return queued;
}

ControlTest::ControlTest() {
  // The lambdas capture `this` and read `queue_` only when called, so they can be set here
  // although SetUp creates the queue later.
  seams_.pauseTaskItem = [this](int id, bool all) { return queue_->PauseTaskItem(id, all); };
  seams_.resumeTaskItem = [this](int id, bool all) { return queue_->ResumeTaskItem(id, all); };
  seams_.findAndDelTaskItem = [this](int id) { return queue_->FindAndDelTaskItem(id); };
  seams_.findAndDelPauseTaskItem = [this](int id) { return queue_->FindAndDelPauseTaskItemMap(id); };
  seams_.findAndDelTaskElementOfTaskItem = [this](int id, int index) {
    return queue_->FindAndDelTaskElementOfTaskItem(id, index);
  };
  seams_.findAndDelTaskElementOfPauseTaskItem = [this](int id, int index) {
    return queue_->FindAndDelTaskElementOfPauseTaskItem(id, index);
  };
  seams_.addTaskItem = [this](const QueuedTaskItem& item) { return queue_->AddTaskItem(item); };
  seams_.addPauseTaskItem = [this](const QueuedTaskItem& item) { return queue_->AddPauseTaskItem(item); };
  seams_.queuedItemCount = [this] { return static_cast<int>(queue_->WaitingCount()); };
  seams_.makeTask = [this](const TaskElementRecord&) -> std::unique_ptr<CTransportTask> {
    return std::make_unique<ScriptedTask>(Manager(), service_, journal_, ScriptedTask::Script{});
  };
  seams_.submitTask = [this](std::unique_ptr<CTransportTask>& task) {
    // Moving the task into `pool_` keeps it alive for later checks of its flags.
    pool_.push_back(std::move(task));
    return true;
  };
  seams_.poolWaitingJobs = [] { return 0; };
}

ControlTest::~ControlTest() {
  // Stopping has to happen in this body: `queue_` and `pool_` are destroyed right after it, before
  // the base class.
  if (owned_) owned_->Stop();
}

void ControlTest::SetUp() {
  queue_ = std::make_unique<CTaskDispatch>(Manager());
  ASSERT_TRUE(InitManager());
  if (advanceOnWaits_) clock_.AdvanceOnWaits();
}

void ControlTest::Record(const QueuedTaskItem& queued) {
  Manager().AddTaskItemInfo(queued.Item);
  ASSERT_TRUE(Manager().InsertItemRow(queued.Item));
  // A failed ASSERT leaves only this helper, so AddWaiting and RunItem still go on with the item.
  for (const auto& [index, element] : queued.Queue) ASSERT_TRUE(Manager().InsertElementRow(element));
}

void ControlTest::AddWaiting(const QueuedTaskItem& queued) {
  Record(queued);
  queue_->AddTaskItem(queued);
}

void ControlTest::RunItem(const QueuedTaskItem& queued) {
  Record(queued);
  ASSERT_TRUE(Manager().ExecuteTaskItem(queued));
}

CTransportTask* ControlTest::PoolTask(int taskItemId, int taskIndex) {
  for (auto& task : pool_)
    if (task->Element.TaskItemId == taskItemId && task->Element.TaskIndex == taskIndex) return task.get();
  return nullptr;
}

int ControlTest::RowState(int taskItemId) {
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = taskItemId;
  return static_cast<ITaskItemT&>(user_).GetById(row) ? row.TASK_STATE : -1;
}

std::vector<std::wstring> ControlTest::ElementRowNames(int taskItemId) {
  std::vector<tagTaskElementInfo> rows;
  static_cast<ITaskElementT&>(user_).GetAll(rows);
  std::vector<std::wstring> names;
  for (const tagTaskElementInfo& row : rows)
    if (row.TASK_ITEM_ID == taskItemId) names.push_back(row.ELEMENT_NAME);
  return names;
}

int ControlTest::TableState(int taskItemId) {
  TaskItemRecord item;
  // Reads the manager's own table, where RowState reads the stored row; tests compare both.
  return Manager().GetTaskItemInfo(taskItemId, item) ? item.State : -1;
}

void ControlTest::Show(const TaskElementRecord& element) { ASSERT_TRUE(Manager().PublishNewElement(element)); }
