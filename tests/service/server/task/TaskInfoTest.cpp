#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

class TaskInfo : public ::testing::Test {
 protected:
  std::wstring Path(const std::string& name) const { return plat::FromUtf8(dir_.File(name)); }

  support::TempDir dir_;
};

// A download target that exists is opened as it is (the engine, not the record, decides
// what to keep); a missing one is created.
TEST_F(TaskInfo, DownloadTargetIsOpenedOrCreatedButNotCut) {
  support::WriteFile(dir_.File("old"), "old contents");
  tagTaskInfo existing(Path("old"), 0, 0, 128);
  EXPECT_EQ(existing.GetState(), 0u);
  plat::INT64 size = -1;
  ASSERT_EQ(existing.GetFile()->Size(&size), plat::ERROR_SUCCESS);
  EXPECT_EQ(size, 12);

  tagTaskInfo created(Path("new"), 0, 0, 128);
  EXPECT_EQ(created.GetState(), 0u);
  EXPECT_TRUE(created.GetFile()->IsOpen());
}

// A file that does not open marks the record failed from the start; the state passed in
// is kept beside it.
TEST_F(TaskInfo, UnopenableFileMarksFailed) {
  tagTaskInfo missingUpload(Path("missing"), 0, 1, 128);
  EXPECT_EQ(missingUpload.GetState(), static_cast<plat::DWORD>(STATUS_FAILED));
  EXPECT_FALSE(missingUpload.GetFile()->IsOpen());

  tagTaskInfo noFolder(Path("no/such/folder"), STATUS_DOWNLOAD, 0, 128);
  EXPECT_EQ(noFolder.GetState(), static_cast<plat::DWORD>(STATUS_DOWNLOAD | STATUS_FAILED));
}

// Setting a state replaces the flags and ends the record's use of the file; closing again
// changes nothing.
TEST_F(TaskInfo, SetStateReplacesFlagsAndClosesFile) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  task.SetState(STATUS_FAILED);
  task.SetState(STATUS_SUCC);
  EXPECT_EQ(task.GetState(), static_cast<plat::DWORD>(STATUS_SUCC));
  EXPECT_FALSE(task.GetFile()->IsOpen());
  EXPECT_TRUE(task.CloseFile());
  EXPECT_EQ(task.GetFile()->Write("x", 1), plat::ERROR_INVALID_HANDLE);
}

// Stop is state 4 with the file closed.
TEST_F(TaskInfo, StopSetsStopStateAndClosesFile) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  task.Stop();
  EXPECT_EQ(task.GetState(), static_cast<plat::DWORD>(STATUS_STOP));
  EXPECT_FALSE(task.GetFile()->IsOpen());
}

// A wait that times out leaves the event alone, so a signal is never lost: every later wait
// sees it.
TEST_F(TaskInfo, FinishedEventIsNeverReset) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  EXPECT_FALSE(task.WaitFinished(0));
  EXPECT_FALSE(task.WaitFinished(20));
  task.SignalFinished();
  EXPECT_TRUE(task.WaitFinished(0));
  EXPECT_TRUE(task.WaitFinished(0));
  EXPECT_TRUE(task.WaitFinished());
}

// A record without a finished event counts as finished at once; signalling it does nothing.
TEST_F(TaskInfo, WithoutEventWaitIsImmediate) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  task.m_hFinished.reset();
  EXPECT_FALSE(task.HasFinishedEvent());
  EXPECT_TRUE(task.WaitFinished(0));
  task.SignalFinished();
  task.NotifyCallback();
}

struct Seen {
  tagTaskInfo* task = nullptr;
  plat::DWORD state = 0;
  bool signalled = false;
  int calls = 0;
};

void Record(void* data) {
  auto* seen = static_cast<Seen*>(data);
  ++seen->calls;
  if (seen->task) {
    seen->state = seen->task->GetState();
    seen->signalled = seen->task->WaitFinished(0);
  }
}

// Finish sets the state, then the event, then calls the callback with its user data.
TEST_F(TaskInfo, FinishOrdersStateEventCallback) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  Seen seen{&task};
  task.m_pfnCallback = &Record;
  task.m_pUserData = &seen;
  task.Finish(STATUS_SUCC);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.state, static_cast<plat::DWORD>(STATUS_SUCC));
  EXPECT_TRUE(seen.signalled);
  EXPECT_FALSE(task.GetFile()->IsOpen());
}

// NotifyCallback signals before it calls; without a callback it only signals.
TEST_F(TaskInfo, NotifyCallbackSignalsThenCalls) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  task.NotifyCallback();
  EXPECT_TRUE(task.WaitFinished(0));

  tagTaskInfo second(Path("u"), 0, 0, 128);
  Seen seen{&second};
  second.m_pfnCallback = &Record;
  second.m_pUserData = &seen;
  second.NotifyCallback();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.signalled);
}

void Count(void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }

// The owner frees the record the moment it is signalled, while the finishing thread is
// still inside Finish or NotifyCallback: neither may read the record after the signal.
// (AddressSanitizer reports any such read.)
TEST_F(TaskInfo, OwnerMayFreeRecordOnceSignalled) {
  std::atomic<int> calls{0};
  for (int round = 0; round < 200; ++round) {
    auto* task = new tagTaskInfo(Path("t"), 0, 0, 128);
    task->m_pfnCallback = &Count;
    task->m_pUserData = &calls;
    std::thread owner([task] {
      task->WaitFinished(plat::INFINITE);
      delete task;
    });
    if (round % 2) {
      task->Finish(STATUS_SUCC);
    } else {
      task->NotifyCallback();
    }
    owner.join();
  }
  EXPECT_EQ(calls.load(), 200);
}

// The resume position is the bytes done, where the transfer starts; the body is kept in the
// ANSI code page.
TEST_F(TaskInfo, ResumePositionAndBody) {
  tagTaskInfo task(Path("t"), 0, 0, 128);
  task.SetResumePos(0x1'0000'0005ull);
  tagTaskProgress* progress = task.LockProgress();
  EXPECT_EQ(progress->nDoneSize, 0x1'0000'0005ull);
  EXPECT_EQ(progress->nTotalSize, 0u);
  task.UnlockProgress();

  task.SetBody(L"a\u00E9");
  EXPECT_EQ(task.m_strBody, "a\xC3\xA9");
  task.SetErrorText(L"206");
  EXPECT_EQ(task.GetErrorText(), L"206");
}

}  // namespace
