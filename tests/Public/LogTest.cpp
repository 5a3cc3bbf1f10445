#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Log/Log.h"
#include "Log/LogLimits.h"
#include "Log/LogRecord.h"
#include "Log/LogStart.h"
#include "LogTestSupport.h"
#include "Untils/Untils.h"
#include "Untils/UserRegistry.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kLimitsKey[] = L"Software\\Veltrane\\OrvaneLogConfig\\MgrUI.log";

class LogTest : public ::testing::Test {
 protected:
  // A unit of the test's own: records reach the file when it is destroyed.
  std::unique_ptr<CLog> NewUnit() { return std::make_unique<CLog>(clock); }

  // The header line of a record logged from this thread at the clock's time.
  std::string Head(const char* level) const {
    return plat::ToUtf8(mgrlog::TimeText(clock.LocalTime())) + " " + level +
           plat::Format("\tProcess[%d]\tThread[%d]\t", static_cast<int>(plat::GetCurrentProcessId()),
                        static_cast<int>(plat::GetCurrentThreadId()));
  }

  void SetConfigLevel(const wchar_t* level) {
    std::wstring dir;
    ASSERT_TRUE(Untils::GetModuleDir(dir));
    ASSERT_TRUE(plat::WritePrivateProfileStringW(L"APP", L"LogLevel", level, (dir + L"/config.ini").c_str()));
  }

  support::TempHome home;
  mutable support::ManualClock clock;
  const std::string logFile = plat::JoinPath(plat::LogDir(), "MgrUI.log");
};

// At trace and debug a record names the caller's function; from info on it does not. The
// block ends with the writer's extra CR LF.
TEST_F(LogTest, RecordLayouts) {
  struct Case {
    int threshold;
    std::string tail;
  } const cases[] = {
      {CLog::kDebug, "src/Page.cpp:42 \tCPage::Show:\r\nshown 3 of 正文\r\n\r\n\r\n"},
      {CLog::kInfo, "src/Page.cpp:42\r\nshown 3 of 正文\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    plat::RemoveFile(logFile);
    {
      auto log = NewUnit();
      ASSERT_EQ(log->Init(plat::FromUtf8(logFile), c.threshold), 0);
      log->Log(CLog::kWarn, L"src/Page.cpp", 42, L"CPage::Show", L"shown %d of %s", 3, L"正文");
    }
    EXPECT_EQ(UnswappedFile(logFile), Head("[WARN]") + c.tail);
  }
}

// A format that its arguments do not fit becomes the unit's own error record.
TEST_F(LogTest, BadFormatLogsErrorRecord) {
  {
    auto log = NewUnit();
    log->Init(plat::FromUtf8(logFile), CLog::kTrace);
    log->Log(CLog::kError, L"a.cpp", 1, L"F", L"%d %s", 1);
    log->Log(CLog::kError, L"a.cpp", 2, L"F", nullptr);
  }
  const std::string text = UnswappedFile(logFile);
  const std::string prefix = plat::ToUtf8(mgrlog::TimeText(clock.LocalTime())) + " [ERROR]\t" +
                             std::to_string(plat::GetCurrentThreadId()) + " ";
  const std::string tail = ":\tException error,the params invalid";
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  EXPECT_NE(text.find("Log.h:"), std::string::npos);
  EXPECT_NE(text.find(" \tCLog::Log" + tail + prefix), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - tail.size() - 2), tail + "\r\n");
}

// Records logged from several threads at once all reach the file, each whole.
TEST_F(LogTest, ConcurrentRecordsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kRecords = 250;
  {
    auto log = NewUnit();
    log->Init(plat::FromUtf8(logFile), CLog::kInfo);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < kRecords; ++i) log->Log(CLog::kInfo, L"c.cpp", t, L"F", L"thread %d record %d", t, i);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const std::string text = UnswappedFile(logFile);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRecords; ++i) {
      const std::string record = plat::Format("c.cpp:%d\r\nthread %d record %d\r\n\r\n", t, t, i);
      ASSERT_NE(text.find(record), std::string::npos) << record;
    }
  }
}

