#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "ScriptedTask.h"
#include "Transport/FTLPool/CTaskJob.h"
#include "support/ManualClock.h"

namespace {

using Script = ScriptedTask::Script;

// A job run on the test's own thread; its waits move the manual clock on at once.
class TaskJobTest : public ::testing::Test {
 protected:
  void SetUp() override { host.clock.AdvanceOnWaits(); }

  ScriptedTask* NewTask(Script script, int maxTrytimes = 0, int tryTimes = 0) {
    auto* task = new ScriptedTask(host, service, journal, std::move(script));
    TaskElementRecord element;
    element.TaskItemId = 3;
    element.TaskIndex = 1;
    element.Upload = 0;
    element.TryTimes = tryTimes;
    task->Init(element, nullptr);
    task->MaxTrytimes = maxTrytimes;
    return task;
  }

  // Runs the job to its end and frees it; the state of its one commit.
  int RunJob(ScriptedTask* task) {
    {
      CTaskJob job(task, host.clock);
      job.Execute();
    }
    EXPECT_EQ(journal->Destroyed(), 1);
    const auto commits = journal->Commits();
    EXPECT_EQ(commits.size(), 1u);
    return commits.empty() ? -1 : commits.back().state;
  }

  FakeTransportHost host;
  FakeTransferService service;
  std::shared_ptr<TaskJournal> journal = std::make_shared<TaskJournal>();
};

}  // namespace

// The outcome of a run, in its order: success counts only when neither paused nor
// cancelled, pause wins over cancel, and a task stopped before its transfer moves nothing.
TEST_F(TaskJobTest, OutcomeOfARun) {
  struct Case {
    const char* name;
    std::function<void(ScriptedTask&)> onPrepare, onTransferEnd;
    int state;
    bool transfers;
  };
  const auto pause = [](ScriptedTask& t) { t.Pause(); };
  const auto pauseAndCancel = [](ScriptedTask& t) {
    t.Pause();
    t.Cancel();
  };
  const auto cancel = [](ScriptedTask& t) { t.Cancel(); };
  const Case cases[] = {
      {"success", nullptr, nullptr, TASK_STATE_DONE, true},
      {"paused while Run is called", pause, nullptr, TASK_STATE_PAUSED, false},
      {"paused and cancelled first", pauseAndCancel, nullptr, TASK_STATE_PAUSED, false},
      {"cancelled first", cancel, nullptr, TASK_STATE_DELETED, false},
      {"paused and cancelled at the end", nullptr, pauseAndCancel, TASK_STATE_PAUSED, true},
      {"success cancelled at the end", nullptr, cancel, TASK_STATE_DELETED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal = std::make_shared<TaskJournal>();
    ScriptedTask* task = NewTask({});
    task->onPrepare = c.onPrepare;
    task->onTransferEnd = c.onTransferEnd;
    EXPECT_EQ(RunJob(task), c.state);
    EXPECT_EQ(journal->Ticks(L"Transfer").size(), c.transfers ? 1u : 0u);
    EXPECT_EQ(journal->Ticks(L"Run").size(), 1u);
    EXPECT_EQ(journal->Commits()[0].tryTimes, 0);
  }
}

// PrepareRun false ends the element without Run and without a retry: done when the kind
// reported success, else failed for good, TryTimes untouched.
TEST_F(TaskJobTest, PrepareRunFalseEndsWithoutTransfer) {
  for (bool succeeded : {true, false}) {
    SCOPED_TRACE(succeeded);
    journal = std::make_shared<TaskJournal>();
    Script script;
    script.prepareResult = false;
    script.succeedWhenUnprepared = succeeded;
    EXPECT_EQ(RunJob(NewTask(script, 5)), succeeded ? TASK_STATE_DONE : TASK_STATE_FAILED);
    EXPECT_TRUE(journal->Ticks(L"Run").empty());
    EXPECT_EQ(journal->Ticks(L"InitRunState").size(), 1u);
    EXPECT_EQ(journal->Commits()[0].tryTimes, 0);
  }
}

// MaxTrytimes 2: an element that always fails runs three times 1 s apart, saving its
// progress with state 5 before each retry, and ends failed for good with TryTimes 3.
TEST_F(TaskJobTest, FailedRunsAreRetriedUntilMaxTrytimes) {
  Script script;
  script.runSucceeds = {false};
  EXPECT_EQ(RunJob(NewTask(script, 2)), TASK_STATE_FAILED);
  const auto runs = journal->Ticks(L"InitRunState");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1] - runs[0], 1000u);
  EXPECT_EQ(runs[2] - runs[1], 1000u);
  EXPECT_EQ(journal->Ticks(L"SaveProgress 5").size(), 2u);
  EXPECT_EQ(journal->Commits()[0].tryTimes, 3);
}

