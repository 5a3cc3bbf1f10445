/*
 * Sets the stage for tests of an upload task: local files in a temporary folder, matching element
 * rows in the fake host's table, and prepared answers in the fake service. A test makes an
 * element, sets the answers the run will meet, then binds a task to that element and runs it.
 * Tasks share host_ and service_, so rows and recorded calls can be read back afterwards.
 */
#include "UploadFixture.h"

#include <filesystem>

#include "Database/ITaskElementT.h"
#include "RunningItem.h"
#include "Tool/FileMd5.h"
#include "Transport/Records/TaskRows.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

void FreeTask::operator()(CTransportUploadTask* task) const {
  // The zero wait only asks whether the transfer has ended; one that has keeps its own flags.
  if (task->Request != nullptr && !task->Request->WaitFinished(0)) task->Request->Finish(STATUS_STOP);
  delete task;
}

UploadFixture::UploadFixture() { std::filesystem::create_directories(Local("")); }

std::wstring UploadFixture::LocalW(const std::string& name) const { return plat::FromUtf8(Local(name)); }

std::wstring UploadFixture::Md5Of(const std::string& bytes) const {
  // Lies beside up/, not in it, so it cannot overwrite an element's file.
  const std::string scratch = dir_.File("scratch");
  support::WriteFile(scratch, bytes);
  std::wstring md5;
  EXPECT_EQ(GetFileMd5Hex(plat::FromUtf8(scratch), md5, nullptr), 0);
  return md5;
}

TaskElementRecord UploadFixture::FileElement(const std::string& name, const std::string& content) {
  support::WriteFile(Local(name), content);
  TaskElementRecord e;
  e.TaskItemId = kItemId;
  e.TaskIndex = 2;
  e.Upload = 1;
  e.State = TASK_STATE_WAITING;
  // Stands in until a successful run puts the service's id here.
  e.ElementId = kVirtualId;
  e.VirtualId = kVirtualId;
  e.ParentId = kParentId;
  e.ElementName = plat::FromUtf8(name);
  e.ElementPath = LocalW("");
  e.TotalSize = static_cast<std::int64_t>(content.size());
  // The row is a snapshot: what a test later sets on the returned copy, such as SharePath, is not
  // in it.
  InsertRow(e);
  return e;
}

TaskElementRecord UploadFixture::FolderElement(const std::string& name) {
  std::filesystem::create_directories(Local(name));
  TaskElementRecord e;
  e.TaskItemId = kItemId;
  e.TaskIndex = 1;
  e.Upload = 1;
  e.IsDirectory = 1;
  e.ElementId = kVirtualId;
  e.VirtualId = kVirtualId;
  e.ParentId = kParentId;
  e.ElementName = plat::FromUtf8(name);
  e.ElementPath = LocalW("");
  InsertRow(e);
  return e;
}

void UploadFixture::InsertRow(const TaskElementRecord& e) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(host_.TaskElementTable().Insert(ElementToRow(e)));
}

// Looks up by item, path and name, so a record kept from before the run still finds its row after
// ElementId changed.
tagTaskElementInfo UploadFixture::Row(const TaskElementRecord& e) {
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = e.TaskItemId;
  row.ELEMENT_PATH = e.ElementPath;
  row.ELEMENT_NAME = e.ElementName;
  EXPECT_TRUE(host_.TaskElementTable().GetByItemPathName(row));
  return row;
}

UploadTaskPtr UploadFixture::Task(const TaskElementRecord& e, int maxTrytimes) {
  UploadTaskPtr task(new CTransportUploadTask(host_, service_));
  task->Init(e, nullptr);
  task->MaxTrytimes = maxTrytimes;
  return task;
}

UploadTaskPtr UploadFixture::TaskInItem(const TaskElementRecord& e, int maxTrytimes) {
  QueuedTaskItem queued;
  queued.Item.TaskItemId = e.TaskItemId;
  // The sole element's size is the item's whole size: a 10-byte file ends with CompletedSize 10.
  queued.Item.TotalSize = e.TotalSize;
  queued.Item.Conflict = e.Conflict;
  queued.Item.IsDirectory = e.IsDirectory;
  queued.Queue[e.TaskIndex] = e;
  UploadTaskPtr task(new CTransportUploadTask(host_, service_));
  RunInOwnItem(item_, host_, queued, *task);
  task->MaxTrytimes = maxTrytimes;
  return task;
}

void UploadFixture::AnswerAnnouncement(bool needUpload) {
  tagNewContentInfo content;
  content.contentID = L"CID1";
  content.isNeedUpload = needUpload ? 1 : 0;
  content.fileEtag = L"etag-1";
  content.fileVersion = L"v1";
  // Without data to send there is no task id or address, only the content id.
  service_.uploadRequestAnswer.uploadTaskID = needUpload ? L"TASK1" : L"";
  service_.uploadRequestAnswer.redirectionUrl = needUpload ? L"http://upload/TASK1" : L"";
  service_.uploadRequestAnswer.vecNewContentIDList = {content};
}

void UploadFixture::ServeUpload(std::uint64_t done, plat::DWORD flags) {
  // Captured by value, because the answer runs after this function has returned.
  service_.uploadAnswer = [done, flags](tagTaskInfo& task) {
    tagTaskProgress* progress = task.LockProgress();
    progress->nDoneSize = done;
    task.UnlockProgress();
    if (flags != 0) task.Finish(flags);
  };
}

void UploadFixture::AnswerTaskQuery(const std::wstring& url, const std::wstring& pgs) {
  tagUploadTaskInfo info;
  // Same ids as in AnswerAnnouncement, so the record matches the announced upload.
  info.taskID = L"TASK1";
  info.uploadURL = url;
  info.fileUploadInfos.push_back({L"name", pgs, L"CID1", L""});
  service_.queryAnswer = {info};
}

void UploadFixture::WriteSdkConfig(const std::string& lines) {
  plat::MakeDirs(plat::ConfigDir());
  // Rewrites the whole file, so settings from an earlier call do not linger.
  support::WriteFile(plat::JoinPath(plat::ConfigDir(), "sdkconfig.ini"), "[SDK]\n" + lines);
}
