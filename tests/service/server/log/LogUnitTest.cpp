#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include "service/LogFixture.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "server/src/log/LogFile.h"
#include "server/src/log/LogRoll.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kHead[] = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";

struct LayoutCase {
  int threshold;
  int level;
  std::string expected;  // after the timestamp
};

// At thresholds 0 and 1 a record names the function; from 2 on it does not. Every block
// ends with one more CR LF.
TEST_F(LogTest, RecordLayoutFollowsTheThreshold) {
  const std::string withFunction = R"(\tProcess\[\d+\]\tThread\[\d+\]\tsrc/a\.cpp:42 \tA::B:\r\nhello 5\r\n\r\n\r\n)";
  const std::string without = R"(\tProcess\[\d+\]\tThread\[\d+\]\tsrc/a\.cpp:42\r\nhello 5\r\n\r\n\r\n)";
  const LayoutCase cases[] = {
      {0, 0, R"(\[TRACE\])" + withFunction}, {1, 1, R"(\[DEBUG\])" + withFunction},
      {2, 2, R"(\[INFO\])" + without},       {3, 5, R"(\[FATAL\])" + without},
  };
  for (const LayoutCase& c : cases) {
    CLog* unit = NewUnit(c.threshold);
    unit->Log(c.level, "src/a.cpp", 42, "A::B", L"hello %d", 5);
    std::string text = Finish(unit);
    EXPECT_TRUE(std::regex_match(text, std::regex(kHead + c.expected))) << text;
    plat::RemoveFile(LogPath());
  }
}

// Records below the threshold are dropped; level 7 at Init turns logging off; a negative
// level at Init keeps the starting threshold 2.
TEST_F(LogTest, LevelsAreFiltered) {
  CLog* unit = NewUnit(2);
  for (int level = 0; level <= 5; ++level) unit->Log(level, "f", level, "F", L"level-%d", level);
  std::string text = Finish(unit);
  EXPECT_THAT(text, Not(HasSubstr("level-0")));
  EXPECT_THAT(text, Not(HasSubstr("level-1")));
  for (int level = 2; level <= 5; ++level) EXPECT_THAT(text, HasSubstr("level-" + std::to_string(level)));
  plat::RemoveFile(LogPath());

  unit = NewUnit(7);
  unit->Log(5, "f", 1, "F", L"fatal");
  EXPECT_EQ(Finish(unit), "");

  unit = CLog::Instance(plat::FromUtf8(LogPath()).c_str(), 1);
  unit->SetLevel(LOG_OFF);
  unit->SetLevel(-3);
  unit->Log(5, "f", 1, "F", L"still off");
  EXPECT_EQ(Finish(unit), "");
}

// Init with a negative level keeps the threshold the process-wide unit has: 2 in a fresh
// process, set here again after earlier tests.
TEST_F(LogTest, NegativeInitLevelKeepsStartingThreshold) {
  CLog* unit = CLog::Instance();
  unit->SetLevel(LOG_INFO);
  EXPECT_EQ(unit->Init(plat::FromUtf8(LogPath()).c_str(), -1), 0);
  unit->Log(1, "f", 1, "F", L"debug");
  unit->Log(2, "f", 1, "F", L"info");
  CLog::StopLogInstance(nullptr);
  std::string text = WaitForFileText(LogPath(), "info");
  EXPECT_THAT(text, HasSubstr("info"));
  EXPECT_THAT(text, Not(HasSubstr("debug")));
}

// The macro logs through the process-wide unit, and not at all once logging is stopped.
TEST_F(LogTest, MacroUsesTheProcessWideUnit) {
  CLog::Instance(plat::FromUtf8(LogPath()).c_str())->SetLevel(0);
  QS_LOG(LOG_INFO, "T::Macro", L"through the macro %d", 1);
  CLog::StopLogInstance(nullptr);
  QS_LOG(LOG_INFO, "T::Macro", L"after the stop");
  std::string text = WaitForFileText(LogPath(), "macro 1");
  EXPECT_THAT(text, HasSubstr("LogUnitTest.cpp:"));
  EXPECT_THAT(text, HasSubstr("T::Macro:\r\nthrough the macro 1"));
  EXPECT_THAT(text, Not(HasSubstr("after the stop")));
}

