#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ItemHarness.h"
#include "TaskTrees.h"

namespace {

constexpr int kFiles = 60;
constexpr int kWorkers = 4;
constexpr int kSteps = 5;
constexpr std::int64_t kStepBytes = 10;

// A folder of kFiles files of kSteps * kStepBytes bytes each.
QueuedTaskItem Folder() {
  std::vector<TaskElementRecord> elements{FolderElement(30, 1, L"/u/", L"top", kFiles)};
  for (int i = 2; i <= kFiles + 1; ++i) {
    elements.push_back(FileElement(30, i, L"/u/top/", L"f" + std::to_wstring(i), kSteps * kStepBytes));
  }
  return QueuedItem(30, elements);
}

// Worker threads run the files as the pool would: folds, then a commit, paused when the
// task was asked to pause.
void Work(ItemHarness& h, std::set<int>& done, std::mutex& doneLock) {
  while (StubTask* task = h.Start()) {
    for (int step = 0; step < kSteps && !task->StopRequested; ++step) h.Progress(*task, kStepBytes, 100);
    const bool paused = task->Paused;
    const bool cancelled = task->Cancelled;
    const int index = task->CopyElement().TaskIndex;
    h.Commit(*task, paused ? TASK_STATE_PAUSED : cancelled ? TASK_STATE_DELETED : TASK_STATE_DONE);
    if (!paused && !cancelled) {
      std::lock_guard<std::mutex> hold(doneLock);
      done.insert(index);
    }
  }
}

struct Workers {
  explicit Workers(ItemHarness& harness) : h(harness) {
    h.Commit(*h.Start(), TASK_STATE_DONE);  // the folder
    for (int i = 0; i < kWorkers; ++i) workers.emplace_back([this] { Work(h, done, doneLock); });
  }
  void Join() {
    for (std::thread& worker : workers) worker.join();
  }
  ItemHarness& h;
  std::vector<std::thread> workers;
  std::set<int> done;
  std::mutex doneLock;
};

// Deletes of queued and running files from another thread while the workers fold and
// commit: the item still ends, once, its total that of the files left.
TEST(TransportItemThreads, DeletesWhileCommitsRun) {
  ItemHarness h(Folder());
  Workers run(h);
  int deleted = 0;
  for (int index = kFiles + 1; index >= 2; index -= 3) deleted += h.item.DeleteElement(index) ? 1 : 0;
  run.Join();

  EXPECT_TRUE(h.item.Finished());
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_DONE);
  EXPECT_EQ(record.TotalSize, static_cast<std::int64_t>(kFiles - deleted) * kSteps * kStepBytes);
  EXPECT_GE(record.CompletedSize, 0);
  EXPECT_LE(record.CompletedSize, record.TotalSize);
  EXPECT_GE(static_cast<int>(run.done.size()), kFiles - deleted);
  int ends = 0;
  for (const TaskItemRecord& changed : h.host.ChangedItems()) ends += changed.State == TASK_STATE_DONE ? 1 : 0;
  EXPECT_EQ(ends, 1);
}

// A pause from another thread while the workers fold and commit: every file is either done
// or back in the queue, and the item is let go once its last task came back.
TEST(TransportItemThreads, PauseWhileCommitsRun) {
  ItemHarness h(Folder());
  Workers run(h);
  h.item.SetTaskItemState(TASK_STATE_PAUSED);
  run.Join();

  EXPECT_TRUE(h.item.Finished());
  const QueuedTaskItem queued = h.item.Queued();
  EXPECT_EQ(queued.Item.State, TASK_STATE_PAUSED);
  for (int index = 2; index <= kFiles + 1; ++index) {
    EXPECT_TRUE(run.done.count(index) != 0 || queued.Queue.count(index) != 0) << index;
  }
  for (const auto& [index, element] : queued.Queue) EXPECT_EQ(element.State, TASK_STATE_WAITING);
}

}  // namespace
