#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "ScriptedTask.h"
#include "Transfer/CFThreadPool.h"
#include "Transport/FTLPool/CTaskJob.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Untils/Untils.h"
#include "plat/Event.h"
#include "plat/Ini.h"

namespace {

using Script = ScriptedTask::Script;

// Until condition holds; false after 10 s of real time.
template <class Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SetTmgr(const wchar_t* key, const wchar_t* value) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  ASSERT_TRUE(plat::IniSetString(dir + L"/config.ini", L"TMGR", key, value));
}

class PoolTest : public ::testing::Test {
 protected:
  ScriptedTask* NewTask(Script script = {}) {
    auto* task = new ScriptedTask(host, service, journal, std::move(script));
    TaskElementRecord element;
    element.Upload = 0;
    task->Init(element, nullptr);
    return task;
  }

  // A task that holds its worker in PrepareRun until the gate opens.
  ScriptedTask* GatedTask() {
    ScriptedTask* task = NewTask();
    task->onPrepare = [this](ScriptedTask&) { gate.Wait(60000); };
    return task;
  }

  int Submit(CFThreadPool& pool, ScriptedTask* task) {
    auto job = std::make_unique<CTaskJob>(task, host.clock);
    CTaskJob* taskJob = job.get();
    std::unique_ptr<CFJobBase> queued = std::move(job);
    const int result = pool.AddJob(queued);
    if (result != CFThreadPool::kSubmitted) delete taskJob->ReleaseTask();
    return result;
  }

  // Starts one thread held at the gate, fills the 500 waiting slots and submits one more
  // job, whose submission is returned once it waits on the clock.
  std::future<int> SubmitToFullQueue(CFThreadPool& pool) {
    EXPECT_TRUE(pool.Start(1));
    EXPECT_EQ(Submit(pool, GatedTask()), CFThreadPool::kSubmitted);
    EXPECT_TRUE(Eventually([&] { return Counts(pool, 1, 0); }));
    for (int i = 0; i < 500; ++i) EXPECT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitted);
    const std::uint64_t waits = host.clock.WaitsBegun();
    auto late = std::async(std::launch::async, [&pool, this] { return Submit(pool, NewTask()); });
    EXPECT_TRUE(host.clock.AwaitWaits(waits + 1));
    return late;
  }

  static bool Counts(CFThreadPool& pool, int running, int waiting) {
    int r = -1, w = -1;
    pool.GetTaskCount(r, w);
    return r == running && w == waiting;
  }

  FakeTransportHost host;
  FakeTransferService service;
  std::shared_ptr<TaskJournal> journal = std::make_shared<TaskJournal>();
  plat::Event gate{plat::Event::Mode::Manual};
};

}  // namespace

// The maximum thread count: PoolThreadNum, twice the processors for 0 (one processor at
// least), and a negative value as it is (the pool refuses it).
TEST(PoolThreadLimit, FromSettingAndProcessors) {
  struct Case {
    int configured;
    unsigned processors;
    int limit;
  };
  const Case cases[] = {{0, 4, 8}, {0, 1, 2}, {0, 0, 2}, {3, 4, 3}, {-1, 4, -1}, {64, 2, 64}};
  for (const Case& c : cases) EXPECT_EQ(FTLPool::ThreadLimit(c.configured, c.processors), c.limit);
}

// The pool reads PoolThreadNum when it is made; -1 leaves it at one thread.
TEST_F(PoolTest, MaximumComesFromConfig) {
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  struct Case {
    const wchar_t* value;
    int max;
  };
  const Case cases[] = {{nullptr, 2 * processors}, {L"0", 2 * processors}, {L"-1", 1}, {L"3", 3}};
  for (const Case& c : cases) {
    if (c.value) SetTmgr(L"PoolThreadNum", c.value);
    FTLPool pool(host.clock);
    EXPECT_EQ(pool.Pool().MaxThreads(), c.max);
  }
  CFThreadPool pool(host.clock);
  EXPECT_FALSE(pool.Start(-5));
  EXPECT_EQ(pool.MaxThreads(), 1);
}

