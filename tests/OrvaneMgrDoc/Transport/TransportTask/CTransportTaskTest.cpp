#include <gtest/gtest.h>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/TransportTask/CTransportTask.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace {

class BareTask : public CTransportTask {
 public:
  using CTransportTask::CTransportTask;
  bool Run() override { return true; }
};

void SetTmgr(const wchar_t* key, const wchar_t* value) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  ASSERT_TRUE(plat::IniSetString(dir + L"/config.ini", L"TMGR", key, value));
}

TaskElementRecord Element(int upload, int isDirectory, int conflict) {
  TaskElementRecord e;
  e.TaskItemId = 9;
  e.TaskIndex = 2;
  e.Upload = upload;
  e.IsDirectory = isDirectory;
  e.Conflict = conflict;
  e.ElementPath = L"/home/u/docs/";
  e.ElementName = L"报告.txt";
  e.FailDescription = L"earlier text";
  e.TaskId = L"T-1";
  e.ElementId = L"E-1";
  e.SharePath = L"S/1";
  return e;
}

class TransportTaskTest : public ::testing::Test {
 protected:
  FakeTransportHost host;
  FakeTransferService service;
  BareTask task{host, service};
};

}  // namespace

// A new task: kind not set, no flags, no speed, no retry limit.
TEST_F(TransportTaskTest, StartsEmpty) {
  EXPECT_EQ(task.Kind, TASK_KIND_NOT_SET);
  EXPECT_EQ(task.JobIndex, 0);
  EXPECT_EQ(task.Item, nullptr);
  EXPECT_EQ(task.Request, nullptr);
  EXPECT_FALSE(task.Finished || task.Succeeded || task.Paused || task.Cancelled || task.StopRequested);
  EXPECT_EQ(task.SpeedText, L"0B/S");
  EXPECT_EQ(task.MaxTrytimes, 0);
  EXPECT_TRUE(task.PrepareRun());
  EXPECT_TRUE(task.CanStop());
}

