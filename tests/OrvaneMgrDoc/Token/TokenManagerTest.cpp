#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Token/CTokenManager.h"
#include "support/ManualClock.h"

namespace {

constexpr wchar_t kAccount[] = L"13800138000";

// Refresh answers taken in order (then 0 with a fresh token); records what was installed.
class FakeTokens : public ITokenService, public ITokenListener {
 public:
  void Answer(std::vector<int> results) {
    std::lock_guard hold(lock_);
    answers_.assign(results.begin(), results.end());
  }

  int AuthTokenRefresh(tagAuthTokenRefreshRet& ret) override {
    std::lock_guard hold(lock_);
    ++refreshes_;
    int result = 0;
    if (!answers_.empty()) {
      result = answers_.front();
      answers_.pop_front();
    }
    ret.strToken = L"token-" + std::to_wstring(refreshes_);
    ret.nExpireTime = 7200;
    changed_.notify_all();
    return result;
  }
  int SetTokenInfo(const std::wstring& account, const std::wstring& token, const std::wstring& device) override {
    std::lock_guard hold(lock_);
    installed_.push_back(account + L"|" + token + L"|" + device);
    return 0;
  }
  std::wstring TokenAccount() override { return kAccount; }
  void OnTokenResult(int code) override {
    std::lock_guard hold(lock_);
    codes_.push_back(code);
    changed_.notify_all();
  }