// Three submissions to a pool of eight start three threads; once the jobs end with none
// waiting the threads leave, and every task is committed and freed.
TEST_F(PoolTest, ThreadsStartOnDemandAndLeaveWhenIdle) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(8));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Submit(pool, GatedTask()), CFThreadPool::kSubmitted);
  EXPECT_EQ(pool.ThreadCount(), 3);
  EXPECT_TRUE(Eventually([&] { return Counts(pool, 3, 0); }));
  gate.Set();
  ASSERT_TRUE(journal->AwaitCommits(3));
  EXPECT_TRUE(Eventually([&] { return pool.ThreadCount() == 0; }));
  EXPECT_TRUE(Eventually([&] { return journal->Destroyed() == 3; }));
  EXPECT_TRUE(Counts(pool, 0, 0));
}

// With the threads busy at the maximum, jobs wait and run in the order they came.
TEST_F(PoolTest, JobsWaitForABusyPool) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(1));
  ASSERT_EQ(Submit(pool, GatedTask()), CFThreadPool::kSubmitted);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitted);
  EXPECT_EQ(pool.ThreadCount(), 1);
  EXPECT_TRUE(Eventually([&] { return Counts(pool, 1, 3); }));
  gate.Set();
  ASSERT_TRUE(journal->AwaitCommits(4));
  const auto commits = journal->Commits();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(commits[i].jobIndex, i + 1);
}

// A thread taking a waiting job sets the job-taken signal; a job only queued does not.
TEST_F(PoolTest, TakingAWaitingJobSignals) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(1));
  ASSERT_EQ(Submit(pool, GatedTask()), CFThreadPool::kSubmitted);
  ASSERT_TRUE(Eventually([&] { return Counts(pool, 1, 0); }));
  EXPECT_EQ(pool.JobTaken().Wait(0), plat::WAIT_OBJECT_0);
  ASSERT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitted);
  EXPECT_EQ(pool.JobTaken().Wait(0), plat::WAIT_TIMEOUT);
  gate.Set();
  EXPECT_EQ(pool.JobTaken().Wait(10000), plat::WAIT_OBJECT_0);
  ASSERT_TRUE(journal->AwaitCommits(2));
}

// A take that leaves kLowBacklog or fewer jobs waiting sets the low-backlog signal; a take
// that leaves more, or a job only queued, does not.
TEST_F(PoolTest, TakeLeavingFewJobsSignalsLowBacklog) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(1));
  constexpr int kJobs = static_cast<int>(CFThreadPool::kLowBacklog) + 3;
  std::vector<std::unique_ptr<plat::Event>> gates;
  for (int i = 0; i < kJobs; ++i) {
    gates.push_back(std::make_unique<plat::Event>(plat::Event::Mode::Manual));
    ScriptedTask* task = NewTask();
    task->onPrepare = [gate = gates.back().get()](ScriptedTask&) { gate->Wait(60000); };
    ASSERT_EQ(Submit(pool, task), CFThreadPool::kSubmitted);
    if (i == 0) {
      ASSERT_TRUE(Eventually([&] { return Counts(pool, 1, 0); }));
    }
  }
  EXPECT_EQ(pool.BacklogLow().Wait(0), plat::WAIT_OBJECT_0);  // the first take left none
  EXPECT_EQ(pool.BacklogLow().Wait(0), plat::WAIT_TIMEOUT);
  for (int taken = 1; taken < kJobs; ++taken) {
    gates[taken - 1]->Set();
    const int left = kJobs - 1 - taken;
    ASSERT_TRUE(Eventually([&] { return Counts(pool, 1, left); }));
    const bool low = left <= static_cast<int>(CFThreadPool::kLowBacklog);
    EXPECT_EQ(pool.BacklogLow().Wait(0), low ? plat::WAIT_OBJECT_0 : plat::WAIT_TIMEOUT) << left;
  }
  gates.back()->Set();
  ASSERT_TRUE(journal->AwaitCommits(kJobs));
}

// A job queued after the last one ended, while the only thread is on its way out, is still
// run: the thread takes the waiting job before it leaves.
TEST_F(PoolTest, LeavingThreadTakesAJobQueuedOnItsWayOut) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(1));
  ScriptedTask* first = NewTask();
  std::atomic<int> late{-1};
  first->onDestroy = [&] { late = Submit(pool, NewTask()); };
  ASSERT_EQ(Submit(pool, first), CFThreadPool::kSubmitted);
  ASSERT_TRUE(journal->AwaitCommits(2));
  EXPECT_EQ(late, CFThreadPool::kSubmitted);
  EXPECT_EQ(journal->Commits()[1].jobIndex, 2);
  EXPECT_TRUE(Eventually([&] { return pool.ThreadCount() == 0; }));
}

