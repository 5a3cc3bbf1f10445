#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeviceLog/Log.h"
#include "Log/LogBytes.h"
#include "Log/LogRecord.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kLimitsKey[] = L"Software\\Veltrane\\OrvaneLogConfig\\ExternDevice.log";

std::string Unswapped(const std::string& path) {
  std::string bytes = support::ReadFile(path);
  mgrlog::SwapNibbles(bytes);
  return bytes;
}

class PeriphLogTest : public ::testing::Test {
 protected:
  // A logger of the test's own: what it logged is in the file once it is destroyed.
  std::unique_ptr<CLog> NewLogger(int level) {
    auto log = std::make_unique<CLog>(clock);
    log->Init(plat::FromUtf8(logFile), level);
    return log;
  }
  std::string Head(const char* level) const {
    return plat::ToUtf8(mgrlog::TimeText(clock.LocalTime())) + " " + level +
           plat::Format("\tProcess[%d]\tThread[%d]\t", static_cast<int>(plat::GetCurrentProcessId()),
                        static_cast<int>(plat::GetCurrentThreadId()));
  }
  void SetLimit(const wchar_t* name, const wchar_t* value) {
    ASSERT_EQ(plat::Registry::SetString(plat::HKEY_CURRENT_USER, kLimitsKey, name, value), plat::ERROR_SUCCESS);
  }
  std::wstring Limit(const wchar_t* name) {
    std::wstring value;
    plat::Registry::GetString(plat::HKEY_CURRENT_USER, kLimitsKey, name, &value);
    return value;
  }

  support::TempHome home;
  mutable support::ManualClock clock;
  const std::string logFile = plat::JoinPath(plat::LogDir(), "ExternDevice.log");
};

// The other deliverables' record layout, nibble-swapped on disk: the function only at the
// trace and debug thresholds; records below the threshold, or any at level 6, not written.
TEST_F(PeriphLogTest, RecordsAndThresholds) {
  struct Case {
    int threshold;
    std::string expected;
  } const cases[] = {
      {CLog::kTrace, "PLACE:7 \tCUsb::Scan:\r\n设备[DATA] 3\r\n\r\n"},
      {CLog::kInfo, "PLACE:7\r\n设备[DATA] 3\r\n\r\n"},
      {CLog::kError, ""},
      {6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    plat::RemoveFile(logFile);
    NewLogger(c.threshold)->Log(CLog::kWarn, L"PLACE", 7, L"CUsb::Scan", L"设备[%s] %d", L"DATA", 3);
    const std::string expected = c.expected.empty() ? "" : Head("[WARN]") + c.expected + "\r\n";
    EXPECT_EQ(plat::FileExists(logFile) ? Unswapped(logFile) : "", expected);
  }
}

// LogWithError adds the code and the system's text for it; a format its arguments do not
// fit gives the unit's own error record.
TEST_F(PeriphLogTest, ErrorTextsAndBadFormats) {
  {
    auto log = NewLogger(CLog::kInfo);
    log->LogWithError(CLog::kError, 2, L"F", 1, L"G", L"打开设备[%s]实例失败", L"sdb");
    log->Log(CLog::kError, L"F", 2, L"G", L"%d %s", 1);
  }
  const std::string text = Unswapped(logFile);
  EXPECT_NE(text.find("打开设备[sdb]实例失败     ErrorMsg:[2]No such file or directory\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CLog::Log:\tException error,the params invalid"), std::string::npos) << text;
}

// Records reach the file about once a second, not at once.
TEST_F(PeriphLogTest, WritesOnceASecond) {
  auto log = NewLogger(CLog::kInfo);
  ASSERT_TRUE(clock.AwaitWaits(1));  // nothing pending: waits for a record
  log->Log(CLog::kInfo, L"F", 1, L"G", L"one");
  ASSERT_TRUE(clock.AwaitWaits(2));  // the second's wait
  clock.Advance(999);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_FALSE(plat::FileExists(logFile));
  clock.Advance(1);
  ASSERT_TRUE(clock.AwaitWaits(3));
  EXPECT_NE(Unswapped(logFile).find("one"), std::string::npos);
}

// Past its size limit the live file is renamed to ".1", then ".2" and so on; with all
// numbers taken the oldest goes. Every file swaps back to its own records.
TEST_F(PeriphLogTest, RollsOverByRenaming) {
  SetLimit(L"file_count", L"3");
  SetLimit(L"file_size", L"1");
  const std::string big(1100 * 1024, 'a');
  for (const char* tag : {"first", "second", "third", "fourth"}) {
    auto log = NewLogger(CLog::kInfo);
    log->Log(CLog::kInfo, L"F", 1, L"G", L"%S%S", tag, big.c_str());
  }
  EXPECT_FALSE(plat::FileExists(logFile));
  EXPECT_FALSE(plat::FileExists(logFile + ".3"));
  EXPECT_NE(Unswapped(logFile + ".1").find("third"), std::string::npos);
  EXPECT_NE(Unswapped(logFile + ".2").find("fourth"), std::string::npos);
}

// Count and size out of range are written back as their defaults; the size may reach
// 524288000 megabytes.
TEST_F(PeriphLogTest, LimitsFromTheRegistry) {
  struct Case {
    const wchar_t* count;
    const wchar_t* size;
    const wchar_t* countAfter;
    const wchar_t* sizeAfter;
  } const cases[] = {
      {L"0", L"0", L"5", L"10"},
      {L"101", L"524288001", L"5", L"10"},
      {L"100", L"524288000", L"100", L"524288000"},
      {L"abc", L"7", L"5", L"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << plat::ToUtf8(c.count) << " " << plat::ToUtf8(c.size));
    SetLimit(L"file_count", c.count);
    SetLimit(L"file_size", c.size);
    NewLogger(CLog::kInfo);
    EXPECT_EQ(Limit(L"file_count"), c.countAfter);
    EXPECT_EQ(Limit(L"file_size"), c.sizeAfter);
  }
}

// The process-wide logger writes to the path its components set; stopping it writes what
// is pending, and a later record starts it again on the same file, not on a default one.
TEST_F(PeriphLogTest, ProcessWideLoggerKeepsItsFileAcrossAStop) {
  UseExternDeviceLog();
  EXPECT_EQ(CLog::Instance()->GetLogFilePath(), plat::FromUtf8(logFile));
  PERIPH_LOG(CLog::kInfo, L"T", L"before stop");
  CLog::StopLogInstance(nullptr);
  EXPECT_EQ(CLog::bLogStop.load(), 1);
  EXPECT_NE(Unswapped(logFile).find("before stop"), std::string::npos);

  PERIPH_LOG(CLog::kInfo, L"T", L"after stop");
  EXPECT_EQ(CLog::bLogStop.load(), 0);
  CLog::StopLogInstance(nullptr);
  EXPECT_NE(Unswapped(logFile).find("after stop"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(plat::ProgramDir(), "VRXSDK.log")));
}

// A logger of its own (create != 0) logs from trace on and is ended by StopLogInstance.
TEST_F(PeriphLogTest, SeparateLogger) {
  const std::string own = plat::JoinPath(plat::LogDir(), "Own.log");
  CLog* log = CLog::Instance(plat::FromUtf8(own).c_str(), 1);
  ASSERT_NE(log, CLog::Instance());
  log->Log(CLog::kTrace, L"F", 1, L"G", L"traced");
  CLog::StopLogInstance(log);
  EXPECT_NE(Unswapped(own).find("traced"), std::string::npos);
}

}  // namespace
