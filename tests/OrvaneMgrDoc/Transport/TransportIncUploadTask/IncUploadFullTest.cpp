/*
 * Covers the ways an incremental upload turns into a full one, and how such a transfer is resumed,
 * polled, failed, paused or cancelled. The tests script a fake service's answers, call Run and,
 * once a transfer is under way, drive it by changing the Request and calling QueryProcess. The
 * service's recorded calls show which path was taken: syncRequests for the announcement,
 * uploadRequests for upload step 1, queries for a resume or a failed transfer, uploads for the
 * data. The answers must be in place before Run.
 */
#include <filesystem>
#include <string>

#include "IncUploadTaskFixture.h"
#include "Tool/FileMd5.h"
#include "Untils/Untils.h"
#include "plat/File.h"
#include "plat/Text.h"
#include "support/DeepTree.h"
#include "server/src/task/TaskInfo.h"

namespace {

// 39 bytes long, which is the size behind the ranges and progress values below.
const std::string kEdited = "the edited local copy of the cloud file";

class IncUploadFullTest : public IncUploadTaskTest {
 protected:
  std::int64_t Size() const { return static_cast<std::int64_t>(kEdited.size()); }

  // Upload step 1 answers with one new content.
  void AnswerUploadRequest(int isNeedUpload) {
    // With isNeedUpload 1 the data goes to the redirection address; with 0 the server already
    // holds the content and no transfer starts.
    tagNewContentInfo content;
    content.contentID = L"NEW1";
    content.contentName = L"doc.bin";
    content.isNeedUpload = isNeedUpload;
    content.fileEtag = L"etag-new";
    content.fileVersion = L"v-new";
    service_.uploadRequestAnswer.uploadTaskID = L"T-full";
    service_.uploadRequestAnswer.redirectionUrl = L"https://up.example/data/T-full";
    service_.uploadRequestAnswer.vecNewContentIDList = {content};
  }

  // An element whose earlier full upload left its server task, file unchanged since.
  TaskElementRecord Interrupted() {
    TaskElementRecord e = Element(kEdited);
    e.TaskId = L"T-old";
    e.TaskUrl = L"https://up.example/data/T-old";
    // Read after Element has written the file, so that it matches the file; a different time makes
    // the run drop the old task.
    e.ModifyTime = Untils::GetFileModifyTime(plat::FromUtf8(Local("doc.bin")));
    return e;
  }

