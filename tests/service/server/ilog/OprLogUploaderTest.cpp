#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "server/src/ilog/OprLogQueue.h"
#include "server/src/ilog/OprLogUploader.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

// Drives the worker's passes by hand, with a service that is ready when told and an upload
// that records each batch and reports, as scripted, whether the service answered.
class OprLogUploaderTest : public ::testing::Test {
 protected:
  OprLogUploaderTest() {
    clock_.ObserveWaits([this](plat::DWORD ms) {
      std::lock_guard<std::mutex> hold(waitsLock_);
      waits_.push_back(ms);
    });
  }

  void Queue(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(queue_.Append(L"<key>" + std::to_wstring(next_++) + L"</key>"), COprLogQueue::kQueued);
      uploader_.Counted();
    }
  }

  void Passes(int count) {
    for (int i = 0; i < count; ++i) uploader_.Pass();
  }

  std::size_t BatchSize(std::size_t batch) const { return batch < batches_.size() ? batches_[batch].size() : 0; }

  // The time-out of the worker's latest wait on the clock.
  plat::DWORD LastWait() {
    std::lock_guard<std::mutex> hold(waitsLock_);
    return waits_.empty() ? 0 : waits_.back();
  }

  support::TempDir dir_;
  COprLogQueue queue_{dir_.File("OrvaneReport")};
  std::atomic<bool> ready_{true};  // read by the worker
  std::vector<bool> answered_;  // per upload in order: false for a failed exchange; true once used up
  std::vector<std::vector<std::wstring>> batches_;
  int next_ = 0;
  std::mutex waitsLock_;
  std::vector<plat::DWORD> waits_;
  support::ManualClock clock_;  // the worker's; only the threads' tests move it
  COprLogUploader uploader_{queue_, [this] { return ready_.load(); },
                            [this](const std::vector<std::wstring>& texts) {
                              batches_.push_back(texts);
                              const std::size_t i = batches_.size() - 1;
                              return i < answered_.size() ? answered_[i] : true;
                            },
                            clock_};
};

// Passes before the service is ready do nothing and do not count: the first ready pass
// takes what was queued meanwhile.
TEST_F(OprLogUploaderTest, FirstReadyPassTakesTheQueue) {
  ready_ = false;
  Queue(3);
  Passes(500);
  EXPECT_TRUE(batches_.empty());
  ready_ = true;
  Passes(1);
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0], (std::vector<std::wstring>{L"<key>0</key>", L"<key>1</key>", L"<key>2</key>"}));
  EXPECT_FALSE(plat::FileExists(queue_.PendingPath()));
  EXPECT_FALSE(plat::FileExists(queue_.QueuePath()));
}

// After a batch the queue is taken again once more than kPeriodPasses passes went by, or
// on the pass after kCountTrigger records were queued.
TEST_F(OprLogUploaderTest, ScheduleOfTheFollowingBatches) {
  Passes(1);
  EXPECT_TRUE(batches_.empty());  // nothing queued: nothing sent
  Queue(5);
  Passes(COprLogUploader::kPeriodPasses);
  EXPECT_TRUE(batches_.empty());
  Passes(1);
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(BatchSize(0), 5u);

  Queue(COprLogUploader::kCountTrigger - 1);
  Passes(10);
  EXPECT_EQ(batches_.size(), 1u);
  Queue(1);
  Passes(1);
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(BatchSize(1), static_cast<std::size_t>(COprLogUploader::kCountTrigger));
}

