#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SpaceStatus/CSpaceStatus.h"
#include "SpaceWindow.h"
#include "support/ManualClock.h"

namespace space_status {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Records the quota requests; the test answers them.
class FakeSpaceService final : public ISpaceService {
 public:
  struct Call {
    std::wstring account;
    DiskInfoAnswer answer = nullptr;
    void* userData = nullptr;
  };

  std::wstring Account() override {
    std::lock_guard hold(lock_);
    return account_;
  }
  int GetDiskInfo(const std::wstring& account, DiskInfoAnswer answer, void* userData) override {
    std::lock_guard hold(lock_);
    calls_.push_back({account, answer, userData});
    changed_.notify_all();
    return result_;
  }

  void SetAccount(std::wstring account) {
    std::lock_guard hold(lock_);
    account_ = std::move(account);
  }
  void SetResult(int result) {
    std::lock_guard hold(lock_);
    result_ = result;
  }
  std::size_t Count() {
    std::lock_guard hold(lock_);
    return calls_.size();
  }
  // Until count requests came (at most 10 s).
  bool AwaitCount(std::size_t count) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
  }
  // Answers request index as the service library would.
  void Answer(std::size_t index, int status, const wchar_t* total = L"", const wchar_t* free = L"") {
    Call call;
    {
      std::lock_guard hold(lock_);
      call = calls_.at(index);
    }
    tagGetDiskInfoRet reply;
    reply.pUserData = call.userData;
    reply.diskSize = total;
    reply.freeDiskSize = free;
    call.answer(status, reply);
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::wstring account_ = L"13800000000";
  int result_ = 0;
  std::vector<Call> calls_;
};

class SpaceStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = window_.HostRecord();
    status_ = std::make_unique<CSpaceStatus>(service_, clock_);
  }
  void TearDown() override { status_.reset(); }

  // A failed answer to request index; the worker then waits for the back-off.
  void FailAndAwaitWait(std::size_t index) {
    const std::uint64_t waits = clock_.WaitsBegun();
    service_.Answer(index, 9000);
    ASSERT_TRUE(clock_.AwaitWaits(waits + 1));
  }

  support::ManualClock clock_;
  FakeSpaceService service_;
  SpaceWindow window_;
  tagSpaceRecord host_;
  std::unique_ptr<CSpaceStatus> status_;
};

// A refresh asks for the signed-in account; the answer's figures reach the host's window
// with the host's code and text, and stay readable in the status.
TEST_F(SpaceStatusTest, RefreshAnnouncesFigures) {
  status_->Update(nullptr, &host_);
  ASSERT_EQ(service_.Count(), 1u);
  service_.Answer(0, 0, L"102400", L"51200");
  ASSERT_EQ(window_.Seen().size(), 1u);
  const tagSpaceRecord& seen = window_.Seen()[0];
  EXPECT_EQ(seen.code, 7);
  EXPECT_EQ(seen.text, L"host");
  EXPECT_EQ(seen.totalText, L"100G");
  EXPECT_EQ(seen.usedText, L"50G");
  EXPECT_EQ(seen.freeText, L"50G");
  EXPECT_EQ(seen.percentUsed, 50);
  EXPECT_EQ(status_->Figures().used, 51200u);
}

// Texts that do not read give 0, a free space above the total is clamped: nothing wraps.
TEST_F(SpaceStatusTest, OddAnswersAreClamped) {
  status_->Update(nullptr, &host_);
  service_.Answer(0, 0, L"1000", L"5000");
  EXPECT_EQ(status_->Figures().free, 1000u);
  EXPECT_EQ(status_->Figures().used, 0u);
  status_->Update(nullptr, nullptr);
  service_.Answer(1, 0, L"n/a", L"12");
  const tagSpaceRecord last = window_.Seen().back();
  EXPECT_EQ(last.totalText, L"0M");
  EXPECT_EQ(last.usedText, L"0M");
  EXPECT_EQ(last.percentUsed, 0);
}

// A completed upload of 5 MiB lowers the free space by 5 MB at once, without the service.
TEST_F(SpaceStatusTest, CompletedUploadAdjustsLocally) {
  status_->Update(nullptr, &host_);
  service_.Answer(0, 0, L"1000", L"600");
  status_->Update(std::make_unique<SpaceChange>(SpaceChange{5 * kMiB, false}), nullptr);
  EXPECT_EQ(service_.Count(), 1u);
  EXPECT_EQ(status_->Figures().free, 595u);
  EXPECT_EQ(status_->Figures().used, 405u);
  ASSERT_EQ(window_.Seen().size(), 2u);
  EXPECT_EQ(window_.Seen()[1].usedText, L"405M");
  EXPECT_EQ(window_.Seen()[1].percentUsed, 40);
  // A deletion larger than the used space leaves nothing used, never a wrapped figure.
  status_->Update(std::make_unique<SpaceChange>(SpaceChange{5000 * kMiB, true}), nullptr);
  EXPECT_EQ(status_->Figures().free, 1000u);
  EXPECT_EQ(status_->Figures().used, 0u);
}

