#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <memory>
#include <thread>

#include "CurlFixture.h"
#include "http/curl/DownLoadCurl.h"
#include "plat/Tick.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr plat::DWORD kFinishWaitMs = 20000;

class CurlTransfer : public CurlTest {
 protected:
  std::wstring Local(const std::string& name) const { return plat::FromUtf8(dir_.File(name)); }

  // A task for the file, created on the heap as owners do.
  std::unique_ptr<tagTaskInfo> Task(const std::string& name, bool upload, const std::wstring& url,
                                    const std::wstring& header = L"") {
    auto task = std::make_unique<tagTaskInfo>(Local(name), 0, upload ? 1 : 0, 128);
    task->m_strUrl = url;
    task->m_strHeader = header;
    return task;
  }

  static void SetProgress(tagTaskInfo& task, plat::UINT64 done, plat::UINT64 total) {
    tagTaskProgress* progress = task.LockProgress();
    progress->nDoneSize = done;
    progress->nTotalSize = total;
    task.UnlockProgress();
  }

  static tagTaskProgress Progress(tagTaskInfo& task) {
    tagTaskProgress copy = *task.LockProgress();
    task.UnlockProgress();
    return copy;
  }

  // Starts the transfer and waits for its end; the final state, or 0 when it did not start.
  static plat::DWORD Run(tagTaskInfo& task, int kind) {
    if (!CCurlNetRequest::sDownLoadOrUpLoadFileEx(&task, kind)) return 0;
    EXPECT_TRUE(task.WaitFinished(kFinishWaitMs));
    return task.GetState();
  }

  support::TempDir dir_;
};

const std::string& Blob() {
  static const std::string blob = CurlTest::Pattern(100000, 7);
  return blob;
}

struct DownloadCase {
  const char* name;
  std::string existing;  // the target's content before the download
  plat::UINT64 done;
  plat::UINT64 total;
  std::wstring header;
  std::string query;
  plat::DWORD state;
  std::string result;  // the target's content afterwards
  plat::UINT64 rewinds = 0;  // the download went back to the file's start
};

// Downloads resume at the bytes done: the target is cut there first, a 206 continues only at
// that offset, a 200 restarts when it is the whole file and continues when it is the rest.
// The target never grows past the whole size (the total, else the range's end): a longer
// reply fails with the total written.
TEST_F(CurlTransfer, DownloadsResumeOnlyWhereTheReplyContinues) {
  const std::string& blob = Blob();
  const std::string head = blob.substr(0, 40000);
  const std::string garbage = Pattern(30000, 99);
  const std::wstring range = L"Range: bytes=40000-99999\r\n";
  const DownloadCase cases[] = {
      {"fresh into a longer file", Pattern(150000, 3), 0, 0, L"", "", STATUS_SUCC, blob},
      {"206 at the bytes done", head + garbage, 40000, 100000, range, "", STATUS_SUCC, blob},
      {"206 at the bytes done, size from the range", head + garbage, 40000, 0, range, "", STATUS_SUCC, blob},
      {"206 one byte late", head + garbage, 40000, 100000, range, "mode=shift", STATUS_FAILED, head},
      {"200 whole file", head + garbage, 40000, 100000, range, "mode=full", STATUS_SUCC, blob, 1},
      {"200 exactly the rest", head + garbage, 40000, 100000, range, "mode=rest", STATUS_SUCC, blob},
      {"200 of unknown size", head, 40000, 0, L"Range: bytes=40000-\r\n", "mode=full", STATUS_FAILED, head},
      {"200 whole, size from the range", head, 40000, 0, range, "mode=full", STATUS_SUCC, blob, 1},
      {"missing file", head + garbage, 40000, 100000, range, "", STATUS_FAILED, head},
      {"one byte short of the total", "", 0, 100001, L"", "", STATUS_FAILED, blob},
      {"longer than the total", "", 0, 60000, L"", "", STATUS_FAILED, blob.substr(0, 60000)},
  };
  PutBlob("b", blob);
  for (const DownloadCase& c : cases) {
    support::WriteFile(dir_.File("target"), c.existing);
    std::string name = std::string(c.name) == "missing file" ? "nothing" : "b";
    auto task = Task("target", false, BlobUrl(name, c.query), c.header);
    SetProgress(*task, c.done, c.total);
    EXPECT_EQ(Run(*task, TASK_KIND_DOWNLOAD), c.state) << c.name;
    EXPECT_TRUE(support::ReadFile(dir_.File("target")) == c.result) << c.name;
    EXPECT_EQ(Progress(*task).nDoneSize, c.result.size()) << c.name;
    EXPECT_EQ(Progress(*task).nRewinds, c.rewinds) << c.name;
  }
}

