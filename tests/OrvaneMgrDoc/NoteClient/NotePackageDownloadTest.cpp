// The package download over a start function that keeps the transfer record, standing in for
// the service library's transfer.
#include <gtest/gtest.h>

#include "NoteClient/CNotePackageDownload.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

using State = INoteDownload::State;

class NotePackageDownloadTest : public ::testing::Test {
 protected:
  CNotePackageDownload Download(int result = 0) {
    return CNotePackageDownload(kUrl, dir_.File("Jotterly.exe"), [this, result](tagTaskInfo* task) {
      record_ = task;
      return result;
    });
  }
  void SetSizes(std::uint64_t done, std::uint64_t total) {
    tagTaskProgress* progress = record_->LockProgress();
    progress->nDoneSize = done;
    progress->nTotalSize = total;
    record_->UnlockProgress();
  }
  static std::string Seen(const INoteDownload::Progress& p) {
    const char* state = p.state == State::kRunning ? "running" : p.state == State::kSucceeded ? "succeeded" : "failed";
    return std::to_string(p.done) + "/" + std::to_string(p.total) + " " + state;
  }

  static constexpr wchar_t kUrl[] = L"https://notes.example/Jotterly.exe";
  support::TempDir dir_;
  tagTaskInfo* record_ = nullptr;
};

// The record goes out once, as a download of the address into the file; its sizes are read
// as they stand, and its outcome only once its end event is set.
TEST_F(NotePackageDownloadTest, ReadsTheRecordAndItsOutcomeOnceEnded) {
  CNotePackageDownload download = Download();
  ASSERT_TRUE(download.Start());
  ASSERT_NE(record_, nullptr);
  EXPECT_EQ(record_->m_strUrl, kUrl);
  EXPECT_EQ(record_->m_nKind, TASK_KIND_DOWNLOAD);
  EXPECT_EQ(record_->m_strLocalPath, plat::FromUtf8(dir_.File("Jotterly.exe")));
  EXPECT_FALSE(download.Start()) << "started twice";
  SetSizes(40, 100);
  EXPECT_EQ(Seen(download.Read()), "40/100 running");
  SetSizes(100, 100);
  record_->SetState(STATUS_SUCC | STATUS_DOWNLOAD);
  EXPECT_EQ(Seen(download.Read()), "100/100 running") << "an outcome before the end event";
  record_->SignalFinished();
  EXPECT_EQ(Seen(download.Read()), "100/100 succeeded");
}

// Cancel stops the transfer; once it ended the download counts as failed. A start refused
// by the transfer is a failed download.
TEST_F(NotePackageDownloadTest, CancelStopsAndARefusedStartFails) {
  CNotePackageDownload download = Download();
  ASSERT_TRUE(download.Start());
  download.Cancel();
  EXPECT_NE(record_->GetState() & STATUS_STOP, 0u);
  EXPECT_EQ(download.Read().state, State::kRunning);
  record_->SignalFinished();
  EXPECT_EQ(download.Read().state, State::kFailed);

  CNotePackageDownload refused = Download(-1);
  EXPECT_FALSE(refused.Start());
  EXPECT_EQ(refused.Read().state, State::kFailed);
  refused.Cancel();
}

}  // namespace