// TryTimes carried over from earlier starts counts: with MaxTrytimes 0 or a spent limit one
// failed run ends the element; a run that succeeds after a failure ends done.
TEST_F(TaskJobTest, RetriesCountEarlierRuns) {
  struct Case {
    int maxTrytimes, tryTimes;
    std::vector<bool> runs;
    int state, runCount, finalTryTimes;
  };
  const Case cases[] = {
      {0, 0, {false}, TASK_STATE_FAILED, 1, 1},
      {2, 2, {false}, TASK_STATE_FAILED, 1, 3},
      {2, 1, {false}, TASK_STATE_FAILED, 2, 3},
      {3, 0, {false, true}, TASK_STATE_DONE, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxTrytimes << "/" << c.tryTimes);
    journal = std::make_shared<TaskJournal>();
    Script script;
    script.runSucceeds = c.runs;
    EXPECT_EQ(RunJob(NewTask(script, c.maxTrytimes, c.tryTimes)), c.state);
    EXPECT_EQ(static_cast<int>(journal->Ticks(L"InitRunState").size()), c.runCount);
    EXPECT_EQ(journal->Commits()[0].tryTimes, c.finalTryTimes);
  }
}

// Finished is tested before the first poll; then the transfer is polled every 200 ms.
TEST_F(TaskJobTest, PollsEvery200msUntilFinished) {
  Script script;
  script.pollsToFinish = 3;
  EXPECT_EQ(RunJob(NewTask(script)), TASK_STATE_DONE);
  const auto polls = journal->Ticks(L"QueryProcess");
  ASSERT_EQ(polls.size(), 3u);
  EXPECT_EQ(polls[0], journal->Ticks(L"Transfer")[0]);
  EXPECT_EQ(polls[1] - polls[0], 200u);
  EXPECT_EQ(polls[2] - polls[1], 200u);

  journal = std::make_shared<TaskJournal>();
  EXPECT_EQ(RunJob(NewTask({})), TASK_STATE_DONE);
  EXPECT_TRUE(journal->Ticks(L"QueryProcess").empty());
}

// A transfer just begun is first polled after a wait that its end cuts short, and a run
// found finished is not waited on again: with the clock standing still the job waits once,
// polls once at the transfer's end, and commits.
TEST_F(TaskJobTest, TransferEndWakesTheJobBeforeTheNextPoll) {
  support::ManualClock still;
  Script script;
  script.endsOnSignal = true;
  ScriptedTask* task = NewTask(script);
  CTaskJob job(task, still);
  std::thread runner([&job] { job.Execute(); });
  ASSERT_TRUE(still.AwaitWaits(1));
  task->transferEnd.Set();
  const bool committed = journal->AwaitCommits(1);
  if (!committed) job.RequestStop();
  runner.join();
  ASSERT_TRUE(committed);
  EXPECT_EQ(journal->Commits().back().state, TASK_STATE_DONE);
  EXPECT_EQ(journal->Ticks(L"QueryProcess").size(), 1u);
  EXPECT_EQ(still.WaitsBegun(), 1u);
}

// A job that never ran is committed as paused without a run, and frees its task.
TEST_F(TaskJobTest, AbandonCommitsAsPaused) {
  ScriptedTask* task = NewTask({});
  {
    CTaskJob job(task, host.clock);
    job.SetNumber(41);
    job.Abandon();
    EXPECT_TRUE(task->Paused);
  }
  ASSERT_EQ(journal->Commits().size(), 1u);
  EXPECT_EQ(journal->Commits()[0].state, TASK_STATE_PAUSED);
  EXPECT_EQ(journal->Commits()[0].jobIndex, 41);
  EXPECT_TRUE(journal->Ticks(L"InitRunState").empty());
  EXPECT_EQ(journal->Destroyed(), 1);
}

// A job that gives its task back frees nothing.
TEST_F(TaskJobTest, ReleasedTaskOutlivesTheJob) {
  ScriptedTask* task = NewTask({});
  {
    CTaskJob job(task, host.clock);
    EXPECT_EQ(job.ReleaseTask(), task);
  }
  EXPECT_EQ(journal->Destroyed(), 0);
  delete task;
}