  int Refreshes() {
    std::lock_guard hold(lock_);
    return refreshes_;
  }
  std::vector<int> Codes() {
    std::lock_guard hold(lock_);
    return codes_;
  }
  std::vector<std::wstring> Installed() {
    std::lock_guard hold(lock_);
    return installed_;
  }
  bool AwaitCodes(std::size_t count) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return codes_.size() >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<int> answers_;
  int refreshes_ = 0;
  std::vector<int> codes_;
  std::vector<std::wstring> installed_;
};

// Waits (at most 10 s) until the worker has ended on its own.
bool AwaitEnded(const CTokenManager& tokens) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tokens.Running()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class TokenManagerTest : public ::testing::Test {
 protected:
  // Advances the clock and waits until the worker has checked and begun its next wait.
  void Step(std::uint64_t ms) {
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(ms);
    ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  }

  support::ManualClock clock_;
  FakeTokens fake_;
  CTokenManager tokens_{fake_, fake_, clock_};
};

// Half the lifetime less 300 s; lifetimes of 600 s or less refresh at half of it, at least 3 s.
TEST_F(TokenManagerTest, IntervalForLifetime) {
  const struct {
    int lifetime;
    int interval;
  } cases[] = {{7200, 3300}, {1210, 305}, {606, 3}, {601, 300}, {600, 300}, {10, 5}, {4, 3}, {0, 3}};
  for (const auto& c : cases) EXPECT_EQ(CTokenManager::IntervalFor(c.lifetime), c.interval) << c.lifetime;
}

// A 7200 s token is refreshed at the first 5-second check after 3298 s, and the new token
// is installed for the signed-in account with the interval of its own lifetime.
TEST_F(TokenManagerTest, RefreshDueAfterIntervalLessTwoSeconds) {
  tokens_.SetInterval(CTokenManager::IntervalFor(7200));
  ASSERT_TRUE(tokens_.Start(false));
  ASSERT_TRUE(clock_.AwaitWaits(1));
  Step(3293000);
  Step(5000);  // the check at 3298 s: not yet past
  EXPECT_EQ(fake_.Refreshes(), 0);
  Step(5000);
  EXPECT_EQ(fake_.Refreshes(), 1);
  EXPECT_EQ(fake_.Installed(), std::vector<std::wstring>{L"13800138000|token-1|"});
  EXPECT_EQ(tokens_.Interval(), 3300);
  Step(5000);
  EXPECT_EQ(fake_.Refreshes(), 1);  // counted anew from the refresh
  EXPECT_TRUE(fake_.Codes().empty());  // a timed refresh reports nothing
}

// A forced refresh happens at the first check; a failure keeps it forced for the next check,
// and the success reports 0 once and clears the force.
TEST_F(TokenManagerTest, ForcedRefreshRetriesUntilItSucceeds) {
  tokens_.SetInterval(3300);
  fake_.Answer({-1});
  ASSERT_TRUE(tokens_.Start(true));
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_EQ(fake_.Refreshes(), 1);
  EXPECT_TRUE(tokens_.ForcePending());
  Step(5000);
  ASSERT_TRUE(fake_.AwaitCodes(1));
  EXPECT_EQ(fake_.Refreshes(), 2);
  EXPECT_FALSE(tokens_.ForcePending());
  Step(5000);
  EXPECT_EQ(fake_.Codes(), std::vector<int>{0});
}

// The outcomes that end the worker: the closed service at once, a refused token after its
// one retry 5 s later; other refusals go back to the 5-second rhythm.
TEST_F(TokenManagerTest, RefusalsEndTheWorkerOrRetry) {
  const struct {
    std::vector<int> answers;
    std::vector<int> codes;
    bool ends;
  } cases[] = {
      {{200050432}, {-10004}, true},
      {{9999, 4005}, {-10005}, true},
      {{9999, 4006}, {-10005}, true},
      {{9999, 200050432}, {-10004}, true},
      {{9999, 9999}, {}, false},
  };
  for (const auto& c : cases) {
    FakeTokens fake;
    support::ManualClock clock;
    CTokenManager tokens(fake, fake, clock);
    fake.Answer(c.answers);
    ASSERT_TRUE(tokens.Start(true));
    if (c.answers.size() > 1) {
      ASSERT_TRUE(clock.AwaitWaits(1));
      clock.Advance(5000);  // the retry
    }
    if (c.ends) {
      ASSERT_TRUE(fake.AwaitCodes(1));
      EXPECT_TRUE(AwaitEnded(tokens)) << c.answers.front();
    } else {
      ASSERT_TRUE(clock.AwaitWaits(2));
      EXPECT_TRUE(tokens.Running());
    }
    EXPECT_EQ(fake.Codes(), c.codes) << c.answers.front();
    EXPECT_EQ(fake.Refreshes(), static_cast<int>(c.answers.size())) << c.answers.front();
  }
}

// A stop while the worker sleeps ends it at once, without a refresh.
TEST_F(TokenManagerTest, StopEndsSleepingWorker) {
  tokens_.SetInterval(3300);
  ASSERT_TRUE(tokens_.Start(false));
  ASSERT_TRUE(clock_.AwaitWaits(1));
  tokens_.Stop();
  EXPECT_TRUE(AwaitEnded(tokens_));
  EXPECT_EQ(fake_.Refreshes(), 0);
}

// A start while a worker runs hands it the force: one worker refreshes, once.
TEST_F(TokenManagerTest, StartWhileRunningHandsOverTheForce) {
  tokens_.SetInterval(3300);
  ASSERT_TRUE(tokens_.Start(false));
  ASSERT_TRUE(clock_.AwaitWaits(1));
  ASSERT_TRUE(tokens_.Start(true));
  ASSERT_TRUE(fake_.AwaitCodes(1));
  ASSERT_TRUE(clock_.AwaitWaits(2));
  EXPECT_EQ(fake_.Refreshes(), 1);
  EXPECT_EQ(fake_.Codes(), std::vector<int>{0});
  // Stopped and started again, the worker comes back; closed, it does not.
  tokens_.Stop();
  ASSERT_TRUE(AwaitEnded(tokens_));
  ASSERT_TRUE(tokens_.Start(true));
  ASSERT_TRUE(fake_.AwaitCodes(2));
  EXPECT_TRUE(tokens_.Close(10000));
  EXPECT_FALSE(tokens_.Start(true));
  EXPECT_FALSE(tokens_.Running());
}

}  // namespace