// Stopping the process-wide unit drops every later call, while what was queued before is in
// the file when the stop returns, not after the batching delay.
TEST_F(LogTest, StopDropsLaterCallsAndWritesPending) {
  CLog* unit = CLog::Instance(plat::FromUtf8(LogPath()).c_str());
  unit->SetLevel(0);
  unit->Log(2, "f", 1, "F", L"before");
  CLog::StopLogInstance(nullptr);
  EXPECT_NE(CLog::m_bStop.load(), 0);
  EXPECT_THAT(support::ReadFile(LogPath()), HasSubstr("before"));
  unit->Log(2, "f", 1, "F", L"after");
  std::string text = WaitForFileText(LogPath(), "before");
  // A record taken after "after" reaches the file after it, had it been taken.
  CLog::m_bStop = 0;
  unit->Log(2, "f", 1, "F", L"marker");
  CLog::StopLogInstance(nullptr);
  text = WaitForFileText(LogPath(), "marker");
  EXPECT_THAT(text, HasSubstr("marker"));
  EXPECT_THAT(text, Not(HasSubstr("after")));
}

// Header values of Authorization and x-SKey never reach the file, whatever their case.
TEST_F(LogTest, CredentialsAreMasked) {
  CLog* unit = NewUnit(0);
  unit->Log(2, "f", 1, "F", L"headers %s",
            L"Content-Type: text/xml\r\nAuthorization:Basic cGM6dXNlcjp0b2tlbg==\r\nX-SKEY : s3cr3t\r\nx-deviceID: 7\r\n");
  std::string text = Finish(unit);
  EXPECT_THAT(text, Not(HasSubstr("cGM6dXNlcjp0b2tlbg==")));
  EXPECT_THAT(text, Not(HasSubstr("s3cr3t")));
  EXPECT_THAT(text, HasSubstr("Authorization:********\r\n"));
  EXPECT_THAT(text, HasSubstr("X-SKEY :********\r\n"));
  EXPECT_THAT(text, HasSubstr("x-deviceID: 7\r\n"));
}

// With IsLogEncode on, every byte of the file has its halves swapped, line ends included.
TEST_F(LogTest, EncodedFileSwapsNibbles) {
  SetEncode(1);
  CLog* unit = NewUnit(2);
  unit->Log(2, "f", 1, "F", L"secret-free text");
  std::string bytes = Finish(unit);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xD0\xA0");
  SwapNibbles(bytes);
  EXPECT_THAT(bytes, HasSubstr("secret-free text\r\n\r\n\r\n"));
}

// A bad format or a null one logs the error record instead; nothing reaches the caller.
TEST_F(LogTest, BadFormatsLogTheErrorRecord) {
  CLog* unit = NewUnit(0);
  unit->Log(2, "f", 1, "F", L"%y broken");
  unit->Log(2, "f", 1, "F", nullptr);
  unit->Log(2, "f", 1, "F", L"%d", L"text for a number");
  std::string text = Finish(unit);
  std::regex failure(std::string(kHead) + R"(\[ERROR\]\t\d+ \S*Log\.cpp:\d+ \tCLog::Log:\tException error,the params invalid)");
  auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), failure), std::sregex_iterator());
  EXPECT_EQ(count, 3) << text;
}

// The error-code form appends the system's text, and what the arguments bring in is not
// read as a format again.
TEST_F(LogTest, ErrorCodeFormIsWrittenLiterally) {
  CLog* unit = NewUnit(0);
  unit->Log(4, ENOENT, "f", 1, "F", L"open %s", L"100%s%d");
  errno = EACCES;
  unit->Log(4, static_cast<plat::DWORD>(-1), "f", 2, "F", L"last");
  std::string text = Finish(unit);
  EXPECT_THAT(text, HasSubstr("open 100%s%d     ErrorMsg:[2]No such file or directory\r\n"));
  EXPECT_THAT(text, HasSubstr("last     ErrorMsg:[13]Permission denied\r\n"));
  EXPECT_EQ(CLog::GetLastErrorString(ENOENT), L" ErrorMsg:[2]No such file or directory");
}

// A composed UTF-8 text is written as it is, under the threshold and the mask of the
// formatted records: no conversion is read from it, and bytes that are not UTF-8 become
// U+FFFD as a wide message's conversion makes them.
TEST_F(LogTest, ComposedTextIsWrittenAsItIs) {
  CLog* unit = NewUnit(2);
  unit->LogText(1, "f", 1, "F", "below the threshold");
  unit->LogText(2, "f", 2, "F", "100%s%d \xE6\xAD\xA3\xE6\x96\x87 bad\xFF\xC2 end");
  unit->LogText(4, "f", 3, "F", "Authorization: Basic c2VjcmV0\r\nHost: h");
  std::string text = Finish(unit);
  EXPECT_THAT(text, Not(HasSubstr("below the threshold")));
  EXPECT_THAT(text, HasSubstr("f:2\r\n100%s%d \xE6\xAD\xA3\xE6\x96\x87 bad\xEF\xBF\xBD\xEF\xBF\xBD end\r\n"));
  EXPECT_THAT(text, Not(HasSubstr("c2VjcmV0")));
  EXPECT_THAT(text, HasSubstr("Host: h\r\n"));
}