// A fresh download learns its total from the reply and ends done.
TEST_F(CurlTransfer, DownloadTakesTotalFromReply) {
  PutBlob("b", Blob());
  auto task = Task("target", false, BlobUrl("b"));
  EXPECT_EQ(Run(*task, TASK_KIND_DOWNLOAD), static_cast<plat::DWORD>(STATUS_SUCC));
  tagTaskProgress progress = Progress(*task);
  EXPECT_EQ(progress.nTotalSize, Blob().size());
  EXPECT_EQ(progress.nDoneSize, Blob().size());
  EXPECT_EQ(progress.nCurPos, Blob().size());
}

// An empty file is done with 0 of 0 bytes.
TEST_F(CurlTransfer, EmptyFileDownloadEndsDone) {
  PutBlob("empty", "");
  support::WriteFile(dir_.File("target"), "old");
  auto task = Task("target", false, BlobUrl("empty"));
  EXPECT_EQ(Run(*task, TASK_KIND_DOWNLOAD), static_cast<plat::DWORD>(STATUS_SUCC));
  EXPECT_EQ(support::ReadFile(dir_.File("target")), "");
}

// A reply cut off mid-body fails the transfer as one the service fell away from, with what
// arrived counted.
TEST_F(CurlTransfer, DroppedConnectionFailsDownload) {
  PutBlob("b", Blob());
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop("/__test/blob/b", 5000)));
  auto task = Task("target", false, BlobUrl("b"));
  EXPECT_EQ(Run(*task, TASK_KIND_DOWNLOAD), static_cast<plat::DWORD>(STATUS_FAILED | STATUS_NO_ANSWER));
  EXPECT_EQ(Progress(*task).nDoneSize, 5000u);
}

// A data request refused for its credentials (401) fails as one whose sign-in the service
// no longer takes; another refusal does not say so.
TEST_F(CurlTransfer, RefusedCredentialsMarkTheFailure) {
  PutBlob("b", Blob());
  for (const int status : {401, 403}) {
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status("/__test/blob/b", status)));
    auto task = Task("target", false, BlobUrl("b"));
    const plat::DWORD refused = status == 401 ? plat::DWORD{STATUS_SIGNIN_REFUSED} : 0;
    EXPECT_EQ(Run(*task, TASK_KIND_DOWNLOAD), static_cast<plat::DWORD>(STATUS_FAILED | refused)) << status;
  }
}

// Tasks the engine cannot run are refused before anything is sent; only a download whose
// task has already finished is marked failed.
TEST_F(CurlTransfer, UnsendableTasksAreRefused) {
  PutBlob("b", Blob());
  support::WriteFile(dir_.File("up"), "data");
  auto finishedDownload = Task("d1", false, BlobUrl("b"));
  finishedDownload->SignalFinished();
  EXPECT_FALSE(CCurlNetRequest::sDownLoadFileEx(finishedDownload.get()));
  EXPECT_EQ(finishedDownload->GetState(), static_cast<plat::DWORD>(STATUS_FAILED));

  auto finishedUpload = Task("up", true, BlobUrl("u"));
  finishedUpload->SignalFinished();
  EXPECT_FALSE(CCurlNetRequest::sUpLoadFileEx(finishedUpload.get()));
  EXPECT_EQ(finishedUpload->GetState(), 0u);

  auto noEvent = Task("d2", false, BlobUrl("b"));
  noEvent->m_hFinished.reset();
  EXPECT_FALSE(CCurlNetRequest::sDownLoadFileEx(noEvent.get()));
  EXPECT_EQ(noEvent->GetState(), 0u);

  auto closed = Task("d3", false, BlobUrl("b"));
  closed->CloseFile();
  EXPECT_FALSE(CCurlNetRequest::sDownLoadOrUpLoadFileEx(closed.get(), TASK_KIND_DOWNLOAD));

  auto otherKind = Task("d4", false, BlobUrl("b"));
  EXPECT_FALSE(CCurlNetRequest::sDownLoadOrUpLoadFileEx(otherKind.get(), 5));
  EXPECT_FALSE(CCurlNetRequest::sDownLoadOrUpLoadFileEx(nullptr, TASK_KIND_DOWNLOAD));

  CCurlNetRequest::StopReq(1);
  auto stopped = Task("d5", false, BlobUrl("b"));
  EXPECT_FALSE(CCurlNetRequest::sDownLoadFileEx(stopped.get()));
  EXPECT_FALSE(stopped->WaitFinished(0));
  CCurlNetRequest::StopReq(0);
  EXPECT_TRUE(Emu().Journal().empty());
}

struct Owner {
  std::atomic<int> calls{0};
  std::atomic<plat::DWORD> stateAtEvent{0};
};

void CountCall(void* data) { static_cast<Owner*>(data)->calls++; }

