#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "RunningItem.h"
#include "Database/ITaskElementT.h"
#include "Tool/FileMd5.h"
#include "Transport/FTLPool/CTaskJob.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/TransportDownloadTask/CTransportDownloadTask.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/PermissionsApply.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const std::string kCloud = "the cloud file's bytes, all of them";

class DownloadTaskTest : public ::testing::Test {
 protected:
  std::string Local(const std::string& name) const { return dir_.File("dl/" + name); }

  std::wstring Md5Of(const std::string& bytes) {
    const std::string scratch = dir_.File("scratch");
    support::WriteFile(scratch, bytes);
    std::wstring md5;
    EXPECT_EQ(GetFileMd5Hex(plat::FromUtf8(scratch), md5, nullptr), 0);
    return md5;
  }

  TaskElementRecord FileElement(const std::wstring& name, const std::string& content) {
    TaskElementRecord e;
    e.TaskItemId = 7;
    e.TaskIndex = 2;
    e.Upload = 0;
    e.ElementId = L"1A2B3C";
    e.ElementName = name;
    e.ElementPath = plat::FromUtf8(dir_.File("dl/"));
    e.TotalSize = static_cast<std::int64_t>(content.size());
    e.Md5 = Md5Of(content);
    e.SharePath = L"00019700101000000001";
    return e;
  }

  std::unique_ptr<CTransportDownloadTask> Task(const TaskElementRecord& e) {
    auto task = std::make_unique<CTransportDownloadTask>(host_, service_);
    task->Init(e, nullptr);
    return task;
  }

  // The task of e in a running item of its own, registered as the dispatch thread does.
  std::unique_ptr<CTransportDownloadTask> TaskInItem(const TaskElementRecord& e) {
    QueuedTaskItem queued;
    queued.Item.TaskItemId = e.TaskItemId;
    queued.Item.TotalSize = e.TotalSize;
    queued.Queue[e.TaskIndex] = e;
    auto task = std::make_unique<CTransportDownloadTask>(host_, service_);
    RunInOwnItem(item_, host_, queued, *task);
    return task;
  }

  bool Released() {
    const std::vector<std::wstring> calls = host_.Calls();
    return std::find(calls.begin(), calls.end(), L"Release 7") != calls.end();
  }

  // The service writes the rest of content from the Range start into the task's file and
  // ends it with flags, unless they are 0.
  void ServeContent(const std::string& content, plat::DWORD flags = STATUS_DOWNLOAD | STATUS_SUCC) {
    service_.downloadAnswer = [content, flags](const DOWNLOADPARA&, tagTaskInfo& task) {
      tagTaskProgress* progress = task.LockProgress();
      const std::uint64_t start = progress->nDoneSize;
      task.UnlockProgress();
      std::ofstream(plat::ToUtf8(task.m_strLocalPath), std::ios::binary | std::ios::app) << content.substr(start);
      progress = task.LockProgress();
      progress->nDoneSize = content.size();
      task.UnlockProgress();
      if (flags != 0) task.Finish(flags);
    };
  }

  void SetUp() override { fs::create_directories(Local("")); }

  support::TempDir dir_;
  FakeTransportHost host_;
  FakeTransferService service_;
  std::shared_ptr<CTransportItem> item_;
};

TEST_F(DownloadTaskTest, EmptyFileIsCreatedWithoutTheServiceBesideATakenName) {
  support::WriteFile(Local("a.txt"), "other");
  auto task = Task(FileElement(L"a.txt", ""));
  ASSERT_TRUE(task->Run());
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(task->Element.TopSpeed, 1);
  EXPECT_EQ(task->Element.DisplayName, L"a (1).txt");
  EXPECT_EQ(support::ReadFile(Local("a (1).txt")), "");
  EXPECT_EQ(support::ReadFile(Local("a.txt")), "other");
  EXPECT_TRUE(service_.downloads.empty());
}

