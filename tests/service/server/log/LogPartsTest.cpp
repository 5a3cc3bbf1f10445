#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "plat/Event.h"
#include "plat/Registry.h"
#include "plat/WorkerRegistry.h"
#include "server/src/log/LogLimits.h"
#include "server/src/log/LogMask.h"
#include "server/src/log/LogRecord.h"
#include "server/src/log/LogWriter.h"
#include "support/ManualClock.h"
#include "support/StarvingClock.h"
#include "support/TempHome.h"

namespace {

plat::SYSTEMTIME SampleTime() {
  plat::SYSTEMTIME t;
  t.wYear = 2015;
  t.wMonth = 3;
  t.wDay = 2;
  t.wHour = 9;
  t.wMinute = 41;
  t.wSecond = 7;
  t.wMilliseconds = 52;
  return t;
}

// The two record layouts, field by field.
TEST(LogRecord, Layouts) {
  LogRecordFields f{SampleTime(), 3, 100, 200, "a.cpp", 7, "C::M", "msg"};
  EXPECT_EQ(ComposeLogRecord(f, true),
            "2015-03-02 09:41:07.052 [WARN]\tProcess[100]\tThread[200]\ta.cpp:7 \tC::M:\r\nmsg\r\n\r\n");
  EXPECT_EQ(ComposeLogRecord(f, false),
            "2015-03-02 09:41:07.052 [WARN]\tProcess[100]\tThread[200]\ta.cpp:7\r\nmsg\r\n\r\n");
  EXPECT_EQ(ComposeFormatFailureRecord(SampleTime(), 200, "Log.cpp", 9),
            "2015-03-02 09:41:07.052 [ERROR]\t200 Log.cpp:9 \tCLog::Log:\tException error,the params invalid");
  plat::SYSTEMTIME wide = SampleTime();
  wide.wYear = 12345;
  wide.wMonth = 12;
  wide.wDay = 31;
  wide.wHour = wide.wMinute = wide.wSecond = wide.wMilliseconds = 0;
  EXPECT_EQ(LogTimeStamp(wide), "12345-12-31 00:00:00.000");
  EXPECT_STREQ(LogLevelName(0), "[TRACE]");
  EXPECT_STREQ(LogLevelName(6), "[UNKNWN]");
  EXPECT_STREQ(LogLevelName(-1), "[UNKNWN]");
}

// Credential header values are masked wherever the name stands, in any case, up to the end
// of their line; other headers and look-alikes are kept.
TEST(LogMask, MaskCredentials) {
  const std::pair<std::string, std::string> cases[] = {
      {"Authorization:Basic abc\r\nx-deviceID: 1", "Authorization:********\r\nx-deviceID: 1"},
      {"authorization : Bearer t", "authorization :********"},
      {"x-SKey:k1\nX-SKEY:k2", "x-SKey:********\nX-SKEY:********"},
      {"headers[Authorization:Basic abc]", "headers[Authorization:********"},
      {"Authorization is required", "Authorization is required"},
      {"Authorization", "Authorization"},
      {"Authorization:", "Authorization:********"},
      {"x-deviceID: 7", "x-deviceID: 7"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MaskCredentials(in), out) << in;
}

struct LimitCase {
  const wchar_t* count;  // null: no value
  const wchar_t* size;
  int fileCount;
  int fileSizeMb;
  const wchar_t* countAfter;
  const wchar_t* sizeAfter;
};

// Out-of-range, malformed or missing values take their default, and the key shows the
// values in force afterwards.
TEST(LogLimits, RegistryValues) {
  const LimitCase cases[] = {
      {L"0", L"0", 5, 10, L"5", L"10"},
      {L"abc", L"600000000", 5, 10, L"5", L"10"},
      {L"101", L"-3", 5, 10, L"5", L"10"},
      {L"100", L"524288000", 100, 524288000, L"100", L"524288000"},
      {L"1", L"1", 1, 1, L"1", L"1"},
      {L" 7x", L"99999999999999999999999", 7, 10, L" 7x", L"10"},
      {nullptr, nullptr, 5, 10, L"5", L"10"},
  };
  for (const LimitCase& c : cases) {
    support::TempHome home;
    const std::wstring key = L"Software\\Veltrane\\OrvaneLogConfig\\SDK.log";
    if (c.count) plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"file_count", c.count);
    if (c.size) plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"file_size", c.size);
    LogLimits limits = ReadLogLimits(L"SDK.log");
    EXPECT_EQ(limits.fileCount, c.fileCount) << (c.count ? c.count : L"none");
    EXPECT_EQ(limits.fileSizeMb, c.fileSizeMb) << (c.size ? c.size : L"none");
    std::wstring count, size;
    plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, L"file_count", &count);
    plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, L"file_size", &size);
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(size, c.sizeAfter);
  }
}

// A value of another type counts as missing and is replaced by its default text.
TEST(LogLimits, NonStringValueIsMissing) {
  support::TempHome home;
  const std::wstring key = L"Software\\Veltrane\\OrvaneLogConfig\\SDK.log";
  plat::Registry::SetDword(plat::HKEY_CURRENT_USER, key, L"file_count", 3);
  EXPECT_EQ(ReadLogLimits(L"SDK.log").fileCount, 5);
  std::wstring count;
  EXPECT_EQ(plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, L"file_count", &count), plat::ERROR_SUCCESS);
  EXPECT_EQ(count, L"5");
}

