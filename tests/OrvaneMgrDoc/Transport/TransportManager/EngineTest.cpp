#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "FakeTransferService.h"
#include "ManagerFixture.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"
#include "Transport/TransportDownloadTask/CTransportDownloadTask.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "Transport/TransportManager/CTransportEngine.h"
#include "Transport/TransportManager/TransportTaskFactory.h"
#include "plat/Text.h"

namespace {

struct FactoryCase {
  int upload;
  int isDirectory;
  int conflict;
  bool download;     // a download task is made
  bool incremental;  // an incremental upload task is made, else an upload task
};

// Downloads and local folders get the download task, edited files the incremental upload
// task, other files and cloud folders the upload task.
TEST(TransportTaskFactoryTest, TaskByElementKind) {
  FakeTransferService service;
  support::ManualClock clock;
  const std::vector<FactoryCase> cases = {
      {0, 0, 0, true, false},     {0, 1, 0, true, false}, {0, 0, CONFLICT_CUT, true, false},
      {1, 0, 0, false, false},    {1, 1, 0, false, false}, {1, 0, CONFLICT_INC_UPLOAD, false, true},
  };
  support::TempHome home;
  CUserDB user;
  ASSERT_TRUE(user.OpenDB(home.File("user.db")));
  TransportManagerSeams seams;
  seams.userStore = [&user] { return &user; };
  CTransportManager manager(seams, clock);
  for (const FactoryCase& c : cases) {
    TaskElementRecord element;
    element.Upload = c.upload;
    element.IsDirectory = c.isDirectory;
    element.Conflict = c.conflict;
    std::unique_ptr<CTransportTask> task = MakeTransportTask(element, manager, service);
    EXPECT_EQ(c.download, dynamic_cast<CTransportDownloadTask*>(task.get()) != nullptr)
        << c.upload << " " << c.isDirectory << " " << c.conflict;
    EXPECT_EQ(c.incremental, dynamic_cast<CTransportIncUploadTask*>(task.get()) != nullptr);
    EXPECT_EQ(!c.download && !c.incremental, dynamic_cast<CTransportUploadTask*>(task.get()) != nullptr);
  }
}

class EngineTest : public ManagerTest {
 protected:
  std::unique_ptr<CTransportEngine> MakeEngine() {
    return std::make_unique<CTransportEngine>(seams_, pool_, service_, clock_);
  }

  FakeTransferService service_;
  FTLPool pool_{clock_};
};

// Items in the engine's queue count as the manager's tasks; the stop ends the dispatch
// thread's wait on the empty queue and the pool.
TEST_F(EngineTest, QueueCountsAndStopEndsThePop) {
  std::unique_ptr<CTransportEngine> engine = MakeEngine();
  QueuedTaskItem queued;
  queued.Item.TaskItemId = 5;
  queued.Item.State = TASK_STATE_PAUSED;
  queued.Queue[1].TaskIndex = 1;
  EXPECT_TRUE(engine->Queue().AddPauseTaskItem(queued));
  EXPECT_EQ(0, engine->Manager().RefreshTaskCount());
  ASSERT_TRUE(engine->Manager().Init());
  EXPECT_TRUE(engine->Queue().ResumeTaskItem(5, false));
  EXPECT_TRUE(engine->Stop(5000));
  std::unique_ptr<CTransportTask> late = std::make_unique<CTransportDownloadTask>(engine->Manager(), service_);
  EXPECT_FALSE(pool_.AddTask(late.get()));
}

// Without a creator of its own the manager makes the items itself.
TEST_F(EngineTest, ManagerIsItsOwnCreator) {
  seams_.creator = nullptr;
  std::promise<QueuedTaskItem> queued;
  seams_.addTaskItem = [&queued](const QueuedTaskItem& item) {
    queued.set_value(item);
    return true;
  };
  support::TempDir disk;
  support::WriteFile(disk.File("a.txt"), "abc");
  ASSERT_TRUE(InitManager());
  ASSERT_TRUE(Manager().AddTask(Event(1, 0, L"C1", {plat::FromUtf8(disk.File("a.txt"))}, {})));
  Manager().SignalTaskEvent();
  std::future<QueuedTaskItem> item = queued.get_future();
  ASSERT_EQ(std::future_status::ready, item.wait_for(std::chrono::seconds(10)));
  EXPECT_EQ(L"a.txt", item.get().Queue.at(1).ElementName);
}

}  // namespace
