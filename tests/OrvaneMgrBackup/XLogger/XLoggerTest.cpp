#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "RingFixture.h"
#include "XLogger/RingLayout.h"
#include "XLogger/RingNames.h"
#include "XLogger/XLogUtil.h"
#include "XLogger/XLogger.h"
#include "plat/Ini.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "support/TempHome.h"

namespace {

using XLOGGER::XLogger;

std::uint32_t Level(const std::string& record) {
  std::uint32_t level = 0;
  std::memcpy(&level, record.data() + 24, 4);
  return level;
}

// A logger on a ring of this test's own (per home: the names carry the runtime folder),
// read back in-process; the clock does not move unless a sleep moves it.
class XLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reader.Init(L"ring" + std::to_wstring(::getpid())));
    ASSERT_TRUE(spy.Init(L"ring" + std::to_wstring(::getpid())));
  }
  // A second mapping of the same ring, to look at and to spoil its header.
  XLOGGER::RingView Ring() { return XLOGGER::RingView(spy.View()); }

  support::TempHome home;
  support::ManualClock clock;
  support::ProcessClockScope clockScope{clock};
  xlogtest::FakeLogServer server{"ring" + std::to_string(::getpid())};
  XLOGGER::CRingReader reader;
  XLOGGER::CMemWriter spy;
};

TEST_F(XLoggerTest, OpenWriteAndCloseFollowTheLoggersState) {
  XLogger logger;
  EXPECT_EQ(logger.Write(L"early", XLOGGER::XLOG_INFO, nullptr, 0), 0);
  EXPECT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(server.opens, 1);
  EXPECT_EQ(logger.Write(nullptr, XLOGGER::XLOG_INFO, nullptr, 0), 0);
  const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(logger.Write(unpaired, XLOGGER::XLOG_ERROR, nullptr, 0), 0);

  logger.SetLevel(XLOGGER::XLOG_WARN);
  EXPECT_EQ(logger.Write(L"below", XLOGGER::XLOG_INFO, nullptr, 0), 1);
  EXPECT_EQ(logger.Write(L"网盘 above", XLOGGER::XLOG_ERROR, nullptr, 0), 1);
  EXPECT_EQ(logger.Write(L"odd level", static_cast<XLOGGER::XLogLevel>(7), nullptr, 0), 1);
  const auto records = xlogtest::DrainAll(reader);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(xlogtest::Payload(records[0]), "网盘 above");
  EXPECT_EQ(Level(records[0]), 4u);
  EXPECT_EQ(Level(records[1]), 1u);
  std::uint32_t pid = 0;
  std::memcpy(&pid, records[0].data() + 16, 4);
  EXPECT_EQ(pid, static_cast<std::uint32_t>(::getpid()));

  logger.Close();
  EXPECT_EQ(server.closes, 1);
  EXPECT_EQ(logger.Write(L"late", XLOGGER::XLOG_ERROR, nullptr, 0), 0);
}

TEST_F(XLoggerTest, ARefusedOpenLeavesTheLoggerClosed) {
  server.refuse = true;
  XLogger logger;
  EXPECT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(logger.Write(L"x", XLOGGER::XLOG_ERROR, nullptr, 0), 0);
}

TEST_F(XLoggerTest, LongTextIsCutBeforeItsSourceSuffix) {
  XLogger logger;
  ASSERT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 1);
  ASSERT_EQ(logger.Write(std::wstring(6000, L'x').c_str(), XLOGGER::XLOG_INFO, "Backup.cpp", 42), 1);
  // a text of several-byte characters is cut between characters
  ASSERT_EQ(logger.Write(std::wstring(3000, L'备').c_str(), XLOGGER::XLOG_INFO, nullptr, 0), 1);
  const auto records = xlogtest::DrainAll(reader);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 5120u);
  const std::string suffix = "... [Backup.cpp 42]";
  EXPECT_EQ(xlogtest::Payload(records[0]).substr(xlogtest::Payload(records[0]).size() - suffix.size()), suffix);
  EXPECT_EQ(xlogtest::Payload(records[1]).size(), 5091u);  // 1697 characters of 3 bytes
}

TEST_F(XLoggerTest, BytesAreDumpedInRowsOrStoredRaw) {
  unsigned char data[6000];
  for (std::size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<unsigned char>('A' + i % 26);
  data[1] = 0x07;
  XLogger dump;
  ASSERT_EQ(dump.Open(nullptr, nullptr, 0, nullptr), 1);
  ASSERT_EQ(dump.Write2(data, 20, XLOGGER::XLOG_INFO, "f.cpp", 7), 1);
  ASSERT_EQ(dump.Write2(data, 6000, XLOGGER::XLOG_INFO, nullptr, 0), 1);
  dump.Close();
  XLogger raw;
  ASSERT_EQ(raw.Open(nullptr, nullptr, 1, nullptr), 1);
  ASSERT_EQ(raw.Write2(data, 6000, XLOGGER::XLOG_INFO, "f.cpp", 7), 1);

  const auto records = xlogtest::DrainAll(reader);
  ASSERT_EQ(records.size(), 3u);
  const std::string row1 = "\r\n0x0000  41 07 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  A.CDEFGHIJKLMNOP";
  const std::string row2 = "\r\n0x0010  51 52 53 54" + std::string(39, ' ') + "QRST" + std::string(12, ' ');
  EXPECT_EQ(xlogtest::Payload(records[0]), row1 + row2 + " [f.cpp 7]");
  EXPECT_EQ(xlogtest::Payload(records[1]).size(), 5092u);  // 67 rows and the cut 68th
  EXPECT_EQ(xlogtest::Payload(records[2]), std::string(reinterpret_cast<const char*>(data), 5092));
}

TEST_F(XLoggerTest, AFullRingRefusesAndTheReaderMakesRoom) {
  XLogger logger;
  ASSERT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 1);
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(logger.Write(std::to_wstring(i).c_str(), XLOGGER::XLOG_INFO, nullptr, 0), 1);
  EXPECT_EQ(Ring().WriteIndex(), 1499);
  EXPECT_EQ(logger.Write(L"refused", XLOGGER::XLOG_INFO, nullptr, 0), 1);
  auto records = xlogtest::DrainAll(reader);
  ASSERT_EQ(records.size(), 1500u);
  EXPECT_EQ(xlogtest::Payload(records.front()), "0");
  EXPECT_EQ(xlogtest::Payload(records.back()), "1499");
  // after the wrap the writer stops one slot short of the reader
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(logger.Write(L"again", XLOGGER::XLOG_INFO, nullptr, 0), 1);
  EXPECT_EQ(xlogtest::DrainAll(reader).size(), 1499u);
}