TEST_F(DownloadTaskTest, IdenticalLocalFileFinishesAtOnce) {
  support::WriteFile(Local("a.txt"), "x" + kCloud.substr(1));  // same size, other bytes
  support::WriteFile(Local("a (1).txt"), kCloud);
  auto task = Task(FileElement(L"a.txt", kCloud));
  ASSERT_TRUE(task->Run());
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(task->Element.TopSpeed, 1);
  EXPECT_EQ(task->ProgressDelta, static_cast<std::int64_t>(kCloud.size()));
  EXPECT_EQ(task->Element.DisplayName, L"a (1).txt");
  EXPECT_TRUE(service_.downloads.empty());
}

TEST_F(DownloadTaskTest, TransferGoesThroughAHiddenTempFileToTheFinalName) {
  ServeContent(kCloud);
  TaskElementRecord e = FileElement(L"report.txt", kCloud);
  e.Conflict = CONFLICT_SHARE;
  e.TaskUrl = L"/share/entry";
  auto task = Task(e);
  ASSERT_TRUE(task->Run());
  ASSERT_EQ(service_.downloads.size(), 1u);
  EXPECT_EQ(service_.downloads[0].contentID, L"1A2B3C");
  EXPECT_EQ(service_.downloads[0].path, L"/share/entry");
  EXPECT_EQ(service_.downloads[0].fileVersion, L"-1");
  EXPECT_TRUE(service_.downloads[0].bIgnoreEvent);
  EXPECT_EQ(task->TempPath(), plat::FromUtf8(Local(".1A2B3C.~$vrx_tmp")));
  EXPECT_FALSE(task->Finished);
  task->QueryProcess();
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(support::ReadFile(Local("report.txt")), kCloud);
  EXPECT_FALSE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
  EXPECT_EQ(task->Element.CompletedSize, static_cast<std::int64_t>(kCloud.size()));
  EXPECT_EQ(task->Element.TopSpeed, 0);
}

TEST_F(DownloadTaskTest, ResumeAsksForTheRestAndCountsOnlyNewBytes) {
  support::WriteFile(Local(".1A2B3C.~$vrx_tmp"), kCloud.substr(0, 10));
  ServeContent(kCloud);
  auto task = Task(FileElement(L"report.txt", kCloud));
  task->InitRunState();
  ASSERT_TRUE(task->Run());
  ASSERT_NE(task->Request, nullptr);
  EXPECT_EQ(task->Request->m_strHeader,
            L"Range:bytes=10-" + std::to_wstring(kCloud.size() - 1) + L"\r\n");
  EXPECT_EQ(task->LastPosition(), 10);
  task->QueryProcess();
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(task->BytesSinceSample, static_cast<std::int64_t>(kCloud.size() - 10));
  EXPECT_EQ(task->Element.CompletedSize, static_cast<std::int64_t>(kCloud.size()));
  EXPECT_EQ(support::ReadFile(Local("report.txt")), kCloud);
}

// A temporary file of the right size but other bytes never reaches the final name, and is
// removed so that the next run starts over.
TEST_F(DownloadTaskTest, WrongContentNeverGetsTheFinalName) {
  const std::string wrong = "X" + kCloud.substr(1);
  struct Case {
    const char* name;
    bool completeBeforeRun;
  };
  for (const Case c : {Case{"complete temp at start", true}, Case{"transfer served other bytes", false}}) {
    SCOPED_TRACE(c.name);
    if (c.completeBeforeRun) support::WriteFile(Local(".1A2B3C.~$vrx_tmp"), wrong);
    ServeContent(wrong);
    auto task = Task(FileElement(L"report.txt", kCloud));
    task->Run();
    if (!task->Finished) task->QueryProcess();
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_FALSE(fs::exists(Local("report.txt")));
    EXPECT_FALSE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
  }
}