// One request at a time: refreshes while one is out ask nothing more; after its answer
// the next refresh asks again. Without an account nothing is asked.
TEST_F(SpaceStatusTest, OneRequestAtATime) {
  status_->Update(nullptr, &host_);
  status_->Update(nullptr, nullptr);
  status_->Update(nullptr, nullptr);
  EXPECT_EQ(service_.Count(), 1u);
  service_.Answer(0, 0, L"10", L"5");
  status_->Update(nullptr, nullptr);
  EXPECT_EQ(service_.Count(), 2u);
  service_.Answer(1, 0, L"10", L"5");

  service_.SetAccount(L"");
  status_->Update(nullptr, nullptr);
  EXPECT_EQ(service_.Count(), 2u);
}

// A failure keeps the figures and is retried after 5 s of the clock, then 10 s; refreshes
// meanwhile wait for the retry; a success brings the back-off down to 5 s again.
TEST_F(SpaceStatusTest, FailuresBackOff) {
  status_->Update(nullptr, &host_);
  service_.Answer(0, 0, L"1000", L"600");
  status_->Update(nullptr, nullptr);
  FailAndAwaitWait(1);
  EXPECT_EQ(status_->Figures().free, 600u);
  EXPECT_EQ(status_->RetryDelay(), CSpaceStatus::kFirstRetryMs);
  status_->Update(nullptr, nullptr);
  clock_.Advance(CSpaceStatus::kFirstRetryMs - 1);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(service_.Count(), 2u);
  clock_.Advance(1);
  ASSERT_TRUE(service_.AwaitCount(3));

  FailAndAwaitWait(2);
  EXPECT_EQ(status_->RetryDelay(), 2 * CSpaceStatus::kFirstRetryMs);
  clock_.Advance(2 * CSpaceStatus::kFirstRetryMs);
  ASSERT_TRUE(service_.AwaitCount(4));
  service_.Answer(3, 0, L"1000", L"400");
  EXPECT_EQ(status_->Figures().free, 400u);
  EXPECT_EQ(status_->RetryDelay(), 0u);

  status_->Update(nullptr, nullptr);
  FailAndAwaitWait(4);
  EXPECT_EQ(status_->RetryDelay(), CSpaceStatus::kFirstRetryMs);
}

// The back-off doubles up to its longest wait.
TEST_F(SpaceStatusTest, BackOffIsBounded) {
  status_->Update(nullptr, &host_);
  plat::DWORD expected = CSpaceStatus::kFirstRetryMs;
  for (std::size_t i = 0; i < 9; ++i) {
    FailAndAwaitWait(i);
    EXPECT_EQ(status_->RetryDelay(), expected) << i;
    clock_.Advance(expected);
    ASSERT_TRUE(service_.AwaitCount(i + 2));
    expected = std::min(expected * 2, CSpaceStatus::kLongestRetryMs);
  }
}

// A request that could not be sent is retried as a failed one is.
TEST_F(SpaceStatusTest, UnsentRequestIsRetried) {
  service_.SetResult(-1);
  status_->Update(nullptr, &host_);
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_EQ(status_->RetryDelay(), CSpaceStatus::kFirstRetryMs);
  service_.SetResult(0);
  clock_.Advance(CSpaceStatus::kFirstRetryMs);
  ASSERT_TRUE(service_.AwaitCount(2));
  service_.Answer(1, 0, L"10", L"4");
  EXPECT_EQ(status_->Figures().used, 6u);
}

// Stopping the retries drops the pending one; an answer that comes after its status went
// away is dropped.
TEST_F(SpaceStatusTest, StopAndLateAnswers) {
  status_->Update(nullptr, &host_);
  FailAndAwaitWait(0);
  EXPECT_TRUE(status_->StopRetries(5000));
  EXPECT_EQ(status_->RetryDelay(), 0u);
  clock_.Advance(CSpaceStatus::kLongestRetryMs);
  status_->Update(nullptr, nullptr);
  ASSERT_EQ(service_.Count(), 2u);
  status_.reset();
  service_.Answer(1, 0, L"10", L"4");
  EXPECT_EQ(window_.Seen().size(), 0u);
}

}  // namespace space_status