// A batch whose exchange failed is kept and sent again, before anything queued later; once
// the service answered it is gone.
TEST_F(OprLogUploaderTest, FailedExchangeIsSentAgain) {
  answered_ = {false, false, true, true};
  Queue(2);
  Passes(1);
  Queue(1);
  Passes(COprLogUploader::kPeriodPasses + 1);
  Passes(COprLogUploader::kPeriodPasses + 1);
  ASSERT_EQ(batches_.size(), 3u);
  EXPECT_EQ(batches_[0], batches_[1]);
  EXPECT_EQ(batches_[1], batches_[2]);
  EXPECT_EQ(BatchSize(2), 2u);
  Passes(COprLogUploader::kPeriodPasses + 1);
  ASSERT_EQ(batches_.size(), 4u);
  EXPECT_EQ(batches_[3], (std::vector<std::wstring>{L"<key>2</key>"}));
}

// A queue file without a readable entry is dropped without an upload.
TEST_F(OprLogUploaderTest, UnreadableQueueIsDroppedUnsent) {
  ASSERT_EQ(plat::MakeDirs(dir_.File("OrvaneReport")), 0);
  support::WriteFile(queue_.QueuePath(), std::string(8, '\0'));
  ASSERT_TRUE(plat::FileExists(queue_.QueuePath()));
  Passes(1);
  EXPECT_TRUE(batches_.empty());
  EXPECT_FALSE(plat::FileExists(queue_.QueuePath()));
  EXPECT_FALSE(plat::FileExists(queue_.PendingPath()));
}

// The worker starts once. Its first pass comes at once; then it sleeps over the passes that
// would only count, in one wait of the clock, until the period's pass 301 s later. A record
// that reaches the count cuts the wait short: its batch goes at the next second of the pass
// grid. Once stopped it never starts again.
TEST_F(OprLogUploaderTest, WorkerSleepsOverPassesThatOnlyCount) {
  Queue(2);
  ASSERT_TRUE(uploader_.Start());
  EXPECT_TRUE(uploader_.Start());
  ASSERT_TRUE(clock_.AwaitWaits(1));
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(BatchSize(0), 2u);
  EXPECT_EQ(LastWait(), (COprLogUploader::kPeriodPasses + 1) * COprLogUploader::kPassMs);

  clock_.Advance(2500);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(clock_.WaitsBegun(), 1u);
  Queue(COprLogUploader::kCountTrigger);
  ASSERT_TRUE(clock_.AwaitWaits(2));
  EXPECT_EQ(LastWait(), 500u);
  EXPECT_EQ(batches_.size(), 1u);
  clock_.Advance(500);
  ASSERT_TRUE(clock_.AwaitWaits(3));
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(BatchSize(1), static_cast<std::size_t>(COprLogUploader::kCountTrigger));

  Queue(1);
  clock_.Advance(COprLogUploader::kPeriodPasses * COprLogUploader::kPassMs + COprLogUploader::kPassMs - 1);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(batches_.size(), 2u);
  clock_.Advance(1);
  ASSERT_TRUE(clock_.AwaitWaits(4));
  ASSERT_EQ(batches_.size(), 3u);
  EXPECT_EQ(BatchSize(2), 1u);

  uploader_.Stop(5000);
  EXPECT_FALSE(uploader_.Running());
  EXPECT_FALSE(uploader_.Start());
}

// Until the service is ready the worker waits without a time-out; told that it may be ready,
// it takes the queue at the next second of its pass grid.
TEST_F(OprLogUploaderTest, WorkerWaitsForTheServiceWithoutTimeOut) {
  ready_ = false;
  Queue(2);
  ASSERT_TRUE(uploader_.Start());
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_EQ(LastWait(), plat::INFINITE);
  clock_.Advance(5000);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(clock_.WaitsBegun(), 1u);
  EXPECT_TRUE(batches_.empty());

  ready_ = true;
  uploader_.Wake();
  ASSERT_TRUE(clock_.AwaitWaits(2));
  EXPECT_EQ(LastWait(), 1000u);
  EXPECT_TRUE(batches_.empty());
  clock_.Advance(1000);
  ASSERT_TRUE(clock_.AwaitWaits(3));
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(BatchSize(0), 2u);
  uploader_.Stop(5000);
}

}  // namespace