// A page may give the digest in lower case: a hex digest has no case, so the transfer's,
// a complete temporary file's and an identical local file's bytes all match it.
TEST_F(DownloadTaskTest, LowerCaseDigestMatchesTheSameBytes) {
  struct Case {
    const char* name;
    const char* localFile;  // already there before the run, with the cloud's bytes
  };
  for (const Case c : {Case{"transfer", nullptr}, Case{"complete temp", ".1A2B3C.~$vrx_tmp"},
                       Case{"identical local file", "report.txt"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Local(""));
    fs::create_directories(Local(""));
    if (c.localFile != nullptr) support::WriteFile(Local(c.localFile), kCloud);
    ServeContent(kCloud);
    TaskElementRecord e = FileElement(L"report.txt", kCloud);
    for (wchar_t& ch : e.Md5) ch = static_cast<wchar_t>(std::towlower(ch));
    auto task = Task(e);
    task->Run();
    if (!task->Finished) task->QueryProcess();
    EXPECT_TRUE(task->Succeeded);
    EXPECT_EQ(support::ReadFile(Local("report.txt")), kCloud);
    EXPECT_FALSE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
  }
}

// The finished file's digest is taken poll by poll while the transfer writes it; bytes
// digested before the transfer went back to the file's start (the reply was the whole file)
// do not count, and a followed digest that differs is checked on the whole file.
TEST_F(DownloadTaskTest, DigestFollowsTheTransferAcrossPolls) {
  const std::string wrongHead = "XXXXXXXXXX" + kCloud.substr(10);
  struct Step {
    std::string file;  // the temporary file's bytes, all reported written
    std::uint64_t rewinds;
  };
  struct Case {
    const char* name;
    std::string existing;  // the temporary file before the run
    std::vector<Step> steps;
    bool succeeds;
  };
  const Case cases[] = {
      {"written over several polls", "", {{kCloud.substr(0, 10), 0}, {kCloud.substr(0, 20), 0}, {kCloud, 0}}, true},
      {"resumed on a good start, then rewritten whole with other bytes", kCloud.substr(0, 10),
       {{kCloud.substr(0, 10), 0}, {wrongHead, 1}}, false},
      {"resumed on a bad start, then rewritten whole", wrongHead.substr(0, 10),
       {{wrongHead.substr(0, 10), 0}, {kCloud, 1}}, true},
      {"digested bytes changed without a rewind", wrongHead.substr(0, 10),
       {{wrongHead.substr(0, 10), 0}, {kCloud, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Local("report.txt"));
    if (!c.existing.empty()) support::WriteFile(Local(".1A2B3C.~$vrx_tmp"), c.existing);
    auto task = Task(FileElement(L"report.txt", kCloud));
    ASSERT_TRUE(task->Run());  // the service holds the record; the steps below write for it
    ASSERT_NE(task->Request, nullptr);
    for (const Step& step : c.steps) {
      support::WriteFile(plat::ToUtf8(task->Request->m_strLocalPath), step.file);
      tagTaskProgress* progress = task->Request->LockProgress();
      progress->nDoneSize = step.file.size();
      progress->nRewinds = step.rewinds;
      task->Request->UnlockProgress();
      if (&step == &c.steps.back()) task->Request->Finish(STATUS_DOWNLOAD | STATUS_SUCC);
      task->QueryProcess();
    }
    EXPECT_TRUE(task->Finished);
    EXPECT_EQ(bool(task->Succeeded), c.succeeds);
    EXPECT_EQ(fs::exists(Local("report.txt")), c.succeeds);
    if (c.succeeds) {
      EXPECT_EQ(support::ReadFile(Local("report.txt")), kCloud);
    }
    EXPECT_FALSE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
  }
}

// Also beside a name of the file systems' full 255 bytes, whose numbered name gives up the
// end of its stem.
TEST_F(DownloadTaskTest, FinalNameWithOtherContentLeadsToANumberedName) {
  const std::string longStem(83, 'a');
  const std::string hanzi = "报告草稿";  // 12 bytes
  struct Case {
    std::string name;
    std::string numbered;
  };
  const Case cases[] = {{"report.txt", "report (1).txt"},
                        {longStem + std::string(14, 'b') + hanzi + std::string(142, 'c') + ".txt",
                         longStem + std::string(14, 'b') + hanzi + std::string(138, 'c') + " (1).txt"},
                        {std::string(207, 'd') + hanzi + hanzi + hanzi + hanzi,
                         std::string(207, 'd') + hanzi + hanzi + hanzi + "报告" + " (1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.name.size(), 255u);
    support::WriteFile(Local(c.name), "mine");
    ServeContent(kCloud);
    auto task = Task(FileElement(plat::FromUtf8(c.name), kCloud));
    ASSERT_TRUE(task->Run());
    task->QueryProcess();
    EXPECT_TRUE(task->Succeeded);
    EXPECT_EQ(task->Element.DisplayName, plat::FromUtf8(c.numbered));
    EXPECT_EQ(support::ReadFile(Local(c.name)), "mine");
    EXPECT_EQ(support::ReadFile(Local(c.numbered)), kCloud);
  }
}

TEST_F(DownloadTaskTest, ServerNamesStayInsideTheTargetFolder) {
  ServeContent(kCloud);
  TaskElementRecord e = FileElement(L"../../escape.txt", kCloud);
  e.ElementId = L"../../id";
  auto task = Task(e);
  ASSERT_TRUE(task->Run());
  task->QueryProcess();
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(support::ReadFile(Local(".._.._escape.txt")), kCloud);
  EXPECT_FALSE(fs::exists(dir_.File("escape.txt")));

  // A name no local file or folder can have fails for good, saying so.
  struct Refused {
    const wchar_t* name;
    int folder;
    const wchar_t* told;
  };
  for (const Refused& c : {Refused{L"..", 0, L"本地不可用“..”"}, Refused{L".", 0, L"本地不可用“.”"},
                           Refused{L"", 0, L"本地不可用空名称"}, Refused{L"..", 1, L"本地不可用“..”"}}) {
    TaskElementRecord bad = FileElement(c.name, kCloud);
    bad.IsDirectory = c.folder;
    auto refusedTask = Task(bad);
    refusedTask->Run();
    EXPECT_TRUE(refusedTask->Finished);
    EXPECT_FALSE(refusedTask->Succeeded);
    EXPECT_EQ(refusedTask->Element.FailDescription, c.told);
    EXPECT_EQ(TakeRunOutcome(*refusedTask), TASK_STATE_FAILED);
  }
  EXPECT_EQ(service_.downloads.size(), 1u);
}

// A failed run says why where the service tells (a sign-in no longer taken fails the run
// for good: another run with it is refused too) and leaves no empty temporary file; bytes
// that arrived stay for the next run.
TEST_F(DownloadTaskTest, ServiceFailuresEndTheRunWithoutSuccess) {
  struct Case {
    plat::DWORD flags;
    const wchar_t* failText;
    std::string arrived;
    int outcome;
  };
  const std::string temp = Local(".1A2B3C.~$vrx_tmp");
  for (const Case& c : {Case{STATUS_DISK_FULL, L"本地磁盘空间不足", "", TASK_STATE_FAILED_RETRY},
                        Case{STATUS_ERROR, L"下载文件失败", "", TASK_STATE_FAILED_RETRY},
                        Case{STATUS_FAILED, L"下载文件失败", "", TASK_STATE_FAILED_RETRY},
                        Case{STATUS_FAILED | STATUS_SIGNIN_REFUSED, L"登录已失效", "", TASK_STATE_FAILED},
                        Case{STATUS_FAILED, L"下载文件失败", kCloud.substr(0, 9), TASK_STATE_FAILED_RETRY}}) {
    SCOPED_TRACE(plat::ToUtf8(c.failText) + " " + c.arrived);
    fs::remove(temp);
    service_.downloadAnswer = [&c](const DOWNLOADPARA&, tagTaskInfo& task) {
      std::ofstream(plat::ToUtf8(task.m_strLocalPath), std::ios::binary) << c.arrived;
      task.Finish(c.flags);
    };
    auto task = Task(FileElement(L"report.txt", kCloud));
    task->MaxTrytimes = 3;
    ASSERT_TRUE(task->Run());
    task->QueryProcess();
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_EQ(task->Element.FailDescription, c.failText);
    EXPECT_EQ(TakeRunOutcome(*task), c.outcome);
    EXPECT_FALSE(fs::exists(Local("report.txt")));
    EXPECT_EQ(fs::exists(temp), !c.arrived.empty());
  }
  fs::remove(temp);
  service_.downloadAnswer = nullptr;
  for (const int result : {-1, 9101}) {
    service_.downloadResult = result;
    auto refused = Task(FileElement(L"report.txt", kCloud));
    refused->Run();
    EXPECT_TRUE(refused->Finished);
    EXPECT_FALSE(refused->Succeeded);
    EXPECT_EQ(refused->Element.FailDescription, result == 9101 ? L"登录已失效" : L"下载文件失败");
    EXPECT_FALSE(fs::exists(temp)) << result;
  }
}

// A download folder the user may not write in fails a file and a folder for good, saying
// so, before any request; the service is not asked for the file.
TEST_F(DownloadTaskTest, ReadOnlyFolderSaysSo) {
  support::PermissionsApply permissions;
  if (!permissions.Holds()) GTEST_SKIP() << "this thread passes over permissions";
  fs::permissions(Local(""), fs::perms::owner_read | fs::perms::owner_exec);
  ServeContent(kCloud);
  TaskElementRecord folder = FileElement(L"sub", "");
  folder.IsDirectory = 1;
  for (const TaskElementRecord& e : {FileElement(L"report.txt", kCloud), folder}) {
    SCOPED_TRACE(e.IsDirectory);
    auto task = Task(e);
    task->MaxTrytimes = 3;
    task->Run();
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_EQ(task->Element.FailDescription, L"无权写入下载目录");
    EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_FAILED) << "another run cannot mend it";
  }
  EXPECT_TRUE(service_.downloads.empty());
  fs::permissions(Local(""), fs::perms::owner_all);
}

TEST_F(DownloadTaskTest, DeleteRemovesTheTempFileAndPauseKeepsIt) {
  for (const bool deleted : {false, true}) {
    support::WriteFile(Local(".1A2B3C.~$vrx_tmp"), kCloud.substr(0, 5));
    auto task = Task(FileElement(L"report.txt", kCloud));
    ASSERT_TRUE(task->Run());  // the service holds it; nothing answers
    if (deleted) {
      task->Cancel();
    } else {
      task->Pause();
    }
    task->QueryProcess();
    EXPECT_TRUE(task->Finished);
    EXPECT_EQ(bool(task->Cancelled), deleted);
    task->Request->Finish(STATUS_STOP);
    task->SetElementState(deleted ? TASK_STATE_DELETED : TASK_STATE_PAUSED);
    task.reset();
    EXPECT_EQ(fs::exists(Local(".1A2B3C.~$vrx_tmp")), !deleted);
  }
}

TEST_F(DownloadTaskTest, FolderElementCreatesTheFolderAndItsParents) {
  TaskElementRecord e = FileElement(L"sub", "");
  e.IsDirectory = 1;
  e.ElementPath = plat::FromUtf8(Local("deep/er/"));
  auto task = Task(e);
  EXPECT_EQ(task->Kind, TASK_KIND_LOCAL_FOLDER);
  ASSERT_TRUE(task->Run());
  EXPECT_TRUE(task->Succeeded);
  EXPECT_TRUE(fs::is_directory(Local("deep/er/sub")));
  auto again = Task(e);
  again->Run();
  EXPECT_TRUE(again->Succeeded);
}

TEST_F(DownloadTaskTest, SameContentDoneInTheItemIsCopied) {
  support::WriteFile(Local("first.txt"), kCloud);
  TaskElementRecord done = FileElement(L"first.txt", kCloud);
  done.TaskIndex = 1;
  done.State = TASK_STATE_DONE;
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = done.TaskItemId;
  row.ELEMENT_NAME = done.ElementName;
  row.ELEMENT_PATH = done.ElementPath;
  row.TOTAL_SIZE = done.TotalSize;
  row.MD5 = done.Md5;
  row.TASK_STATE = TASK_STATE_DONE;
  row.TASKINDEX = 1;
  ASSERT_TRUE(host_.TaskElementTable().Insert(row));

  TaskElementRecord second = FileElement(L"second.txt", kCloud);
  second.ElementId = L"OTHER";
  auto task = Task(second);
  ASSERT_TRUE(task->Run());
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(task->Element.TopSpeed, 1);
  EXPECT_EQ(task->Element.DisplayName, L"second.txt");
  EXPECT_EQ(support::ReadFile(Local("second.txt")), kCloud);
  EXPECT_TRUE(service_.downloads.empty());
}

// The item's root resumes from its temporary file: the item starts from those bytes, the
// transfer adds the rest, and the commit ends the item done with all of them.
TEST_F(DownloadTaskTest, ItemEndsDoneWithItsSizes) {
  support::WriteFile(Local(".1A2B3C.~$vrx_tmp"), kCloud.substr(0, 10));
  ServeContent(kCloud, 0);  // the bytes arrive; the end comes later
  TaskElementRecord e = FileElement(L"report.txt", kCloud);
  e.TaskIndex = 1;
  const auto total = static_cast<std::int64_t>(kCloud.size());
  auto task = TaskInItem(e);
  task->InitRunState();
  ASSERT_TRUE(task->Run());
  EXPECT_EQ(item_->Record().CompletedSize, 10);
  task->QueryProcess();
  EXPECT_FALSE(task->Finished);
  EXPECT_EQ(item_->Record().CompletedSize, total);
  task->Request->Finish(STATUS_DOWNLOAD | STATUS_SUCC);
  task->QueryProcess();
  ASSERT_TRUE(task->Succeeded);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_DONE);
  task->CommitTaskElement();
  EXPECT_EQ(task->Item, nullptr);
  EXPECT_TRUE(Released());
  const TaskItemRecord record = item_->Record();
  EXPECT_TRUE(item_->Finished());
  EXPECT_EQ(record.State, TASK_STATE_DONE);
  EXPECT_EQ(record.CompletedSize, total);
  EXPECT_EQ(record.TotalSize, total);
  EXPECT_EQ(task->Element.EndTime, host_.clock.UnixTime());
  EXPECT_EQ(support::ReadFile(Local("report.txt")), kCloud);
  const std::vector<TaskElementRecord> published = host_.PublishedElements();
  ASSERT_FALSE(published.empty());
  EXPECT_EQ(published.back().State, TASK_STATE_DONE);
}

// Pausing the item stops its transfer and takes the element back; the commit lets the
// stopped item go, paused as it is, and the temporary file stays for the resume.
TEST_F(DownloadTaskTest, PausedItemIsReleased) {
  auto task = TaskInItem(FileElement(L"report.txt", kCloud));
  ASSERT_TRUE(task->Run());  // the service holds it; nothing answers
  item_->SetTaskItemState(TASK_STATE_PAUSED);
  task->QueryProcess();
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Paused);
  task->Request->Finish(STATUS_STOP);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_PAUSED);
  task->CommitTaskElement();
  EXPECT_TRUE(item_->Finished());
  EXPECT_TRUE(Released());
  EXPECT_EQ(task->Item, nullptr);
  EXPECT_EQ(item_->Queued().Queue.count(2), 1u);
  task.reset();
  EXPECT_TRUE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
}