// Init derives the kind from Upload, IsDirectory and Conflict and gives the kind's failure
// text, replacing what the element carried.
TEST_F(TransportTaskTest, InitSetsKindAndFailureText) {
  struct Case {
    int upload, isDirectory, conflict, kind;
    const wchar_t* text;
  };
  const Case cases[] = {
      {1, 0, 0, TASK_KIND_FILE_UPLOAD, L"上传文件失败"},
      {1, 0, 3, TASK_KIND_FILE_UPLOAD, L"上传文件失败"},
      {0, 0, 0, TASK_KIND_FILE_DOWNLOAD, L"下载文件失败"},
      {0, 0, 5, TASK_KIND_FILE_DOWNLOAD, L"下载文件失败"},
      {0, 1, 0, TASK_KIND_LOCAL_FOLDER, L"本地文件夹创建失败"},
      {1, 1, 0, TASK_KIND_CLOUD_FOLDER, L"云端文件夹创建失败"},
      {1, 1, 5, TASK_KIND_CLOUD_FOLDER, L"云端文件夹创建失败"},
      {1, 0, 5, TASK_KIND_INC_UPLOAD, L"增量上传文件失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upload << c.isDirectory << c.conflict);
    BareTask t(host, service);
    static char itemPlace;  // Init only keeps the pointer: held without an owner
    auto* item = reinterpret_cast<CTransportItem*>(&itemPlace);
    t.Init(Element(c.upload, c.isDirectory, c.conflict), std::shared_ptr<CTransportItem>(std::shared_ptr<void>(), item));
    EXPECT_EQ(t.Kind, c.kind);
    EXPECT_EQ(t.Element.FailDescription, c.text);
    EXPECT_EQ(t.Element.ElementName, L"报告.txt");
    EXPECT_EQ(t.Item, item);
  }
}

// MaxTrytimes comes from section TMGR of the program folder's config.ini, read for every
// task; 0 when missing.
TEST_F(TransportTaskTest, InitReadsMaxTrytimesEachTime) {
  task.Init(Element(1, 0, 0), nullptr);
  EXPECT_EQ(task.MaxTrytimes, 0);
  SetTmgr(L"MaxTrytimes", L"2");
  task.Init(Element(1, 0, 0), nullptr);
  EXPECT_EQ(task.MaxTrytimes, 2);
  SetTmgr(L"MaxTrytimes", L"7");
  BareTask other(host, service);
  other.Init(Element(0, 0, 0), nullptr);
  EXPECT_EQ(other.MaxTrytimes, 7);
}

// The start of a run: running since now, speed and progress cleared.
TEST_F(TransportTaskTest, InitRunStateStartsTheRun) {
  task.Init(Element(1, 0, 0), nullptr);
  task.Speed = 99;
  task.SpeedText = L"99.00B/S";
  task.BytesSinceSample = 5;
  task.ProgressDelta = 7;
  host.clock.Advance(5000);
  task.InitRunState();
  const std::int64_t now = host.clock.UnixTime();
  EXPECT_EQ(task.Element.State, TASK_STATE_RUNNING);
  EXPECT_EQ(task.Element.BeginTime, now);
  EXPECT_EQ(task.LastSampleTime, now);
  EXPECT_EQ(task.Speed, 0);
  EXPECT_EQ(task.SpeedText, L"0B/S");
  EXPECT_EQ(task.BytesSinceSample, 0);
  EXPECT_EQ(task.ProgressDelta, 0);
}

// The speed is resampled only once 2 s have passed since the last sample; below one byte
// per second it reads 0.
TEST_F(TransportTaskTest, UpdateSpeedSamplesEveryTwoSeconds) {
  task.InitRunState();
  task.BytesSinceSample = 3072;
  host.clock.Advance(1999);
  task.UpdateSpeed();
  EXPECT_EQ(task.SpeedText, L"0B/S");
  EXPECT_EQ(task.BytesSinceSample, 3072);

  host.clock.Advance(1);
  task.UpdateSpeed();
  EXPECT_DOUBLE_EQ(task.Speed, 1536);
  EXPECT_EQ(task.SpeedText, L"1.50KB/S");
  EXPECT_EQ(task.BytesSinceSample, 0);
  EXPECT_EQ(task.LastSampleTime, host.clock.UnixTime());

  task.BytesSinceSample = 1;
  host.clock.Advance(2000);
  task.UpdateSpeed();
  EXPECT_EQ(task.Speed, 0);
  EXPECT_EQ(task.SpeedText, L"0B/S");

  task.BytesSinceSample = 5 * 1048576;
  host.clock.Advance(5000);
  task.UpdateSpeed();
  EXPECT_EQ(task.SpeedText, L"1.00MB/S");
}

// A clock set back behind the last sample starts a new window instead of freezing the
// shown speed until the clock catches up.
TEST_F(TransportTaskTest, UpdateSpeedRestartsAfterTheClockWentBack) {
  task.InitRunState();
  task.Speed = 4096;
  task.SpeedText = L"4.00KB/S";
  task.LastSampleTime = host.clock.UnixTime() + 3600;
  task.BytesSinceSample = 100;
  task.UpdateSpeed();
  EXPECT_EQ(task.LastSampleTime, host.clock.UnixTime());
  EXPECT_EQ(task.SpeedText, L"0B/S");
  EXPECT_EQ(task.BytesSinceSample, 0);
}

// Pause and Cancel set their flag with StopRequested, and neither clears the other.
TEST_F(TransportTaskTest, PauseAndCancelRequestAStop) {
  EXPECT_TRUE(task.Pause());
  EXPECT_TRUE(task.Paused && task.StopRequested);
  EXPECT_FALSE(task.Cancelled);
  EXPECT_TRUE(task.Cancel());
  EXPECT_TRUE(task.Paused && task.Cancelled && task.StopRequested);
  EXPECT_FALSE(task.Finished);
}

TEST_F(TransportTaskTest, FullPathJoinsPathAndName) {
  task.Init(Element(1, 0, 0), nullptr);
  EXPECT_EQ(task.GetFullPath(), L"/home/u/docs/报告.txt");
}

// The server-side upload task is dropped for the current account with the element's task
// id and name, an empty path and a completion that is not awaited; nothing without an id.
TEST_F(TransportTaskTest, DeleteUploadTaskNeedsATaskId) {
  task.Init(Element(1, 0, 0), nullptr);
  EXPECT_TRUE(task.DeleteUploadTask());
  ASSERT_EQ(service.deletes.size(), 1u);
  EXPECT_EQ(service.deletes[0], L"13800000000|T-1|报告.txt|");
  ASSERT_NE(service.deleteCallbacks[0], nullptr);
  int result = 5;
  service.deleteCallbacks[0](result);

  task.Element.TaskId.clear();
  EXPECT_FALSE(task.DeleteUploadTask());
  EXPECT_EQ(service.deletes.size(), 1u);
}

// The upload task is asked about on the calling thread with one entry {TaskId, ElementId,
// SharePath}; the service's result and answer come back as they are.
TEST_F(TransportTaskTest, QueryTaskInfoAsksForTheElementsTask) {
  task.Init(Element(1, 0, 0), nullptr);
  tagUploadTaskInfo answer;
  answer.taskID = L"T-1";
  answer.fileUploadInfos.push_back({L"报告.txt", L"4096", L"E-1", L""});
  service.queryAnswer = {answer};
  service.queryResult = 9000;
  std::vector<tagUploadTaskInfo> result;
  EXPECT_EQ(task.QueryTaskInfo(result), 9000);
  ASSERT_EQ(service.queries.size(), 1u);
  const tagSyncUploadTaskInfoPara& para = service.queries[0];
  EXPECT_EQ(para.account, L"13800000000");
  ASSERT_EQ(para.taskList.size(), 1u);
  EXPECT_EQ(para.taskList[0].taskID, L"T-1");
  EXPECT_EQ(para.taskList[0].contentID, L"E-1");
  EXPECT_EQ(para.taskList[0].path, L"S/1");
  EXPECT_EQ(service.queryCallbacks[0], nullptr);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].fileUploadInfos[0].pgs, L"4096");
}

// Another thread's copy of the element sees whole states written through SetElementState.
TEST_F(TransportTaskTest, CopyElementTakesTheElementLock) {
  task.Init(Element(0, 0, 0), nullptr);
  task.SetElementState(TASK_STATE_PAUSED);
  const TaskElementRecord copy = task.CopyElement();
  EXPECT_EQ(copy.State, TASK_STATE_PAUSED);
  EXPECT_EQ(copy.Key(), L"/home/u/docs/报告.txt");
}