// An index out of range in the ring (another process wrote over it) is never written
// through: the record is refused, the slots stay as they are, the reader refuses too.
TEST_F(XLoggerTest, ACorruptIndexIsRefused) {
  XLogger logger;
  ASSERT_EQ(logger.Open(nullptr, nullptr, 0, nullptr), 1);
  for (const int bad : {4000, -2}) {
    auto ring = Ring();
    ring.Initialise();
    ring.SetWriteIndex(bad);
    std::memset(ring.Slot(0), 0, 8);
    EXPECT_EQ(logger.Write(L"spoilt", XLOGGER::XLOG_INFO, nullptr, 0), 1);
    EXPECT_EQ(ring.SlotLength(0), 0);
    EXPECT_EQ(ring.WriteIndex(), bad);
    EXPECT_EQ(reader.Drain([](std::string_view) {}), -1);
  }
  auto ring = Ring();
  ring.Initialise();
  ring.SetReadIndex(1500);
  EXPECT_EQ(logger.Write(L"spoilt", XLOGGER::XLOG_INFO, nullptr, 0), 1);
  EXPECT_EQ(ring.WriteIndex(), -1);
  EXPECT_NE(support::ReadFile(XLOGGER::DiagnosticPath()).find("Ring index out of range"), std::string::npos);
  // a slot length out of range stops the reader before it
  ring.Initialise();
  ring.SetWriteIndex(0);
  const std::int32_t huge = 9000;
  std::memcpy(ring.Slot(0), &huge, 4);
  EXPECT_EQ(reader.Drain([](std::string_view) {}), -1);
  EXPECT_EQ(ring.ReadIndex(), -1);
  // a read index past a write index of -1 (nothing stored since the ring was made) stops
  // the reader too: it once went round the ring for good
  ring.Initialise();
  ring.SetReadIndex(5);
  int taken = 0;
  EXPECT_EQ(reader.Drain([&](std::string_view) {
    if (++taken > XLOGGER::kSlotCount) throw std::runtime_error("the reader went round the ring");
  }),
            -1);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(ring.ReadIndex(), 5);
}

// A copy shares the writer: the copy goes on writing after the first logger closed, and
// the last Close ends the log once.
TEST_F(XLoggerTest, CopiesShareOneWriterClosedOnce) {
  {
    XLogger first;
    ASSERT_EQ(first.Open(nullptr, nullptr, 0, nullptr), 1);
    XLogger second;
    second = first;
    XLogger third(second);
    first.Close();
    EXPECT_EQ(server.closes, 0);
    EXPECT_EQ(second.Write(L"still", XLOGGER::XLOG_INFO, nullptr, 0), 1);
    second = second;
    second.Close();
  }
  EXPECT_EQ(server.closes, 1);
  EXPECT_EQ(xlogtest::DrainAll(reader).size(), 1u);
}

TEST_F(XLoggerTest, ConfigurationPairsGoIntoATemporaryCopy) {
  XLogger logger;
  ASSERT_EQ(logger.Open(nullptr, nullptr, 0, L"a=1,,b=,=c,d=2"), 1);
  const std::wstring file = server.lastBase;
  EXPECT_EQ(server.lastSection, L"");
  EXPECT_EQ(plat::IniGetString(file, L"Default", L"a", L"-"), L"1");
  EXPECT_EQ(plat::IniGetString(file, L"Default", L"b", L"-"), L"-");
  EXPECT_EQ(plat::IniGetString(file, L"Default", L"d", L"-"), L"2");
  logger.Close();
  EXPECT_FALSE(std::filesystem::exists(plat::ToUtf8(file)));

  support::WriteFile(home.File("base.ini"), "[Log]\nLevel=1\n");
  ASSERT_EQ(logger.Open(plat::FromUtf8(home.File("base.ini")).c_str(), nullptr, 0,
                        (L"k=" + std::wstring(600, L'v')).c_str()), 1);
  EXPECT_EQ(plat::IniGetString(server.lastBase, L"Log", L"Level", L"-"), L"1");
  EXPECT_EQ(plat::IniGetString(server.lastBase, L"Log", L"k", L"-"), L"-");
}

TEST(XLogRingNames, OnlyPlainNamesMakeObjects) {
  XLOGGER::RingNames names;
  EXPECT_TRUE(XLOGGER::MakeRingNames("OrvaneLog_1.a-b", &names));
  for (const char* bad : {"", "../x", "a/b", "a b", "名"}) EXPECT_FALSE(XLOGGER::MakeRingNames(bad, &names)) << bad;
  EXPECT_FALSE(XLOGGER::MakeRingNames(std::string(101, 'a'), &names));
}

}  // namespace
