#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "Database/ITaskElementT.h"
#include "Database/ITaskItemT.h"
#include "Transport/FTLPool/CTaskJob.h"
#include "Transport/Records/TaskRows.h"
#include "UploadFixture.h"
#include "plat/Text.h"
#include "support/DeepTree.h"

namespace {

using UploadTaskTest = UploadFixture;

bool HasCall(FakeTransportHost& host, const std::wstring& prefix) {
  const std::vector<std::wstring> calls = host.Calls();
  return std::any_of(calls.begin(), calls.end(), [&](const std::wstring& c) { return c.rfind(prefix, 0) == 0; });
}

TEST_F(UploadTaskTest, PrepareRunRefusesMissingAndBusyFiles) {
  TaskElementRecord e = FileElement("a.txt", "abc");
  {
    auto task = Task(e);
    EXPECT_TRUE(task->PrepareRun());
    EXPECT_FALSE(task->Finished);
  }
  const int writer = open(Local("a.txt").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  {
    auto task = Task(e);
    EXPECT_FALSE(task->PrepareRun());
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_EQ(task->Element.FailDescription, L"文件可能被占用");
  }
  close(writer);
  unlink(Local("a.txt").c_str());
  auto task = Task(e);
  EXPECT_FALSE(task->PrepareRun());
  EXPECT_TRUE(task->Finished);
  EXPECT_EQ(task->Element.FailDescription, L"文件被删除或移走");
}

// A file that is there but lies deeper than a path reaches (17 folders of 248-byte CJK
// names) fails for good saying that its path is too long, not that it is gone.
TEST_F(UploadTaskTest, FileBeyondThePathLimitSaysItsPathIsTooLong) {
  std::string name;
  while (name.size() + 3 <= 246) name += "很";
  const support::DeepTree tree(Local(""), 17, name, "深处 文件_100%.txt", "abc");
  ASSERT_TRUE(tree.Made());
  TaskElementRecord e = FileElement("placeholder", "abc");
  e.ElementPath = plat::FromUtf8(tree.DeepestFolder() + "/");
  e.ElementName = L"深处 文件_100%.txt";
  auto task = Task(e);
  EXPECT_FALSE(task->PrepareRun());
  EXPECT_TRUE(task->Finished);
  EXPECT_FALSE(task->Succeeded);
  EXPECT_EQ(task->Element.FailDescription, L"文件路径过长");
  EXPECT_EQ(task->Element.TryTimes, task->MaxTrytimes);
}

// A file or folder whose name the cloud refuses fails before any request, for good, saying
// which character the cloud refuses; a trailing blank is a name the cloud takes.
TEST_F(UploadTaskTest, NamesTheCloudRefusesFailBeforeAnyRequest) {
  struct Case {
    std::string name;
    bool folder;
    const wchar_t* told;
  };
  const Case cases[] = {{"截图 10:00:00.png", false, L"名称不能含“:”"},
                        {"back\\slash.txt", false, L"名称不能含“\\”"},
                        {"two\nlines.txt", false, L"名称不能含换行符"},
                        {"资料|2024", true, L"名称不能含“|”"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = Task(c.folder ? FolderElement(c.name) : FileElement(c.name, "abc"));
    EXPECT_FALSE(task->PrepareRun());
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_EQ(task->Element.FailDescription, c.told);
  }
  auto blank = Task(FileElement("trailing blank ", "abc"));
  EXPECT_TRUE(blank->PrepareRun());
  EXPECT_TRUE(service_.uploadRequests.empty());
}

// A folder task of the item may have made the parent since the item was queued: its row
// gives the real id; a parent still virtual fails the run before any service call.
TEST_F(UploadTaskTest, VirtualParentIsReadAgainFromTheRow) {
  TaskElementRecord e = FileElement("a.txt", "abc");
  e.ParentId = L"VID_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  tagTaskElementInfo row = ElementToRow(e);
  row.PARENT_ID = L"REALPARENT";
  row.SHAREPATH = L"/share/REALPARENT";
  ASSERT_TRUE(host_.TaskElementTable().Update(row));
  auto task = Task(e);
  ASSERT_TRUE(task->PrepareRun());
  EXPECT_EQ(task->Element.ParentId, L"REALPARENT");
  EXPECT_EQ(task->Element.SharePath, L"/share/REALPARENT");

  row.PARENT_ID = e.ParentId;
  ASSERT_TRUE(host_.TaskElementTable().Update(row));
  auto stuck = Task(e);
  ASSERT_TRUE(stuck->PrepareRun());
  EXPECT_FALSE(stuck->Run());
  EXPECT_TRUE(stuck->Finished);
  EXPECT_FALSE(stuck->Succeeded);
  EXPECT_EQ(stuck->Element.FailDescription, L"云端文件夹创建失败");
  EXPECT_TRUE(service_.uploadRequests.empty());
}

TEST_F(UploadTaskTest, GzipFollowsTheSdkSettings) {
  struct Case {
    const char* ini;
    const char* file;
    bool gzip;
  };
  const Case cases[] = {
      {"", "a.txt", false},
      {"IsCompressHttp=1\nGzip=.doc|.txt|.xml\n", "a.txt", true},
      {"IsCompressHttp=1\nGzip=.doc|.txt|.xml\n", "a.TXT", false},
      {"IsCompressHttp=1\nGzip=.doc|.txt|.xml\n", "noext", false},
      {"IsCompressHttp=2\nGzip=.doc|.txt|.xml\n", "a.txt", false},
      {"IsCompressHttp=1\n", "a.txt", false},
  };
  for (const Case& c : cases) {
    WriteSdkConfig(c.ini);
    EXPECT_EQ(CTransportUploadTask::IsGzip(LocalW(c.file)), c.gzip) << c.ini << c.file;
  }
  EXPECT_FALSE(CTransportUploadTask::IsGzip(L""));
  auto folder = Task(FolderElement("docs.txt"));
  ASSERT_TRUE(folder->PrepareRun());
  EXPECT_FALSE(folder->Gzip());
}

// The first stage names the file, its size and digest, the parent and the shared folder's
// path; an empty file is announced with the digest of no bytes.
TEST_F(UploadTaskTest, AnnouncementCarriesTheFile) {
  struct Case {
    const char* name;
    std::string content;
  };
  for (const Case& c : {Case{"data.bin", "some bytes of the file"}, Case{"empty.bin", ""}}) {
    service_.uploadRequests.clear();
    AnswerAnnouncement(false);
    TaskElementRecord e = FileElement(c.name, c.content);
    e.SharePath = L"/root/share";
    auto task = Task(e);
    ASSERT_TRUE(task->PrepareRun());
    ASSERT_TRUE(task->Run());
    ASSERT_EQ(service_.uploadRequests.size(), 1u) << c.name;
    const tagPcUploadFileRequestParam& p = service_.uploadRequests[0];
    EXPECT_EQ(p.ownerMSISDN, service_.account);
    EXPECT_EQ(p.fileCount, L"1");
    EXPECT_EQ(p.totalSize, std::to_wstring(c.content.size()));
    ASSERT_EQ(p.uploadContentList.size(), 1u);
    EXPECT_EQ(p.uploadContentList[0].contentName, plat::FromUtf8(c.name));
    EXPECT_EQ(p.uploadContentList[0].contentSize, std::to_wstring(c.content.size()));
    EXPECT_EQ(p.uploadContentList[0].digest, Md5Of(c.content)) << c.name;
    EXPECT_EQ(p.parentCatalogID, kParentId);
    EXPECT_EQ(p.manualRename, L"2");
    EXPECT_TRUE(p.bIgnoreEvent);
    EXPECT_EQ(p.path, L"/root/share");
    EXPECT_EQ(task->Element.Md5, Md5Of(c.content));
  }
  EXPECT_EQ(Md5Of(""), L"D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_FALSE(HasCall(host_, L"AddMd5"));
}

// Up to 5 MiB the task digests the file itself; one byte more goes to the MD5 worker.
TEST_F(UploadTaskTest, LargeFilesAreDigestedOnTheWorker) {
  const std::string limit(static_cast<std::size_t>(CTransportUploadTask::kInlineMd5Limit), 'x');
  for (const std::string& content : {limit, limit + "y"}) {
    const bool worker = content.size() > limit.size();
    AnswerAnnouncement(false);
    TaskElementRecord e = FileElement(worker ? "big.bin" : "limit.bin", content);
    auto task = Task(e);
    ASSERT_TRUE(task->PrepareRun());
    ASSERT_TRUE(task->Run());
    EXPECT_TRUE(task->Succeeded);
    EXPECT_EQ(task->Element.Md5, Md5Of(content));
    EXPECT_EQ(task->Element.UploadWorkFlag, 0);
    EXPECT_FALSE(task->Element.ModifyTime.empty());
    EXPECT_EQ(HasCall(host_, L"AddMd5 " + e.Key()), worker) << content.size();
  }
}

// A digest already taken is kept while the file's time and size stay; a changed file is
// digested again.
TEST_F(UploadTaskTest, KnownDigestIsKeptUntilTheFileChanges) {
  AnswerAnnouncement(false);
  TaskElementRecord e = FileElement("a.txt", "first");
  auto first = Task(e);
  ASSERT_TRUE(first->Run());
  TaskElementRecord known = first->CopyElement();
  known.Md5 = L"0123456789ABCDEF0123456789ABCDEF";
  auto kept = Task(known);
  ASSERT_TRUE(kept->Run());
  EXPECT_EQ(service_.uploadRequests.back().uploadContentList[0].digest, known.Md5);

  support::WriteFile(Local("a.txt"), "second, longer");
  auto again = Task(known);
  ASSERT_TRUE(again->Run());
  EXPECT_EQ(service_.uploadRequests.back().uploadContentList[0].digest, Md5Of("second, longer"));
  EXPECT_EQ(service_.uploadRequests.back().totalSize, L"14");
}

// Failures another run cannot mend end the element at once, whatever MaxTrytimes allows;
// the others are retried while it allows, and with MaxTrytimes 0 not at all.
TEST_F(UploadTaskTest, PermanentFailuresEndTheElementAtOnce) {
  const std::string longName = std::string(81, 'n') + ".txt";
  struct Case {
    int code;
    std::string name;
    int maxTrytimes;
    const wchar_t* text;
    int state;
  };
  const Case cases[] = {
      {9424, "full.txt", 3, L"云盘空间不足", TASK_STATE_FAILED},
      {200000650, "deep.txt", 3, L"目录层级超过20层限制", TASK_STATE_FAILED},
      {200000400, longName, 3, L"文件名长度超过限制", TASK_STATE_FAILED},
      {200000400, plat::ToUtf8(std::wstring(41, L'\U0001F600')) + ".txt", 3, L"文件名长度超过限制", TASK_STATE_FAILED},
      {9470, "word.txt", 3, L"文件名含有敏感词", TASK_STATE_FAILED},
      {200000400, "short.txt", 3, L"上传文件失败", TASK_STATE_FAILED_RETRY},
      {-1, "retry.txt", 3, L"上传文件失败", TASK_STATE_FAILED_RETRY},
      {-1, "once.txt", 0, L"上传文件失败", TASK_STATE_FAILED},
  };
  for (const Case& c : cases) {
    service_.uploadRequestResult = c.code;
    TaskElementRecord e = FileElement(c.name, "abc");
    e.TryTimes = 0;
    auto task = Task(e, c.maxTrytimes);
    ASSERT_TRUE(task->PrepareRun());
    EXPECT_FALSE(task->Run());
    EXPECT_TRUE(task->Finished);
    EXPECT_EQ(TakeRunOutcome(*task), c.state) << c.code;
    EXPECT_EQ(task->Element.FailDescription, c.text) << c.code;
  }
}

TEST_F(UploadTaskTest, AnnouncementWithoutContentFails) {
  AnswerAnnouncement(false);
  service_.uploadRequestAnswer.vecNewContentIDList.clear();
  auto task = Task(FileElement("a.txt", "abc"));
  EXPECT_FALSE(task->Run());
  EXPECT_TRUE(task->Finished);
  EXPECT_FALSE(task->Succeeded);
}

// Content the service already holds lands at once: the item is given the whole size, the
// element its real id, and the catalogue cache learns of it as the element's origin asks.
TEST_F(UploadTaskTest, InstantUploadCompletesWithoutTransfer) {
  struct Case {
    int conflict;
    const char* name;
    const wchar_t* call;
  };
  for (const Case& c : {Case{CONFLICT_NONE, "a.txt", L"ReplaceId 1000PARENT VID_00112233445566778899AABBCCDDEEFF CID1"},
                        Case{CONFLICT_NAMES_TAKEN, "b.txt", L"RefreshFolder 1000PARENT"}}) {
    AnswerAnnouncement(false);
    TaskElementRecord e = FileElement(c.name, "0123456789");
    e.Conflict = c.conflict;
    auto task = TaskInItem(e);
    task->InitRunState();
    ASSERT_TRUE(task->PrepareRun());
    ASSERT_TRUE(task->Run());
    EXPECT_TRUE(task->Finished);
    EXPECT_TRUE(task->Succeeded);
    EXPECT_EQ(task->Element.TopSpeed, 1);
    EXPECT_EQ(task->Element.ElementId, L"CID1");
    EXPECT_EQ(task->Element.FileEtag, L"etag-1");
    EXPECT_EQ(task->Element.FileVersion, L"v1");
    EXPECT_EQ(task->Element.InCache, 0);
    EXPECT_EQ(item_->Record().CompletedSize, 10);
    EXPECT_TRUE(HasCall(host_, c.call)) << c.conflict;
    EXPECT_EQ(service_.uploadStarts.size(), 0u);
  }
}

// The commit writes the row and folds the element into its item; the item that ended is
// let go, and the disk-space summary learns of a finished upload the cache showed.
TEST_F(UploadTaskTest, CommitEndsTheItem) {
  AnswerAnnouncement(true);
  ServeUpload(3, STATUS_UPLOAD | STATUS_SUCC);
  TaskElementRecord e = FileElement("a.txt", "abc");
  e.Conflict = CONFLICT_NAMES_TAKEN;
  auto task = TaskInItem(e);
  task->InitRunState();
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  EXPECT_EQ(task->Element.InCache, 1);
  EXPECT_TRUE(HasCall(host_, L"NewElement CID1 1000PARENT"));
  task->QueryProcess();
  ASSERT_TRUE(task->Succeeded);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_DONE);
  task->CommitTaskElement();
  EXPECT_EQ(task->Item, nullptr);
  EXPECT_TRUE(HasCall(host_, L"Space 3 -"));
  EXPECT_TRUE(HasCall(host_, L"Release 7"));
  const tagTaskElementInfo row = Row(e);
  EXPECT_EQ(row.TASK_STATE, TASK_STATE_DONE);
  EXPECT_EQ(row.FAIL_DESCRIPTION, L"");
  EXPECT_EQ(row.ELEMENT_ID, L"CID1");
  EXPECT_EQ(row.END_TIME, host_.clock.UnixTime());
  EXPECT_EQ(item_->Record().State, TASK_STATE_DONE);
}

// A done upload's row holds the file's whole size, also when no poll saw its last bytes
// (the row a restart rebuilds the item's progress from).
TEST_F(UploadTaskTest, DoneRowHoldsTheWholeSize) {
  AnswerAnnouncement(true);
  ServeUpload(1, STATUS_UPLOAD | STATUS_SUCC);
  const TaskElementRecord e = FileElement("a.txt", "abc");
  auto task = TaskInItem(e);
  task->InitRunState();
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  task->QueryProcess();
  ASSERT_TRUE(task->Succeeded);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_DONE);
  task->CommitTaskElement();
  EXPECT_EQ(Row(e).COMPLETED_SIZE, 3);
}

// The poll that finds the upload ended well folds it (the item counts its bytes at once)
// but leaves both rows and the element's state to the commit that follows: until then the
// rows are as the transfer's start wrote them, what a restart resumes from as after a kill
// during the transfer, and the views hear of the element next as done.
TEST_F(UploadTaskTest, RowsOfAnUploadThatEndedWellAreWrittenByItsCommit) {
  AnswerAnnouncement(true);
  ServeUpload(3, STATUS_UPLOAD | STATUS_SUCC);
  const TaskElementRecord e = FileElement("a.txt", "abc");
  auto task = TaskInItem(e);
  ASSERT_TRUE(host_.TaskItemTable().Insert(ItemToRow(item_->Record())));
  task->InitRunState();
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  const tagTaskElementInfo started = Row(e);
  ASSERT_EQ(started.TASK_ID, L"TASK1");
  const std::size_t publishedAtStart = host_.PublishedElements().size();
  task->QueryProcess();
  ASSERT_TRUE(task->Succeeded);
  EXPECT_EQ(host_.PublishedElements().size(), publishedAtStart);
  EXPECT_EQ(item_->Record().CompletedSize, 3);
  const tagTaskElementInfo polled = Row(e);
  EXPECT_EQ(polled.TASK_STATE, started.TASK_STATE);
  EXPECT_EQ(polled.COMPLETED_SIZE, started.COMPLETED_SIZE);
  EXPECT_EQ(polled.TASK_ID, started.TASK_ID);
  EXPECT_EQ(TakeRunOutcome(*task), TASK_STATE_DONE);
  task->CommitTaskElement();
  EXPECT_EQ(Row(e).TASK_STATE, TASK_STATE_DONE);
  EXPECT_EQ(Row(e).COMPLETED_SIZE, 3);
  ASSERT_EQ(host_.PublishedElements().size(), publishedAtStart + 1);
  EXPECT_EQ(host_.PublishedElements().back().State, TASK_STATE_DONE);
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = e.TaskItemId;
  ASSERT_TRUE(host_.TaskItemTable().GetById(item));
  EXPECT_EQ(item.COMPLETED_SIZE, 3);
}

// A file that failed or was deleted asks at its commit for an empty cloud copy to go; one
// into names the destination had (the entry may be the user's file) or one done does not.
TEST_F(UploadTaskTest, CommitOfAFailedUploadDropsAnEmptyCopy) {
  const struct {
    const char* name;
    int state, conflict;
    bool asked;
  } cases[] = {
      {"failed.txt", TASK_STATE_FAILED, 0, true},
      {"deleted.txt", TASK_STATE_DELETED, 0, true},
      {"taken.txt", TASK_STATE_FAILED, CONFLICT_NAMES_TAKEN, false},
      {"done.txt", TASK_STATE_DONE, 0, false},
  };
  for (const auto& c : cases) {
    TaskElementRecord e = FileElement(c.name, "abc");
    e.Conflict = c.conflict;
    e.ElementId = plat::FromUtf8(std::string("C-") + c.name);
    auto task = TaskInItem(e);
    task->SetElementState(c.state);
    task->CommitTaskElement();
    EXPECT_EQ(HasCall(host_, L"DropEmpty " + e.ElementId), c.asked) << c.name;
  }
}

// A deleted upload into names the destination had leaves the catalogue cache; a commit
// without an item touches nothing.
TEST_F(UploadTaskTest, CommitOfDeletedUploadDropsItsCacheEntry) {
  TaskElementRecord e = FileElement("a.txt", "abc");
  e.Conflict = CONFLICT_CUT_NAMES_TAKEN;
  auto alone = Task(e);
  alone->SetElementState(TASK_STATE_DELETED);
  alone->CommitTaskElement();
  EXPECT_TRUE(host_.Calls().empty());

  auto task = TaskInItem(e);
  task->Cancel();
  task->SetElementState(TASK_STATE_DELETED);
  task->CommitTaskElement();
  EXPECT_TRUE(HasCall(host_, L"DeleteCache " + e.Key()));
  EXPECT_EQ(Row(e).TASK_STATE, TASK_STATE_DELETED);
}

}  // namespace
