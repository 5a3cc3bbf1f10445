/*
 * Sets up incremental-upload tests over a fake host and service. A test writes the local file and
 * builds its element, scripts the service's answers, then starts a task that meets those answers
 * while TMPDIR points into the test's own folder. One task is held at a time, and a transfer still
 * open is ended before its task is replaced or destroyed.
 */
#include "IncUploadTaskFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "RunningItem.h"
#include "TaskTrees.h"
#include "deltasum/DeltaSum.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace fs = std::filesystem;

ScopedTmpDir::ScopedTmpDir(const std::string& path) {
  fs::create_directories(path);
  // The value is copied before setenv, which may invalidate getenv's pointer; the flag tells an
  // empty TMPDIR from an unset one.
  if (const char* old = std::getenv("TMPDIR")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  ::setenv("TMPDIR", path.c_str(), 1);
}

ScopedTmpDir::~ScopedTmpDir() {
  if (hadPrevious_) {
    ::setenv("TMPDIR", previous_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

FileStamp ProbedIncUploadTask::LocalFileStamp(const std::wstring& path) {
  FileStamp stamp = CTransportIncUploadTask::LocalFileStamp(path);
  // With changesAhead at 1, the first look gives the true stamp, the second one a nanosecond
  // later, and further looks the true stamp again.
  if (afterDelta_ && changesAhead > 0) {
    --changesAhead;
    ++stamp.writeTimeNs;
  }
  // Flips on every look, even with no changes ahead, so an extra look shifts which ones can be
  // bumped.
  afterDelta_ = !afterDelta_;
  return stamp;
}

IncUploadTaskTest::IncUploadTaskTest() { fs::create_directories(Local("")); }

// Members are destroyed after this body, so the task and the service still exist here.
IncUploadTaskTest::~IncUploadTaskTest() { EndOpenTransfer(); }

void IncUploadTaskTest::ResetService() {
  service_.uploadRequestAnswer = {};
  service_.uploadRequestResult = 0;
  service_.uploadRequests.clear();
  service_.uploadResult = 0;
  service_.uploadAnswer = nullptr;
  service_.uploads.clear();
  service_.syncAnswer.clear();
  service_.syncResult = 0;
  service_.syncWriteSummary = nullptr;
  service_.syncRequests.clear();
  service_.servletResult = 0;
  service_.servletSeesBody = nullptr;
  service_.servlets.clear();
  service_.queryAnswer.clear();
  service_.queryResult = 0;
  service_.queries.clear();
  service_.deletes.clear();
}

void IncUploadTaskTest::EndOpenTransfer() {
  if (task_ && task_->Request && !task_->Request->WaitFinished(0)) task_->Request->Finish(STATUS_STOP);
}

std::vector<std::string> IncUploadTaskTest::TempFiles() const {
  std::vector<std::string> names;
  const std::string folder = dir_.File("tmp/OrvaneMgr-" + std::to_string(geteuid()));
  if (!fs::exists(folder)) return names;
  // Directory order is unspecified, so sort the names before comparing several.
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TaskElementRecord IncUploadTaskTest::Element(const std::string& content) {
  support::WriteFile(Local("doc.bin"), content);
  TaskElementRecord e =
      FileElement(7, 1, plat::FromUtf8(Local("")), L"doc.bin", static_cast<std::int64_t>(content.size()));
  e.Conflict = CONFLICT_INC_UPLOAD;
  e.ElementId = L"C0FFEE";
  e.ParentId = L"P1";
  e.FileEtag = L"etag-1";
  e.FileVersion = L"v1";
  return e;
}

ProbedIncUploadTask& IncUploadTaskTest::Start(const TaskElementRecord& element, bool withItem) {
  EndOpenTransfer();
  task_ = std::make_unique<ProbedIncUploadTask>(host_, service_);
  if (withItem) {
    RunInOwnItem(item_, host_, QueuedItem(element.TaskItemId, {element}), *task_);
  } else {
    task_->Init(element, item_);
  }
  task_->InitRunState();
  return *task_;
}

tagSyncUlDlRsp IncUploadTaskTest::Record(const std::string& cloud, int chunk) const {
  tagSyncUlDlRsp r;
  r.contentID = L"C0FFEE";
  r.contentName = L"doc.bin";
  r.taskID = L"T-sync";
  r.redirectionUrl = L"https://up.example/servlet/T-sync";
  r.fileSize = std::to_wstring(cloud.size());
  r.chunkSize = std::to_wstring(chunk);
  r.nCheckSumLength = 100;
  // Differs from the element's etag-1 and v1, so a test can tell the announced values from the
  // local ones.
  r.fileEtag = L"etag-2";
  r.fileVersion = L"v2";
  return r;
}

void IncUploadTaskTest::AnswerSummary(const std::string& cloud, int chunk) {
  support::WriteFile(dir_.File("cloud.bin"), cloud);
  service_.syncAnswer = {Record(cloud, chunk)};
  const std::string cloudPath = dir_.File("cloud.bin");
  // A chunk of 0 still gets a summary, in blocks of 4096, while the record keeps the 0.
  const int block = chunk > 0 ? chunk : 4096;
  service_.syncWriteSummary = [cloudPath, block](const std::wstring& summary) {
    CreateSummaryFile(cloudPath.c_str(), static_cast<unsigned>(block), plat::ToUtf8(summary).c_str());
  };
}

void IncUploadTaskTest::AnswerUpload(plat::DWORD flags, std::uint64_t position) {
  service_.uploadAnswer = [flags, position](tagTaskInfo& task) {
    // The position is set before Finish, so whoever waits for the end finds it in place.
    tagTaskProgress* progress = task.LockProgress();
    progress->nDoneSize = position;
    task.UnlockProgress();
    task.Finish(flags);
  };
}