  // pgs is the count of bytes held, as decimal text. An empty url with the full count means the
  // upload is complete. The entry names T-old even where the element's own task is another.
  void AnswerQuery(const std::wstring& url, const std::wstring& pgs) {
    service_.queryAnswer = {{L"T-old", url, {{L"doc.bin", pgs, L"C0FFEE", L""}}}};
  }
};

// Another content in the announcement's reply takes the full upload from upload step 1:
// the element then carries the new content, its etag and version, and the local size.
TEST_F(IncUploadFullTest, OtherContentIdUploadsFromStepOne) {
  AnswerSummary("cloud");
  // An id other than the element's C0FFEE makes the run leave the announced task unused.
  service_.syncAnswer[0].contentID = L"OTHER";
  AnswerUploadRequest(1);
  ProbedIncUploadTask& task = Start(Element(kEdited));
  task.Run();

  ASSERT_EQ(service_.uploadRequests.size(), 1u);
  const tagPcUploadFileRequestParam& request = service_.uploadRequests[0];
  std::wstring md5;
  ASSERT_EQ(GetFileMd5Hex(plat::FromUtf8(Local("doc.bin")), md5, nullptr), 0);
  EXPECT_EQ(request.ownerMSISDN, L"13800000000");
  EXPECT_EQ(request.fileCount, L"1");
  EXPECT_EQ(request.totalSize, std::to_wstring(Size()));
  ASSERT_EQ(request.uploadContentList.size(), 1u);
  EXPECT_EQ(request.uploadContentList[0].contentName, L"doc.bin");
  EXPECT_EQ(request.uploadContentList[0].digest, md5);
  EXPECT_EQ(request.parentCatalogID, L"P1");
  EXPECT_EQ(request.manualRename, L"0");
  EXPECT_TRUE(request.bIgnoreEvent);
  EXPECT_TRUE(service_.servlets.empty());
  ASSERT_EQ(service_.uploads.size(), 1u);
  // The fake joins address and header with '|', so this compares the address alone.
  EXPECT_EQ(service_.uploads[0].substr(0, service_.uploads[0].find(L'|')), L"https://up.example/data/T-full");
  EXPECT_EQ(task.Element.ElementId, L"NEW1");
  EXPECT_EQ(task.Element.FileEtag, L"etag-new");
  EXPECT_EQ(task.Element.FileVersion, L"v-new");
  EXPECT_EQ(task.Element.TaskId, L"T-full");
  EXPECT_EQ(task.Element.Md5, md5);
  EXPECT_EQ(task.Element.TotalSize, Size());
  EXPECT_FALSE(task.Finished);
  EXPECT_TRUE(TempFiles().empty());
}

// A file in a shared folder skips the announcement; content the server already holds ends
// the element at once, the whole size reported to the item.
TEST_F(IncUploadFullTest, SharedFileTheServerHoldsEndsAtOnce) {
  AnswerUploadRequest(0);
  TaskElementRecord e = Element(kEdited);
  // A share path is enough to skip the announcement, so no answer for it is set up.
  e.SharePath = L"00019700101000000001/share";
  ProbedIncUploadTask& task = Start(e);
  task.Run();
  EXPECT_TRUE(service_.syncRequests.empty());
  ASSERT_EQ(service_.uploadRequests.size(), 1u);
  EXPECT_EQ(service_.uploadRequests[0].path, L"00019700101000000001/share");
  EXPECT_TRUE(service_.uploads.empty());
  EXPECT_TRUE(task.Finished);
  EXPECT_TRUE(task.Succeeded);
  EXPECT_EQ(task.Element.TopSpeed, 1);
  // With nothing uploaded the element keeps its own id, although the answer names NEW1.
  EXPECT_EQ(task.Element.ElementId, L"C0FFEE");
  EXPECT_EQ(item_->Record().CompletedSize, Size());
}

// Refusals of upload step 1 that another run cannot mend end the element for good with
// their text; others keep the kind's text and the retry rule.
TEST_F(IncUploadFullTest, UploadStepOneRefusals) {
  struct Case {
    int code;
    std::wstring name;
    const wchar_t* failText;
    bool final;
  };
  // For 200000400 the name's length decides: 81 characters are over the limit and end the element,
  // 80 are within it and leave the retry open.
  const Case cases[] = {
      {9424, L"doc.bin", L"云盘空间不足", true},
      {200000650, L"doc.bin", L"目录层级超过20层限制", true},
      {200000400, std::wstring(81, L'n'), L"文件名长度超过限制", true},
      {200000400, std::wstring(80, L'n'), L"增量上传文件失败", false},
      {9470, L"doc.bin", L"文件名含有敏感词", true},
      {9999, L"doc.bin", L"增量上传文件失败", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ResetService();
    service_.uploadRequestResult = c.code;
    TaskElementRecord e = Element(kEdited);
    e.SharePath = L"share";
    e.DisplayName = L"doc.bin";
    e.ElementName = c.name;
    ProbedIncUploadTask& task = Start(e);
    task.MaxTrytimes = 3;
    task.Run();
    EXPECT_TRUE(task.Finished);
    EXPECT_FALSE(task.Succeeded);
    EXPECT_EQ(task.Element.FailDescription, c.failText);
    // A final refusal uses up the tries by raising TryTimes to MaxTrytimes; otherwise the count
    // stays at 0 and the retry rule still applies.
    EXPECT_EQ(task.Element.TryTimes, c.final ? 3 : 0);
    EXPECT_TRUE(service_.uploads.empty());
  }
}

// An interrupted full upload of an unchanged file resumes from the server's bytes, ends at
// once when the server holds them all, or starts over on the incremental path.
TEST_F(IncUploadFullTest, ResumeOfAnInterruptedUpload) {
  const std::wstring size = std::to_wstring(Size());
  struct Case {
    const char* name;
    const wchar_t* url;
    std::wstring pgs;
    bool resumed;
    bool done;
  };
  // Of 39 bytes, 10 held with an address can go on from 10, and 39 without one are complete. 10
  // without an address leave nowhere to send the rest, and 99999 cannot belong to this file, so
  // both begin again with the announcement.
  const Case cases[] = {
      {"bytes held, address given", L"https://up.example/data/T-old", L"10", true, false},
      {"all held, no address", L"", size, false, true},
      {"some held, no address", L"", L"10", false, false},
      {"more than the file held", L"https://up.example/data/T-old", L"99999", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetService();
    AnswerSummary("cloud");
    AnswerQuery(c.url, c.pgs);
    ProbedIncUploadTask& task = Start(Interrupted());
    task.Run();
    ASSERT_EQ(service_.queries.size(), 1u);
    EXPECT_EQ(service_.queries[0].taskList.at(0).taskID, L"T-old");
    const bool incremental = !c.resumed && !c.done;
    EXPECT_EQ(service_.syncRequests.size(), incremental ? 1u : 0u);
    EXPECT_EQ(service_.uploads.size(), c.resumed ? 1u : 0u);
    if (c.resumed) {
      // The first byte to send is number 10 and the last 38, so the header reads 10-38/39 with a
      // Content-Length of 29.
      EXPECT_EQ(service_.uploads[0], L"https://up.example/data/T-old|Range:0,10-" + std::to_wstring(Size() - 1) + L"/" +
                                         size + L"\r\nUploadtaskID:T-old\r\nContent-Length:" +
                                         std::to_wstring(Size() - 10) + L"\r\n");
      EXPECT_EQ(task.Element.CompletedSize, 10);
      EXPECT_EQ(task.LastPosition(), 10);
      EXPECT_EQ(item_->Record().CompletedSize, 10);
      EXPECT_FALSE(task.Finished);
    }
    if (c.done) {
      EXPECT_TRUE(task.Finished);
      EXPECT_TRUE(task.Succeeded);
    }
    if (incremental) {
      // The old task id must go, or the next run would try to resume it again.
      EXPECT_TRUE(task.Element.TaskId.empty());
    }
  }
}

// A file changed since its full upload began is not resumed into the old server task: that
// task is dropped and the run takes the incremental path.
TEST_F(IncUploadFullTest, ChangedFileIsNotResumed) {
  AnswerSummary("cloud");
  AnswerQuery(L"https://up.example/data/T-old", L"10");
  struct Case {
    const char* name;
    std::int64_t totalSize;
    const wchar_t* modifyTime;
  };
  // -1 and a null time leave that field as Interrupted set it, so one property differs per case.
  // Either one is enough to refuse the resume.
  for (const Case c : {Case{"other size", 5, nullptr}, Case{"other time", -1, L"20000101000000"}}) {
    SCOPED_TRACE(c.name);
    // Clears the records one by one rather than with ResetService, because the answers set before
    // the loop are needed by both cases.
    service_.queries.clear();
    service_.syncRequests.clear();
    service_.deletes.clear();
    TaskElementRecord e = Interrupted();
    if (c.totalSize >= 0) e.TotalSize = c.totalSize;
    if (c.modifyTime) e.ModifyTime = c.modifyTime;
    e.CompletedSize = 3;
    ProbedIncUploadTask& task = Start(e);
    task.Run();
    // The scripted query would allow a resume from byte 10, so an empty list shows that the change
    // is noticed before the server is asked.
    EXPECT_TRUE(service_.queries.empty());
    ASSERT_EQ(service_.deletes.size(), 1u);
    EXPECT_EQ(service_.deletes[0], L"13800000000|T-old|doc.bin|");
    EXPECT_EQ(service_.syncRequests.size(), 1u);
    EXPECT_TRUE(service_.uploads.empty());
    EXPECT_TRUE(task.Element.TaskId.empty());
    EXPECT_EQ(task.Element.CompletedSize, 0);
  }
}

// The full upload is followed by polls: progress reaches the element and the item; the end
// commits the element with the file's size, refreshes the cloud folder and releases the
// finished item.
TEST_F(IncUploadFullTest, FullUploadPolledToItsCommit) {
  AnswerSummary("cloud");
  // Without a summary there is no delta to make, so the run starts a full upload.
  service_.syncAnswer[0].nCheckSumLength = 0;
  ProbedIncUploadTask& task = Start(Element(kEdited));
  task.Run();
  ASSERT_NE(task.Request, nullptr);
  // Progress is written between LockProgress and UnlockProgress, and the lock is released before
  // the poll, which reads the same progress.
  tagTaskProgress* progress = task.Request->LockProgress();
  progress->nDoneSize = 20;
  task.Request->UnlockProgress();
  task.QueryProcess();
  EXPECT_FALSE(task.Finished);
  EXPECT_EQ(task.Element.CompletedSize, 20);
  EXPECT_EQ(item_->Record().CompletedSize, 20);

  progress = task.Request->LockProgress();
  progress->nDoneSize = static_cast<std::uint64_t>(Size());
  task.Request->UnlockProgress();
  task.Request->Finish(STATUS_UPLOAD | STATUS_SUCC);
  task.QueryProcess();
  ASSERT_TRUE(task.Finished);
  ASSERT_TRUE(task.Succeeded);
  EXPECT_EQ(item_->Record().CompletedSize, Size());

  task.SetElementState(TASK_STATE_DONE);
  task.CommitTaskElement();
  EXPECT_EQ(task.Item, nullptr);
  const std::vector<std::wstring> calls = host_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), L"RefreshFolder P1"), calls.end());
  // The item's release must be the last call, after the folder refresh; the commit has also let go
  // of the task's Item.
  EXPECT_EQ(calls.back(), L"Release 7");
  EXPECT_EQ(task.Element.FailDescription, L"");
  EXPECT_EQ(task.Element.EndTime, host_.clock.UnixTime());
  EXPECT_EQ(item_->Record().State, TASK_STATE_DONE);
}