// The state is set before the finished event, the callback runs after it, and the owner may
// free the task as soon as the event is set. (AddressSanitizer reports any later touch.)
TEST_F(CurlTransfer, OwnerMayFreeTaskOnceFinished) {
  PutBlob("b", Blob());
  Owner owner;
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    auto task = Task("target" + std::to_string(round), false, BlobUrl("b"));
    task->m_pfnCallback = &CountCall;
    task->m_pUserData = &owner;
    tagTaskInfo* raw = task.release();
    std::thread watcher([raw, &owner] {
      raw->WaitFinished(plat::INFINITE);
      owner.stateAtEvent = raw->GetState();
      delete raw;
    });
    bool started = CCurlNetRequest::sDownLoadFileEx(raw);
    if (!started) raw->SignalFinished();
    watcher.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(owner.stateAtEvent.load(), static_cast<plat::DWORD>(STATUS_SUCC));
  }
  for (int i = 0; i < 500 && owner.calls < kRounds; ++i) plat::Sleep(10);
  EXPECT_EQ(owner.calls.load(), kRounds);
}

// A write that finds the disk full ends the task as disk full, not just failed.
TEST_F(CurlTransfer, FullDiskEndsDownloadAsDiskFull) {
  support::TempDir mountPoint;
  if (mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "a small tmpfs cannot be mounted here";
  }
  PutBlob("b", Pattern(400000));
  plat::DWORD state = 0;
  {
    tagTaskInfo task(plat::FromUtf8(mountPoint.File("target")), 0, 0, 128);
    task.m_strUrl = BlobUrl("b");
    state = Run(task, TASK_KIND_DOWNLOAD);
  }
  umount2(mountPoint.Path().c_str(), MNT_DETACH);
  EXPECT_EQ(state, static_cast<plat::DWORD>(STATUS_DISK_FULL));
}

struct UploadCase {
  const char* name;
  std::string stored;  // the blob before the upload
  plat::UINT64 done;
  std::wstring header;
  bool compressed;
  plat::UINT64 total;  // the task's total afterwards
};

// Uploads send the file from the bytes done to its end, plain or compressed on the fly; the
// total comes from the header text or the file's size, and a compressed upload's progress
// reports leave the task's total and rate alone.
TEST_F(CurlTransfer, UploadsSendTheRestOfTheFile) {
  const std::string file = Pattern(300000, 5);
  support::WriteFile(dir_.File("source"), file);
  const UploadCase cases[] = {
      {"whole file", "", 0, L"", false, 300000},
      {"resumed", file.substr(0, 100000), 100000, L"Range: bytes=100000-299999\r\ncontentSize: 300000\r\n", false,
       200000},
      {"compressed", "", 0, L"Content-Encoding: gzip\r\n", true, 300000},
  };
  for (const UploadCase& c : cases) {
    PutBlob("u", c.stored);
    auto task = Task("source", true, BlobUrl("u"), L"Content-Type: application/octet-stream\r\n" + c.header);
    task->m_bCompressed = c.compressed;
    task->SetResumePos(c.done);
    EXPECT_EQ(Run(*task, TASK_KIND_UPLOAD), static_cast<plat::DWORD>(STATUS_SUCC)) << c.name;
    EXPECT_TRUE(ReadBlob("u") == file) << c.name;
    tagTaskProgress progress = Progress(*task);
    EXPECT_EQ(progress.nDoneSize, file.size()) << c.name;
    EXPECT_EQ(progress.nTotalSize, c.total) << c.name;
    if (c.compressed) {
      EXPECT_EQ(progress.dRate, 0) << c.name;
    }
  }
}

// An upload answered with a status outside the accepted list fails.
TEST_F(CurlTransfer, UploadStatusOutsideListFails) {
  support::WriteFile(dir_.File("source"), Pattern(1000));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status("/__test/blob/u", 201)));
  auto task = Task("source", true, BlobUrl("u"));
  EXPECT_EQ(Run(*task, TASK_KIND_UPLOAD), static_cast<plat::DWORD>(STATUS_FAILED));
}

// Transfer contexts are listed by kind while they live.
TEST_F(CurlTransfer, ContextsAreListedByKind) {
  auto task = Task("target", false, BlobUrl("b"));
  {
    tagDownLoadCurl context(task->GetFile(), task.get(), nullptr);
    EXPECT_EQ(CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_DOWNLOAD), 1u);
    EXPECT_EQ(context.m_bStop.load(), 0);
  }
  EXPECT_EQ(CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_DOWNLOAD), 0u);
  task->SignalFinished();
  tagDownLoadCurl finished(task->GetFile(), task.get(), nullptr);
  EXPECT_EQ(finished.m_bStop.load(), 1);
}

}  // namespace
