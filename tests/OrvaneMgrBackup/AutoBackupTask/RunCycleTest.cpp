#include <gtest/gtest.h>

#include "FTLPool/RunBackupTask.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "ScriptedTask.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "support/ManualClock.h"

namespace {

using End = ScriptedTask::End;

void SetMaxTrytimes(int value) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  ASSERT_TRUE(plat::IniSetString(dir + L"/config.ini", L"TMGR", L"MaxTrytimes", std::to_wstring(value)));
}

class RunCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.AdvanceOnWaits();  // the cycle runs on this thread
    setup.account = L"13800000000";
    setup.transfer = &service;
    setup.catalog = &service;
  }
  void TearDown() override { SetMaxTrytimes(0); }

  tagBackupTask Record() const {
    tagBackupTask task;
    task.BACKUP_DIR = L"/home/u/Photos";
    task.LOCAL_PATH = L"/home/u/Photos/";
    task.FILE_NAME = L"a.jpg";
    task.TASK_TYPE = BACKUP_TASK_UPLOAD;
    return task;
  }

  support::ManualClock clock;
  FakeBackupService service;
  FakeProcessor processor;
  BackupAppSetup setup;
  COrvaneMgrBackupApp app{setup, clock};
  plat::Event stop{plat::Event::Mode::Manual};
};

// The outcome of a task's runs: a failed try is retried while the try count allows it
// (MaxTrytimes), each retry saved first; success beats a pause that came after the data.
TEST_F(RunCycleTest, OutcomesAndRetries) {
  const struct {
    int maxTries;
    std::vector<End> script;
    int state;
    int runs;
  } cases[] = {
      {0, {End::kSuccess}, BACKUP_TASK_DONE, 1},
      {0, {End::kFailure}, BACKUP_TASK_FAILED, 1},
      {2, {End::kFailure, End::kFailure, End::kSuccess}, BACKUP_TASK_DONE, 3},
      {2, {End::kFailure}, BACKUP_TASK_FAILED, 3},
      {3, {End::kFailForGood}, BACKUP_TASK_FAILED, 1},
      {0, {End::kOnThirdPoll}, BACKUP_TASK_DONE, 1},
      {0, {End::kPauseAfterData}, BACKUP_TASK_DONE, 1},
      {2, {End::kFailure, End::kPaused}, BACKUP_TASK_PAUSED, 2},
      {0, {End::kCancelled}, BACKUP_TASK_CANCELLED, 1},
  };
  for (const auto& c : cases) {
    SetMaxTrytimes(c.maxTries);
    ScriptedTask task(app, &processor, Record(), c.script);
    const int state = RunBackupTask(task, clock, kPoolPace, stop);
    const std::string at = std::to_string(&c - cases);
    EXPECT_EQ(state, c.state) << at;
    EXPECT_EQ(task.CopyTask().TASK_STATE, c.state) << at;
    EXPECT_EQ(task.runs, c.runs) << at;
    EXPECT_EQ(task.saves, c.runs - 1) << at;  // before each retry
    EXPECT_EQ(task.commits, 1) << at;
  }
}

// A task that PrepareRun turns away never runs: done when it says so, else failed.
TEST_F(RunCycleTest, TurnedAwayBeforeTheRun) {
  for (const bool success : {true, false}) {
    ScriptedTask task(app, &processor, Record(), {End::kSuccess});
    task.prepare = false;
    task.m_bSuccess = success;
    EXPECT_EQ(RunBackupTask(task, clock, kPoolPace, stop), success ? BACKUP_TASK_DONE : BACKUP_TASK_FAILED);
    EXPECT_EQ(task.runs, 0);
    EXPECT_EQ(task.commits, 1);
  }
}

// A task paused before its run ends paused without starting.
TEST_F(RunCycleTest, PausedBeforeItsRun) {
  ScriptedTask task(app, &processor, Record(), {End::kNever});
  task.Pause();
  stop.Set();
  EXPECT_EQ(RunBackupTask(task, clock, kPoolPace, stop), BACKUP_TASK_PAUSED);
  EXPECT_EQ(task.runs, 0);
}

// The task forgets itself with its folder item when it goes.
TEST_F(RunCycleTest, DestroyedTaskIsForgotten) {
  { ScriptedTask task(app, &processor, Record(), {}); }
  ASSERT_EQ(processor.forgotten.size(), 1u);
  EXPECT_EQ(processor.forgotten[0], L"/home/u/Photos/a.jpg");
}

TEST(SpeedTextTest, Units) {
  const std::pair<double, const wchar_t*> cases[] = {
      {0, L"0B/S"},
      {0.5, L"0B/S"},
      {1, L"1.00B/S"},
      {1023, L"1023.00B/S"},
      {1536, L"1.50KB/S"},
      {1048576, L"1.00MB/S"},
      {3.5 * 1073741824.0, L"3.50GB/S"},
  };
  for (const auto& [speed, text] : cases) EXPECT_EQ(SpeedText(speed), text) << speed;
}

}  // namespace