// The task holds the item it commits to: a pause that drops every other hold while the
// transfer ends (the manager's pause-all) leaves the item alive for the commit, which then
// lets it go.
TEST_F(DownloadTaskTest, TaskHoldsItsItemUntilTheCommit) {
  auto task = TaskInItem(FileElement(L"report.txt", kCloud));
  ASSERT_TRUE(task->Run());
  item_->SetTaskItemState(TASK_STATE_PAUSED);
  const std::weak_ptr<CTransportItem> watched = item_;
  item_.reset();
  EXPECT_FALSE(watched.expired());
  task->QueryProcess();
  task->Request->Finish(STATUS_STOP);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_PAUSED);
  task->CommitTaskElement();
  EXPECT_TRUE(Released());
  EXPECT_EQ(task->Item, nullptr);
  EXPECT_TRUE(watched.expired());
}

// A deleted item cancels a transfer the delete did not reach (its task was not registered
// yet); the item ends and the temporary file goes with the task.
TEST_F(DownloadTaskTest, DeletedItemCancelsItsTransfer) {
  auto task = TaskInItem(FileElement(L"report.txt", kCloud));
  ASSERT_TRUE(task->Run());
  item_->RemoveRunningTask(2);
  item_->SetTaskItemState(TASK_STATE_DELETED);
  EXPECT_FALSE(task->Cancelled);
  task->QueryProcess();
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Cancelled);
  task->Request->Finish(STATUS_STOP);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_DELETED);
  task->CommitTaskElement();
  EXPECT_TRUE(item_->Finished());
  EXPECT_TRUE(Released());
  task.reset();
  EXPECT_FALSE(fs::exists(Local(".1A2B3C.~$vrx_tmp")));
}

}  // namespace