// Job numbers start again at 1 after the largest int, the jobs still running in the order
// they came; the task's JobIndex is its job's number.
TEST_F(PoolTest, JobNumbersWrap) {
  CFThreadPool pool(host.clock, INT_MAX - 1);
  ASSERT_TRUE(pool.Start(1));
  ASSERT_EQ(Submit(pool, GatedTask()), CFThreadPool::kSubmitted);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitted);
  gate.Set();
  ASSERT_TRUE(journal->AwaitCommits(3));
  const auto commits = journal->Commits();
  EXPECT_EQ(commits[0].jobIndex, INT_MAX);
  EXPECT_EQ(commits[1].jobIndex, 1);
  EXPECT_EQ(commits[2].jobIndex, 2);
}

// With 500 jobs waiting, a submission gives up after 100 ms of the clock and leaves its task
// with the caller.
TEST_F(PoolTest, FullQueueTimesOutAfter100ms) {
  CFThreadPool pool(host.clock);
  std::future<int> late = SubmitToFullQueue(pool);
  host.clock.Advance(99);
  ASSERT_TRUE(host.clock.AwaitSettled());
  EXPECT_EQ(late.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  host.clock.Advance(1);
  EXPECT_EQ(late.get(), CFThreadPool::kSubmitTimedOut);
  EXPECT_EQ(journal->Destroyed(), 1);
  gate.Set();
  EXPECT_TRUE(journal->AwaitCommits(501));
}

// A slot that comes free within the 100 ms lets the waiting submission in.
TEST_F(PoolTest, FullQueueTakesAFreedSlot) {
  CFThreadPool pool(host.clock);
  std::future<int> late = SubmitToFullQueue(pool);
  host.clock.Advance(50);
  gate.Set();
  EXPECT_EQ(late.get(), CFThreadPool::kSubmitted);
  EXPECT_TRUE(journal->AwaitCommits(502));
}

// Stop while jobs run: waiting jobs are committed as paused without a run, running tasks
// are asked to pause and end with state 2, the threads are joined, and later submissions
// are refused with the task left to the caller.
TEST_F(PoolTest, StopPausesRunningAndWaitingJobs) {
  CFThreadPool pool(host.clock);
  ASSERT_TRUE(pool.Start(2));
  Script endless;
  endless.pollsToFinish = INT_MAX;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Submit(pool, NewTask(endless)), CFThreadPool::kSubmitted);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitted);
  ASSERT_TRUE(Eventually([&] { return Counts(pool, 2, 3) && journal->Ticks(L"QueryProcess").size() >= 2; }));

  EXPECT_TRUE(pool.Stop(10000));
  ASSERT_EQ(journal->Commits().size(), 5u);
  for (const auto& commit : journal->Commits()) EXPECT_EQ(commit.state, TASK_STATE_PAUSED);
  EXPECT_EQ(journal->Ticks(L"InitRunState").size(), 2u);
  EXPECT_EQ(journal->Destroyed(), 5);
  EXPECT_EQ(pool.ThreadCount(), 0);
  EXPECT_TRUE(Counts(pool, 0, 0));

  EXPECT_EQ(Submit(pool, NewTask()), CFThreadPool::kSubmitStopped);
  EXPECT_EQ(journal->Destroyed(), 6);
}

// FTLPool hands the task over on success and gives it back on failure.
TEST_F(PoolTest, AddTaskOwnsTheTaskOnlyOnSuccess) {
  SetTmgr(L"PoolThreadNum", L"2");
  FTLPool pool(host.clock);
  EXPECT_FALSE(pool.AddTask(nullptr));
  ScriptedTask* task = NewTask();
  ASSERT_TRUE(pool.AddTask(task));
  ASSERT_TRUE(journal->AwaitCommits(1));
  EXPECT_EQ(journal->Commits()[0].jobIndex, 1);
  EXPECT_EQ(journal->Commits()[0].state, TASK_STATE_DONE);
  EXPECT_TRUE(Eventually([&] { return journal->Destroyed() == 1; }));

  EXPECT_TRUE(pool.Stop(10000));
  ScriptedTask* refused = NewTask();
  EXPECT_FALSE(pool.AddTask(refused));
  EXPECT_EQ(journal->Destroyed(), 1);
  EXPECT_EQ(refused->JobIndex, 0);
  delete refused;
  int running = -1, waiting = -1;
  pool.GetTaskCount(running, waiting);
  EXPECT_EQ(running + waiting, 0);
}