// A failed transfer asks the server how far it came.
TEST_F(IncUploadFullTest, FailedTransferEndsByTheServersRecord) {
  const std::wstring size = std::to_wstring(Size());
  struct Case {
    const char* name;
    int queryResult;
    bool listed;
    const wchar_t* url;
    std::wstring pgs;
    bool succeeded;
  };
  // Success needs all of it: a query that works, an entry for the upload, no address left and 39
  // bytes held. The first four cases each miss one of these.
  const Case cases[] = {
      {"query failed", -1, true, L"", size, false},        {"nothing listed", 0, false, L"", size, false},
      {"address still given", 0, true, L"u", size, false}, {"fewer bytes held", 0, true, L"", L"3", false},
      {"all bytes held", 0, true, L"", size, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetService();
    AnswerSummary("cloud");
    service_.syncAnswer[0].nCheckSumLength = 0;
    // The transfer itself reports failure after 3 bytes, so a success can come from the server's
    // record alone.
    AnswerUpload(STATUS_UPLOAD | STATUS_FAILED, 3);
    service_.queryResult = c.queryResult;
    if (c.listed) AnswerQuery(c.url, c.pgs);
    ProbedIncUploadTask& task = Start(Element(kEdited));
    task.Run();
    task.QueryProcess();
    EXPECT_TRUE(task.Finished);
    EXPECT_EQ(task.Succeeded, c.succeeded);
    EXPECT_EQ(service_.queries.size(), 1u);
  }
}

// A pause stops the transfer unless it already ended well; a delete also drops the
// server's task.
TEST_F(IncUploadFullTest, PauseAndCancelWhileTransferring) {
  struct Case {
    const char* name;
    bool cancel;
    bool alreadyDone;
  };
  for (const Case c :
       {Case{"pause", false, false}, Case{"pause after the end", false, true}, Case{"cancel", true, false}}) {
    SCOPED_TRACE(c.name);
    ResetService();
    AnswerSummary("cloud");
    service_.syncAnswer[0].nCheckSumLength = 0;
    ProbedIncUploadTask& task = Start(Element(kEdited));
    task.Run();
    ASSERT_NE(task.Request, nullptr);
    // Ended before the pause but not yet polled: the success wins, and the task is not marked
    // Paused.
    if (c.alreadyDone) task.Request->Finish(STATUS_UPLOAD | STATUS_SUCC);
    c.cancel ? task.Cancel() : task.Pause();
    task.QueryProcess();
    EXPECT_TRUE(task.Finished);
    EXPECT_EQ(task.Succeeded, c.alreadyDone);
    EXPECT_EQ(task.Paused, !c.cancel && !c.alreadyDone);
    EXPECT_EQ(task.Cancelled, c.cancel);
    EXPECT_EQ(service_.deletes.size(), c.cancel ? 1u : 0u);
    if (!c.alreadyDone) {
      EXPECT_TRUE(task.Request->GetState() & STATUS_STOP);
    }
  }
}

// The checks before a run: the local file must be there and free, and the cloud copy's
// etag and version known, from the element or the cache's listing.
TEST_F(IncUploadFullTest, PrepareRunChecks) {
  TaskElementRecord e = Element(kEdited);
  {
    plat::File holder;
    ASSERT_EQ(holder.Open(Local("doc.bin"), plat::FileAccess::Read, plat::FileDisposition::OpenExisting,
                          plat::FileShare::Exclusive),
              plat::ERROR_SUCCESS);
    // The waiting is measured on the host's clock: ten waits of kOpenRetryMs pass before the file
    // counts as occupied. The holder keeps its exclusive hold until this block ends.
    const std::uint64_t before = host_.clock.TickCount64();
    ProbedIncUploadTask& task = Start(e);
    EXPECT_FALSE(task.PrepareRun());
    EXPECT_EQ(host_.clock.TickCount64() - before, 10u * CTransportIncUploadTask::kOpenRetryMs);
    EXPECT_EQ(task.Element.FailDescription, L"文件可能被占用");
    EXPECT_TRUE(task.Finished);
  }
  {
    TaskElementRecord missing = e;
    missing.ElementName = L"gone.bin";
    ProbedIncUploadTask& task = Start(missing);
    EXPECT_FALSE(task.PrepareRun());
    EXPECT_EQ(task.Element.FailDescription, L"文件被删除或移走");
  }
  {
    // Each 深 takes 3 bytes in UTF-8, so the name reaches 246 bytes, within the usual 255-byte
    // limit for one name. 17 such folders with their separators come to 4199 bytes, past Linux's
    // 4096-byte path limit.
    std::string name;
    while (name.size() + 3 <= 246) name += "深";
    const support::DeepTree tree(Local(""), 17, name, "doc.bin", "deep");
    ASSERT_TRUE(tree.Made());
    TaskElementRecord deep = e;
    deep.ElementPath = plat::FromUtf8(tree.DeepestFolder() + "/");
    ProbedIncUploadTask& task = Start(deep);
    EXPECT_FALSE(task.PrepareRun());
    EXPECT_EQ(task.Element.FailDescription, L"文件路径过长") << "a file deeper than a path reaches is there";
  }
  e.FileVersion.clear();
  {
    ProbedIncUploadTask& task = Start(e);
    EXPECT_FALSE(task.PrepareRun());
    // Unlike an occupied file, an unknown version does not finish the task.
    EXPECT_FALSE(task.Finished);
    EXPECT_EQ(task.Element.FailDescription, L"增量上传文件失败");
  }
  // The key is parent id and content id. A listing without a version is still not enough.
  host_.cloudFiles[L"P1/C0FFEE"] = {L"etag-c", L""};
  EXPECT_FALSE(Start(e).PrepareRun());
  host_.cloudFiles[L"P1/C0FFEE"] = {L"etag-c", L"v-c"};
  ProbedIncUploadTask& task = Start(e);
  EXPECT_TRUE(task.PrepareRun());
  // Both values come from the listing, even though the element lacked the version alone.
  EXPECT_EQ(task.Element.FileEtag, L"etag-c");
  EXPECT_EQ(task.Element.FileVersion, L"v-c");
}

}  // namespace