// The level comes from "LogLevel" of config.ini: missing is trace with function names, 7
// turns logging off, -1 keeps info, 3 is warn.
TEST_F(LogTest, LevelFromConfig) {
  struct Record {
    const char* level;
    const char* tail;
  };
  struct Case {
    const wchar_t* setting;  // nullptr: no key
    std::vector<Record> records;
  } const cases[] = {
      {nullptr,
       {{"[TRACE]", "m.cpp:0 \tF:\r\ntrace\r\n\r\n"},
        {"[DEBUG]", "m.cpp:1 \tF:\r\ndebug\r\n\r\n"},
        {"[INFO]", "m.cpp:2 \tF:\r\ninfo\r\n\r\n"},
        {"[WARN]", "m.cpp:3 \tF:\r\nwarn\r\n\r\n"}}},
      {L"7", {}},
      {L"-1", {{"[INFO]", "m.cpp:2\r\ninfo\r\n\r\n"}, {"[WARN]", "m.cpp:3\r\nwarn\r\n\r\n"}}},
      {L"3", {{"[WARN]", "m.cpp:3\r\nwarn\r\n\r\n"}}},
  };
  const wchar_t* const messages[] = {L"trace", L"debug", L"info", L"warn"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.setting ? c.setting : L"(none)")));
    plat::RemoveFile(logFile);
    if (c.setting) {
      ASSERT_NO_FATAL_FAILURE(SetConfigLevel(c.setting));
    }
    {
      auto log = NewUnit();
      ASSERT_EQ(StartDeliverableLog(*log, L"MgrUI.log"), 0);
      for (int level = CLog::kTrace; level <= CLog::kWarn; ++level) {
        log->Log(level, L"m.cpp", level, L"F", messages[level]);
      }
    }
    std::string expected;
    for (const Record& r : c.records) expected += Head(r.level) + r.tail;
    if (expected.empty()) {
      EXPECT_FALSE(plat::FileExists(logFile));
    } else {
      EXPECT_EQ(UnswappedFile(logFile), expected + "\r\n");
    }
  }
}

// The registry holds the limits in force: bad or out-of-range texts are rewritten to the
// defaults, good ones stay, and a missing key is created with both.
TEST_F(LogTest, LimitsFromRegistry) {
  struct Case {
    const wchar_t* count;  // nullptr: not written
    const wchar_t* size;
    const wchar_t* countAfter;
    const wchar_t* sizeAfter;
    mgrlog::Limits limits;
  } const cases[] = {
      {nullptr, nullptr, L"5", L"10", {5, 10}},  {L"0", L"0", L"5", L"10", {5, 10}},
      {L"abc", L"600", L"5", L"10", {5, 10}},    {L"101", L"-3", L"5", L"10", {5, 10}},
      {L"100", L"500", L"100", L"500", {100, 500}}, {L"1", L"1", L"1", L"1", {1, 1}},
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::wstring name = L"Log" + std::to_wstring(++round) + L".log";
    const std::wstring key = std::wstring(L"Software\\Veltrane\\OrvaneLogConfig\\") + name;
    SCOPED_TRACE(round);
    if (c.count) {
      ASSERT_TRUE(WriteRegString(key, L"file_count", c.count));
    }
    if (c.size) {
      ASSERT_TRUE(WriteRegString(key, L"file_size", c.size));
    }
    const mgrlog::Limits limits = mgrlog::ReadLimits(name);
    EXPECT_EQ(limits.fileCount, c.limits.fileCount);
    EXPECT_EQ(limits.fileSizeMb, c.limits.fileSizeMb);
    std::wstring count, size;
    EXPECT_TRUE(ReadUserRegString(key, L"file_count", count));
    EXPECT_TRUE(ReadUserRegString(key, L"file_size", size));
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(size, c.sizeAfter);
  }
}

// Init reads the limits under the key of the log's file name.
TEST_F(LogTest, InitReadsLimitsOfItsFile) {
  auto log = NewUnit();
  log->Init(plat::FromUtf8(logFile), CLog::kInfo);
  std::wstring count;
  EXPECT_TRUE(ReadUserRegString(kLimitsKey, L"file_count", count));
  EXPECT_EQ(count, L"5");
}

// A thread that still logs while the process ends (the exit's watchdog, a worker a bounded
// join left behind) finds the deliverable's unit closed, not freed: the process ends
// normally, and the file holds what main logged last.
TEST_F(LogTest, AThreadLoggingWhileTheProcessEnds) {
  const support::ProgramRun run = support::RunProgram({support::ProgramFile("log_at_exit"), logFile});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(UnswappedFile(logFile).find("the last record of main"), std::string::npos);
}

}  // namespace
