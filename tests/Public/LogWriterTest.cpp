#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Log/LogWriter.h"
#include "plat/WorkerRegistry.h"
#include "support/ManualClock.h"
#include "support/StarvingClock.h"

namespace {

// Collects what the writer hands to its sink.
class Blocks {
 public:
  mgrlog::LogWriter::Sink Sink() {
    return [this](std::string& text) {
      std::lock_guard<std::mutex> hold(lock_);
      blocks_.push_back(text);
      changed_.notify_all();
    };
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> hold(lock_);
    return blocks_;
  }
  bool AwaitCount(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return blocks_.size() >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> blocks_;
};

// Records reach the file together, five seconds of the clock after the first of them, not
// before; with nothing pending the writer waits for text, however far the clock moves.
TEST(LogWriterTest, WritesPendingTextFiveSecondsAfterItsFirstRecord) {
  support::ManualClock clock;
  Blocks blocks;
  mgrlog::LogWriter writer(blocks.Sink(), clock);
  ASSERT_TRUE(clock.AwaitWaits(1));  // nothing pending: waits for text

  ASSERT_TRUE(writer.Append("one\r\n"));
  ASSERT_TRUE(writer.Append("two\r\n"));
  ASSERT_TRUE(clock.AwaitWaits(2));  // the period's wait
  clock.Advance(mgrlog::LogWriter::kPeriodMs - 1);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_TRUE(blocks.Get().empty());

  clock.Advance(1);
  ASSERT_TRUE(blocks.AwaitCount(1));
  ASSERT_TRUE(clock.AwaitWaits(3));
  EXPECT_EQ(blocks.Get(), std::vector<std::string>{"one\r\ntwo\r\n"});

  clock.Advance(10 * mgrlog::LogWriter::kPeriodMs);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_EQ(clock.WaitsBegun(), 3u) << "no pass while nothing is pending";
  ASSERT_TRUE(writer.Append("three\r\n"));
  ASSERT_TRUE(clock.AwaitWaits(4));
  clock.Advance(mgrlog::LogWriter::kPeriodMs);
  ASSERT_TRUE(blocks.AwaitCount(2));
  EXPECT_EQ(blocks.Get(), (std::vector<std::string>{"one\r\ntwo\r\n", "three\r\n"}));
}

// A flush hands what is pending to the sink at once, without the clock moving; the writer
// goes on taking and writing records as before.
TEST(LogWriterTest, FlushWritesPendingTextAndGoesOn) {
  support::ManualClock clock;
  Blocks blocks;
  mgrlog::LogWriter writer(blocks.Sink(), clock);
  ASSERT_TRUE(clock.AwaitWaits(1));
  writer.Flush();
  EXPECT_TRUE(blocks.Get().empty()) << "nothing pending, nothing written";
  ASSERT_TRUE(writer.Append("now\r\n"));
  ASSERT_TRUE(clock.AwaitWaits(2));  // the period's wait
  writer.Flush();
  EXPECT_EQ(blocks.Get(), std::vector<std::string>{"now\r\n"});

  ASSERT_TRUE(writer.Append("later\r\n"));
  clock.Advance(mgrlog::LogWriter::kPeriodMs);
  ASSERT_TRUE(blocks.AwaitCount(2));
  EXPECT_EQ(blocks.Get(), (std::vector<std::string>{"now\r\n", "later\r\n"}));
}

// A written text's memory serves later text: after a large text, the texts that follow
// are appended into memory of its size instead of growing from nothing each period; a text
// larger than the writer keeps is let go.
TEST(LogWriterTest, KeepsWrittenMemoryForLaterText) {
  support::ManualClock clock;
  std::vector<std::size_t> capacities;
  std::mutex lock;
  mgrlog::LogWriter writer(
      [&](std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        capacities.push_back(text.capacity());
      },
      clock);
  const std::size_t large = 64 << 10;
  const std::size_t tooLarge = mgrlog::LogWriter::kKeptBytes + 1;
  for (std::size_t size : {large, std::size_t{8}, std::size_t{8}, tooLarge, std::size_t{8}, std::size_t{8}}) {
    ASSERT_TRUE(writer.Append(std::string(size, 'x')));
    writer.Flush();
  }
  std::lock_guard<std::mutex> hold(lock);
  ASSERT_EQ(capacities.size(), 6u);
  EXPECT_LT(capacities[1], large) << "the spare was empty";
  EXPECT_GE(capacities[2], large) << "the large text's memory";
  EXPECT_LT(capacities[5], tooLarge) << "the too large text's memory is not kept";
}

// Text still pending when the writer is destroyed is handed over before its thread ends.
TEST(LogWriterTest, DestructionWritesPendingText) {
  support::ManualClock clock;
  Blocks blocks;
  {
    mgrlog::LogWriter writer(blocks.Sink(), clock);
    ASSERT_TRUE(clock.AwaitWaits(1));
    ASSERT_TRUE(writer.Append("last words"));
  }
  EXPECT_EQ(blocks.Get(), std::vector<std::string>{"last words"});
}

// The text a starved writer (lowest priority, on a loaded machine) has not written when the
// log ends reaches the sink before the destruction returns, handed over by the destroying
// thread.
TEST(LogWriterTest, DestructionWritesWhatAStarvedWriterLeft) {
  support::StarvingClock clock;
  Blocks blocks;
  const mgrlog::LogWriter::Sink record = blocks.Sink();
  {
    mgrlog::LogWriter writer(
        [&](std::string& text) {
          record(text);
          clock.Release();
        },
        clock);
    ASSERT_TRUE(clock.AwaitStarved());
    ASSERT_TRUE(writer.Append("last "));
    ASSERT_TRUE(writer.Append("words"));
  }
  EXPECT_EQ(blocks.Get(), std::vector<std::string>{"last words"});
  clock.Release();  // a writer left running ends
  EXPECT_TRUE(plat::WaitForDetachedWorkers(30000));
}

}  // namespace
