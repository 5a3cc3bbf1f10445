/*
 * Drives upload tasks against the fixture's scripted service and checks both what reaches the
 * service and what is left in the task and its item. Each test scripts the answers first, writes a
 * local file through FileElement, then starts the task with Run and, where the transfer matters,
 * polls it with QueryProcess. Tests that loop over cases share one service_, so its recorded lists
 * are either cleared for each round or counted across rounds.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "Transport/FTLPool/CTaskJob.h"
#include "UploadFixture.h"
#include "Untils/Untils.h"
#include "server/src/task/TaskInfo.h"

namespace {

using UploadTransferTest = UploadFixture;

// The length fixes the numbers expected below: a whole transfer ends at offset 19, and one resumed
// at 12 has 8 bytes left.
const std::string kContent = "0123456789abcdefghij";  // 20 bytes

// The element as a previous run left it: the service's task, the digest and the time.
TaskElementRecord Interrupted(TaskElementRecord e, const std::wstring& md5, const std::wstring& modified) {
  e.TaskId = L"TASK1";
  e.TaskUrl = L"http://upload/TASK1";
  e.Md5 = md5;
  e.ModifyTime = modified;
  // Differs from the 12 bytes the service reports in the resume cases, so an expected 12 there
  // cannot come from this record.
  e.CompletedSize = 8;
  return e;
}

// Sets access and modification time to the same whole second. A failed ASSERT leaves only this
// helper; the calling test runs on.
void SetModifyTime(const std::string& path, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The second stage sends the whole file from 0 and counts only the bytes the transfer
// adds at each poll.
TEST_F(UploadTransferTest, TransferStartsAtZeroAndCountsProgress) {
  AnswerAnnouncement(true);
  // Reports 5 bytes done and no end flags, so the transfer stays open until Finish is called
  // below.
  ServeUpload(5, 0);
  TaskElementRecord e = FileElement("a.txt", kContent);
  auto task = TaskInItem(e);
  task->InitRunState();
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  EXPECT_FALSE(task->Finished);
  ASSERT_NE(task->Request, nullptr);
  EXPECT_EQ(task->Request->m_strUrl, L"http://upload/TASK1");
  EXPECT_FALSE(task->Request->m_bCompressed);
  EXPECT_EQ(task->Element.TaskId, L"TASK1");
  ASSERT_EQ(service_.uploadHeaders.size(), 1u);
  const tagMakeUploadFileHttpHeaderParam& h = service_.uploadHeaders[0];
  EXPECT_EQ(h.account, service_.account);
  EXPECT_EQ(h.fileName, L"a.txt");
  EXPECT_EQ(h.rangeType, L"0");
  EXPECT_EQ(h.rangeStart, L"0");
  // The end offset is inclusive: 20 bytes from 0 end at 19, while the length stays 20.
  EXPECT_EQ(h.rangeEnd, L"19");
  EXPECT_EQ(h.contentSize, L"20");
  EXPECT_EQ(h.uploadTaskID, L"TASK1");
  EXPECT_EQ(h.contentLength, L"20");
  EXPECT_EQ(h.contentEncoding, L"");
  EXPECT_EQ(service_.uploadStarts, std::vector<std::uint64_t>{0});

  task->QueryProcess();
  EXPECT_FALSE(task->Finished);
  EXPECT_EQ(task->Element.CompletedSize, 5);
  EXPECT_EQ(item_->Record().CompletedSize, 5);
  // Nothing moved since the last poll, so nothing is added; adding the done size again would give
  // 10.
  task->QueryProcess();
  EXPECT_EQ(task->Element.CompletedSize, 5);
  // Raises the done size from 5 to 20 under the progress lock, so the last poll has 15 bytes to
  // add and sees the end flags as well.
  tagTaskProgress* progress = task->Request->LockProgress();
  progress->nDoneSize = 20;
  task->Request->UnlockProgress();
  task->Request->Finish(STATUS_UPLOAD | STATUS_SUCC);
  task->QueryProcess();
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Succeeded);
  EXPECT_EQ(task->Element.CompletedSize, 20);
  EXPECT_EQ(item_->Record().CompletedSize, 20);
}

TEST_F(UploadTransferTest, GzipAnnouncesTheContentEncoding) {
  // The list names the extension of the file below. Without this configuration, a.txt in the test
  // above goes out uncompressed with an empty encoding.
  WriteSdkConfig("IsCompressHttp=1\nGzip=.log\n");
  AnswerAnnouncement(true);
  auto task = TaskInItem(FileElement("a.log", kContent));
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  ASSERT_NE(task->Request, nullptr);
  EXPECT_TRUE(task->Request->m_bCompressed);
  EXPECT_EQ(service_.uploadHeaders[0].contentEncoding, L"gzip, deflate");
}

TEST_F(UploadTransferTest, RefusedTransferFails) {
  AnswerAnnouncement(true);
  // The transfer cannot be started, so Run itself ends the task and no poll is needed.
  service_.uploadResult = -1;
  auto task = TaskInItem(FileElement("a.txt", kContent));
  EXPECT_FALSE(task->Run());
  EXPECT_TRUE(task->Finished);
  EXPECT_FALSE(task->Succeeded);
  EXPECT_EQ(task->Request, nullptr);
}

// The service's record of an interrupted upload decides: finished already, go on from
// what it holds, or start afresh.
TEST_F(UploadTransferTest, ResumeFollowsTheServicesTask) {
  // url and pgs are the service's answer about TASK1; starts lists the offsets at which transfers
  // begin, empty for none, and uploadRequests counts new announcements.
  struct Case {
    const char* name;
    const wchar_t* url;
    const wchar_t* pgs;
    int queryResult;
    bool runResult;
    bool finished;
    bool succeeded;
    std::vector<std::uint64_t> starts;
    std::size_t uploadRequests;
  };
  // Without an address, 20 of 20 bytes ends the task as done, while 12 leads to a new announcement
  // and a start at 0. With an address the transfer goes on at the held offset, even at 20 where no
  // bytes remain. A failed query ends the task as failed although Run returns true.
  const Case cases[] = {
      {"held whole", L"", L"20", 0, true, true, true, {}, 0},
      {"held in part without address", L"", L"12", 0, true, false, false, {0}, 1},
      {"held in part", L"http://upload/TASK1", L"12", 0, true, false, false, {12}, 0},
      {"held whole with address", L"http://upload/TASK1", L"20", 0, true, false, false, {20}, 0},
      {"query failed", L"", L"0", 9000, true, true, false, {}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The expected starts and requests are those of one round. The queries are not cleared, which
    // is why their count is compared with n.
    service_.uploadStarts.clear();
    service_.uploadHeaders.clear();
    service_.uploadRequests.clear();
    AnswerAnnouncement(true);
    AnswerTaskQuery(c.url, c.pgs);
    service_.queryResult = c.queryResult;
    const std::string name = "r" + std::to_string(++n) + ".txt";
    TaskElementRecord e = FileElement(name, kContent);
    // Digest and time are those of the file as it stands, so the task takes it as unchanged and
    // asks about TASK1 instead of dropping it.
    auto task = TaskInItem(Interrupted(e, Md5Of(kContent), Untils::GetFileModifyTime(LocalW(name))));
    ASSERT_TRUE(task->PrepareRun());
    EXPECT_EQ(task->Run(), c.runResult) << c.name;
    EXPECT_EQ(task->Finished, c.finished) << c.name;
    EXPECT_EQ(task->Succeeded, c.succeeded) << c.name;
    EXPECT_EQ(service_.uploadStarts, c.starts) << c.name;
    EXPECT_EQ(service_.uploadRequests.size(), c.uploadRequests) << c.name;
    EXPECT_TRUE(service_.deletes.empty()) << c.name;
    ASSERT_EQ(service_.queries.size(), static_cast<std::size_t>(n)) << c.name;
    EXPECT_EQ(service_.queries.back().taskList[0].taskID, L"TASK1");
    // Resuming at 12 leaves 20 - 12 = 8 bytes to send, and the task counts from the service's 12,
    // not from the 8 in its own record.
    if (c.starts == std::vector<std::uint64_t>{12}) {
      EXPECT_EQ(service_.uploadHeaders[0].rangeStart, L"12");
      EXPECT_EQ(service_.uploadHeaders[0].contentLength, L"8");
      EXPECT_EQ(task->Element.CompletedSize, 12);
      EXPECT_EQ(task->LastPosition(), 12);
    }
  }
}

// A file changed since the interrupted attempt (another size, or the same size with
// another time) is another file: the service's task is dropped and the whole new content
// announced and sent from 0.
TEST_F(UploadTransferTest, ChangedFileStartsAgain) {
  struct Case {
    const char* name;
    std::string content;
    time_t modified;
  };
  // Also 20 bytes long, so in the second case only the time tells the files apart; the first grows
  // to 24 bytes and keeps its time.
  const std::string sameSize = "ABCDEFGHIJKLMNOPQRST";
  for (const Case& c : {Case{"c1.txt", kContent + "more", 1600000000}, Case{"c2.txt", sameSize, 1500000000}}) {
    service_.uploadStarts.clear();
    service_.deletes.clear();
    AnswerAnnouncement(true);
    TaskElementRecord e = FileElement(c.name, kContent);
    // The time must be fixed before it is read back into the record on the next lines.
    SetModifyTime(Local(c.name), 1600000000);
    const TaskElementRecord before = Interrupted(e, Md5Of(kContent), Untils::GetFileModifyTime(LocalW(c.name)));
    support::WriteFile(Local(c.name), c.content);
    // Has to follow the write, which moves the modification time to the present. For c1.txt this
    // restores the recorded time, leaving the size as the only visible difference.
    SetModifyTime(Local(c.name), c.modified);
    auto task = TaskInItem(before);
    ASSERT_TRUE(task->PrepareRun());
    ASSERT_TRUE(task->Run());
    ASSERT_EQ(service_.deletes.size(), 1u) << c.name;
    EXPECT_EQ(service_.deletes[0], service_.account + L"|TASK1|" + e.ElementName + L"|");
    EXPECT_TRUE(service_.queries.empty());
    // The digest must be that of the new content, not the one in the record. The last request is
    // taken because the list grows over the rounds.
    EXPECT_EQ(service_.uploadRequests.back().uploadContentList[0].digest, Md5Of(c.content)) << c.name;
    EXPECT_EQ(service_.uploadStarts, std::vector<std::uint64_t>{0}) << c.name;
    EXPECT_EQ(task->Element.TotalSize, static_cast<std::int64_t>(c.content.size()));
    EXPECT_EQ(task->Element.CompletedSize, 0);
    EXPECT_EQ(item_->Record().TotalSize, static_cast<std::int64_t>(c.content.size()));
    EXPECT_EQ(task->Element.ModifyTime, Untils::GetFileModifyTime(LocalW(c.name)));
  }
}

// A pause that finds the transfer finished counts as done; otherwise the transfer stops
// and the element pauses. A delete stops it and drops the service's task.
TEST_F(UploadTransferTest, PauseAndCancelStopTheTransfer) {
  struct Case {
    const char* name;
    bool cancel;
    plat::DWORD flags;
    int state;
  };
  // p1.txt has already ended with success when the pause arrives; the other two are still open
  // with 4 of 20 bytes sent.
  const Case cases[] = {
      {"p1.txt", false, STATUS_UPLOAD | STATUS_SUCC, TASK_STATE_DONE},
      {"p2.txt", false, 0, TASK_STATE_PAUSED},
      {"p3.txt", true, 0, TASK_STATE_DELETED},
  };
  for (const Case& c : cases) {
    service_.deletes.clear();
    AnswerAnnouncement(true);
    ServeUpload(4, c.flags);
    auto task = TaskInItem(FileElement(c.name, kContent));
    ASSERT_TRUE(task->Run());
    if (c.cancel) {
      task->Cancel();
    } else {
      task->Pause();
    }
    // One poll after the pause or cancel is enough to end the task and settle its outcome.
    task->QueryProcess();
    EXPECT_TRUE(task->Finished) << c.name;
    EXPECT_EQ(TakeRunOutcome(*task), c.state) << c.name;
    // A transfer that ended by itself need not carry the stop flag.
    if (c.state != TASK_STATE_DONE) {
      EXPECT_TRUE(task->Request->GetState() & STATUS_STOP) << c.name;
    }
    EXPECT_EQ(service_.deletes.size(), c.cancel ? 1u : 0u) << c.name;
  }
}

// A transfer that failed may still have reached the service whole: only its task says so.
TEST_F(UploadTransferTest, FailedTransferAsksTheService) {
  struct Case {
    const char* name;
    plat::DWORD flags;
    int queryResult;
    const wchar_t* url;
    const wchar_t* pgs;
    bool succeeded;
  };
  // Only f1.txt is saved by the service, which holds all 20 bytes and gives no address. f2.txt is
  // held up to 12, f3.txt still has an upload address, and the query for f4.txt fails, so these
  // three end in the state for a retry.
  const Case cases[] = {
      {"f1.txt", STATUS_UPLOAD | STATUS_FAILED, 0, L"", L"20", true},
      {"f2.txt", STATUS_UPLOAD | STATUS_ERROR, 0, L"", L"12", false},
      {"f3.txt", STATUS_UPLOAD | STATUS_FILE_CHANGED, 0, L"http://upload/TASK1", L"20", false},
      {"f4.txt", STATUS_UPLOAD | STATUS_FAILED, 7, L"", L"20", false},
  };
  for (const Case& c : cases) {
    AnswerAnnouncement(true);
    AnswerTaskQuery(c.url, c.pgs);
    service_.queryResult = c.queryResult;
    // All 20 bytes count as sent in each case, so the byte count alone cannot decide the result.
    ServeUpload(20, c.flags);
    auto task = TaskInItem(FileElement(c.name, kContent));
    ASSERT_TRUE(task->Run());
    task->QueryProcess();
    EXPECT_TRUE(task->Finished) << c.name;
    EXPECT_EQ(task->Succeeded, c.succeeded) << c.name;
    EXPECT_EQ(TakeRunOutcome(*task), c.succeeded ? TASK_STATE_DONE : TASK_STATE_FAILED_RETRY) << c.name;
  }
}

TEST_F(UploadTransferTest, PollWithoutTransferOrItemEnds) {
  AnswerAnnouncement(true);
  auto alone = Task(FileElement("a.txt", kContent));
  ASSERT_TRUE(alone->Run());
  // Run succeeded, yet the first poll ends the task as failed rather than leaving it waiting for a
  // transfer that will not come.
  alone->QueryProcess();
  EXPECT_TRUE(alone->Finished);
  EXPECT_FALSE(alone->Succeeded);
}

}  // namespace
