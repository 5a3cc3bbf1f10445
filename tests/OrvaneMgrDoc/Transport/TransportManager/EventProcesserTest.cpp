#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Transport/TransportManager/CTMgrEventProcesser.h"
#include "support/ManualClock.h"

namespace {

// Records what the handlers were given, in the order they ran.
class HandlerLog {
 public:
  void Add(std::wstring line) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.push_back(std::move(line));
    }
    changed_.notify_all();
  }
  std::vector<std::wstring> Await(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(10), [&] { return lines_.size() >= count; });
    return lines_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> lines_;
};

CTMgrEventProcesser::Handlers LoggingHandlers(HandlerLog& log) {
  CTMgrEventProcesser::Handlers handlers;
  handlers.delTaskElements = [&log](std::vector<DelTaskElementRequest> requests) {
    std::wstring line = L"del";
    for (const auto& r : requests) line += L" " + r.id;
    log.Add(line);
  };
  handlers.refreshTotals = [&log] { log.Add(L"totals"); };
  handlers.retryFailed = [&log] { log.Add(L"retry"); };
  return handlers;
}

DelTaskElementRequest Request(std::wstring id) { return DelTaskElementRequest{0, L"", std::move(id), L"n"}; }

// Messages are handled in posting order; 0x402 takes every request queued before it, once,
// and 0x401 does nothing.
TEST(EventProcesserTest, HandlesMessagesInPostingOrder) {
  support::ManualClock clock;
  HandlerLog log;
  CTMgrEventProcesser processer(LoggingHandlers(log), clock);
  ASSERT_TRUE(processer.Start());
  processer.QueueDelTaskEvents({Request(L"a"), Request(L"b")});
  processer.QueueDelTaskEvents({Request(L"c")});
  for (plat::UINT message : {WM_TMGR_NOTHING, WM_TMGR_REFRESH_TOTALS, WM_TMGR_DEL_TASK_ELEMENT, WM_TMGR_RETRY_FAILED,
                             WM_TMGR_DEL_TASK_ELEMENT})
    EXPECT_TRUE(processer.PostThreadMessage(message));
  EXPECT_EQ((std::vector<std::wstring>{L"totals", L"del a b c", L"retry", L"del"}), log.Await(4));
  EXPECT_TRUE(processer.Stop(10000));
}

// Codes outside 0x401-0x404 are refused, and so is every message before the start and
// after the stop.
TEST(EventProcesserTest, RefusesUnknownCodesAndPostsWhileNotRunning) {
  support::ManualClock clock;
  HandlerLog log;
  CTMgrEventProcesser processer(LoggingHandlers(log), clock);
  EXPECT_FALSE(processer.PostThreadMessage(WM_TMGR_REFRESH_TOTALS));
  ASSERT_TRUE(processer.Start());
  for (plat::UINT message : {0x400u, 0x405u, 0u}) EXPECT_FALSE(processer.PostThreadMessage(message)) << message;
  EXPECT_TRUE(processer.Stop(10000));
  EXPECT_FALSE(processer.PostThreadMessage(WM_TMGR_REFRESH_TOTALS));
}

// A handler without a function does nothing; the thread goes on with the next message.
TEST(EventProcesserTest, EmptyHandlersAreSkipped) {
  support::ManualClock clock;
  HandlerLog log;
  CTMgrEventProcesser::Handlers handlers;
  handlers.retryFailed = [&log] { log.Add(L"retry"); };
  CTMgrEventProcesser processer(handlers, clock);
  ASSERT_TRUE(processer.Start());
  processer.QueueDelTaskEvents({Request(L"a")});
  EXPECT_TRUE(processer.PostThreadMessage(WM_TMGR_DEL_TASK_ELEMENT));
  EXPECT_TRUE(processer.PostThreadMessage(WM_TMGR_REFRESH_TOTALS));
  EXPECT_TRUE(processer.PostThreadMessage(WM_TMGR_RETRY_FAILED));
  EXPECT_EQ((std::vector<std::wstring>{L"retry"}), log.Await(1));
}

}  // namespace