// Every log lies in the per-user log folder under the name it was given: empty is
// VRXSDK.log, a folder part is dropped; a null path changes nothing.
TEST_F(LogTest, LogPaths) {
  CLog* unit = NewUnit(0);
  EXPECT_EQ(unit->Init(nullptr, 0), -1);
  EXPECT_EQ(unit->GetLogFilePath(), plat::FromUtf8(LogPath()));
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"", "VRXSDK.log"},          {L"other.log", "other.log"},
      {L"/opt/app/sdk.log", "sdk.log"}, {L"C:\\x\\SDK.log", "SDK.log"},
      {L"sub/..", "VRXSDK.log"},    {L"/var/log/", "VRXSDK.log"},
  };
  for (auto [given, name] : cases) {
    unit->Init(given, 0);
    EXPECT_EQ(unit->GetLogFilePath(), plat::FromUtf8(plat::JoinPath(plat::LogDir(), name))) << given;
  }
  unit->Init(L"/somewhere/else/moved.log", 0);
  unit->Log(2, "f", 1, "F", L"into the log folder");
  CLog::StopLogInstance(unit);
  EXPECT_THAT(support::ReadFile(plat::JoinPath(plat::LogDir(), "moved.log")), HasSubstr("into the log folder"));
}

// A file that cannot be opened loses its block silently; the caller never notices.
TEST_F(LogTest, UnwritablePathIsHarmless) {
  ASSERT_EQ(plat::MakeDirs(LogPath()), 0);  // a folder where the file should be
  CLog* unit = NewUnit(0);
  unit->Log(2, "f", 1, "F", L"lost");
  CLog::StopLogInstance(unit);
  EXPECT_TRUE(plat::DirExists(LogPath()));
}

// Whether done() holds within 60 s: for a writer that writes on its own poll, or one that is
// still busy when its unit's stop has given up waiting for it (a loaded machine).
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 1200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done();
}

// Registry limits for unit.log: 1 MB, an archive beside the live file.
void LimitUnitLogToOneMegabyte() {
  const std::wstring key = L"Software\\Veltrane\\OrvaneLogConfig\\unit.log";
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"file_size", L"1");
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, L"file_count", L"2");
}

// The limits from the registry take effect: the live file stays while it holds at most
// file_size megabytes, and goes into an archive once a block takes it past them. Each unit
// logs less than a block that is written before its stop, so the roll comes with the
// second unit's one record and nowhere else.
TEST_F(LogTest, RegistryLimitsRollTheFile) {
  LimitUnitLogToOneMegabyte();
  const std::string live = LogPath();
  const std::string archive = LogSlotPath(live, 1);
  CLog* unit = NewUnit(0);
  const std::wstring line(4096, L'x');
  for (int i = 0; i < 240; ++i) unit->Log(2, "f", i, "F", L"%s", line.c_str());
  unit->Log(2, "f", 1, "F", L"first unit done");
  CLog::StopLogInstance(unit);
  const std::size_t first = WaitForFileText(live, "first unit done").size();
  EXPECT_GT(first, 900000u);
  EXPECT_LT(first, std::size_t{1} << 20);
  EXPECT_FALSE(plat::FileExists(archive));

  unit = NewUnit(0);
  unit->Log(2, "f", 1, "F", L"%s", std::wstring(65536, L'y').c_str());
  CLog::StopLogInstance(unit);
  EXPECT_TRUE(WaitUntil([&] { return plat::FileExists(archive) && !plat::FileExists(live); }))
      << "live file present: " << plat::FileExists(live);
}

// A block that has grown to a megabyte is written before the stop; when it rolls the file,
// what is logged after it starts a new live file.
TEST_F(LogTest, RecordsAfterARollStartANewLiveFile) {
  LimitUnitLogToOneMegabyte();
  CLog* unit = NewUnit(0);
  const std::wstring line(4096, L'x');
  for (int i = 0; i < 260; ++i) unit->Log(2, "f", i, "F", L"%s", line.c_str());
  EXPECT_TRUE(WaitUntil([&] { return plat::FileExists(LogSlotPath(LogPath(), 1)); }));
  unit->Log(2, "f", 1, "F", L"after the roll");
  CLog::StopLogInstance(unit);
  const std::string text = WaitForFileText(LogPath(), "after the roll");
  EXPECT_THAT(text, HasSubstr("after the roll"));
  EXPECT_LT(text.size(), std::size_t{1} << 20);
}

}  // namespace