std::atomic<int> g_urgent{0};

// The writer's sink and the blocks it was handed.
class LogWriterSink {
 public:
  LogWriter::Sink Sink() {
    return [this](std::string& block) {
      std::lock_guard<std::mutex> hold(lock_);
      blocks_.push_back(block);
      block.assign(block.size(), '#');  // a sink may change what it was handed
    };
  }
  std::vector<std::string> Blocks() {
    std::lock_guard<std::mutex> hold(lock_);
    return blocks_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> blocks_;
};

// Records are batched on the writer's clock: a block goes out (batchPolls + 1) x pollMs after
// its first record, with every record appended meanwhile in one call; the writer waits for
// the first record and then for the block's time, without polling; the urgent flag hands a
// block over as soon as the writer looks; destruction hands over what is left at once,
// without the clock moving.
TEST(LogWriter, BatchesRecordsOnItsClock) {
  support::ManualClock clock;
  LogWriterSink sink;
  std::atomic<int> urgent{0};
  {
    LogWriter writer(sink.Sink(), urgent, {50, 3}, clock);
    ASSERT_TRUE(clock.AwaitWaits(1));  // no block: waits for a first record
    clock.Advance(1000);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_EQ(clock.WaitsBegun(), 1u) << "an empty writer does not poll";
    writer.Append("a");
    writer.Append("b");
    ASSERT_TRUE(clock.AwaitWaits(2));  // the block's wait
    clock.Advance(150);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_TRUE(sink.Blocks().empty());
    writer.Append("c");
    clock.Advance(49);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_TRUE(sink.Blocks().empty());
    EXPECT_EQ(clock.WaitsBegun(), 2u);
    clock.Advance(1);
    ASSERT_TRUE(clock.AwaitWaits(3));
    EXPECT_EQ(sink.Blocks(), std::vector<std::string>{"abc"});

    urgent = 1;
    writer.Append("d");
    ASSERT_TRUE(clock.AwaitWaits(4));
    EXPECT_EQ(sink.Blocks().size(), 2u);
    urgent = 0;
    writer.Append("e");
  }
  EXPECT_EQ(sink.Blocks(), (std::vector<std::string>{"abc", "d", "e"}));
}

// A block that reaches kDueBytes goes out without waiting for its time, and the records
// appended after a block was written come out whole, whatever the sink did to the block it
// was handed.
TEST(LogWriter, LargeBlockGoesOutAtOnce) {
  support::ManualClock clock;
  LogWriterSink sink;
  std::atomic<int> urgent{0};
  const std::string large(LogWriter::kDueBytes, 'x');
  {
    LogWriter writer(sink.Sink(), urgent, {50, 100}, clock);
    ASSERT_TRUE(clock.AwaitWaits(1));
    writer.Append("start");
    ASSERT_TRUE(clock.AwaitWaits(2));
    writer.Append(large);
    ASSERT_TRUE(clock.AwaitWaits(3));
    ASSERT_EQ(sink.Blocks().size(), 1u);
    writer.Append("after");
    ASSERT_TRUE(clock.AwaitWaits(4));
    clock.Advance(50);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_EQ(sink.Blocks().size(), 1u);
    writer.Append("third");
  }
  EXPECT_EQ(sink.Blocks(), (std::vector<std::string>{"start" + large, "after" + std::string("third")}));
}

// The records a starved writer has not written when the log ends reach the sink before the
// destruction returns, in one block, handed over by the destroying thread.
TEST(LogWriter, DestructionWritesWhatAStarvedWriterLeft) {
  support::StarvingClock clock;
  std::mutex lock;
  std::vector<std::string> blocks;
  {
    LogWriter writer(
        [&](std::string& block) {
          std::lock_guard<std::mutex> hold(lock);
          blocks.push_back(block);
          clock.Release();
        },
        g_urgent, {50, 3}, clock);
    ASSERT_TRUE(clock.AwaitStarved());
    writer.Append("last ");
    writer.Append("records");
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(blocks, std::vector<std::string>{"last records"});
  }
  clock.Release();  // a writer left running ends
  EXPECT_TRUE(plat::WaitForDetachedWorkers(30000));
}

// Destroying the writer while its sink hangs returns after the bounded wait; the thread is
// left counted and ends once the sink returns.
TEST(LogWriter, StopIsBoundedWhenTheSinkHangs) {
  auto release = std::make_shared<plat::Event>(plat::Event::Mode::Manual);
  auto entered = std::make_shared<plat::Event>(plat::Event::Mode::Manual);
  auto start = std::chrono::steady_clock::now();
  {
    LogWriter writer([=](std::string) { entered->Set(); release->Wait(60000); }, g_urgent, {5, 0});
    writer.Append("x");
    ASSERT_EQ(entered->Wait(30000), plat::WAIT_OBJECT_0);
    writer.Append("y");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  release->Set();
  EXPECT_TRUE(plat::WaitForDetachedWorkers(30000));
}

}  // namespace
