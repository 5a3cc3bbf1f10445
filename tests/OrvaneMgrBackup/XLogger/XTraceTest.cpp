/*
 * Checks that a trace object writes one record when it is made and one when it goes out of scope,
 * both carrying the same sequence number, by draining the ring that the fake log server names.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "RingFixture.h"
#include "XLogger/RingLayout.h"
#include "XLogger/RingNames.h"
#include "XLogger/XTrace.h"
#include "support/FreshProcess.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "support/TempHome.h"

namespace {

// In a fresh process: the trace writer and the sequence are the process's.
TEST(XTrace, EntryAndExitRecordsPairBySequence) {
  support::InFreshProcess([] {
    support::TempHome home;
    support::ManualClock clock;
    support::ProcessClockScope clockScope{clock};
    xlogtest::FakeLogServer server("trace" + std::to_string(::getpid()));
    { XLOGGER::XTrace early("Early", "e.cpp", 1); }  // before InitTrace: nothing

    server.refuse = true;
    EXPECT_EQ(XLOGGER::InitTrace(), 0);
    server.refuse = false;
    EXPECT_EQ(XLOGGER::InitTrace(), 1);
    EXPECT_EQ(XLOGGER::InitTrace(), 1);
    // The refused call and the first successful one reached the server; the third InitTrace
    // answered 1 without opening again.
    EXPECT_EQ(server.opens, 2);
    EXPECT_EQ(server.lastSection, L"");

    XLOGGER::CRingReader reader;
    ASSERT_TRUE(reader.Init(L"trace" + std::to_wstring(::getpid())));
    {
      XLOGGER::XTrace trace("CAutoBackup::AddAutoBackupDir", "CAutoBackup.cpp", 12);
      // The first recorded trace has number 2, not 1; the long-named one below gets 3.
      EXPECT_EQ(trace.Sequence(), 2);
      clock.Advance(250);
    }
    { XLOGGER::XTrace longName(std::string(600, 'f').c_str(), "n.cpp", 3); }
    const auto records = xlogtest::DrainAll(reader);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(xlogtest::Payload(records[0]), "1|CAutoBackup::AddAutoBackupDir|CAutoBackup.cpp|12|2");
    // Only the start is compared: 250 is the clock's advance inside the scope, and the figure
    // after it is left open.
    EXPECT_EQ(xlogtest::Payload(records[1]).rfind("0|CAutoBackup::AddAutoBackupDir|CAutoBackup.cpp|12|2|250|", 0), 0u);
    // Of the 600 letters 519 are kept, and the file, line and sequence still follow whole.
    EXPECT_EQ(xlogtest::Payload(records[2]), "1|" + std::string(519, 'f') + "|n.cpp|3|3");
    EXPECT_EQ(xlogtest::Payload(records[3]), "0|" + std::string(519, 'f') + "|n.cpp|3|3|0|0.0");
    EXPECT_EQ(XLOGGER::CalcCpuUsage(0, 100), 0.0);

    // the trace writer stays open for the process: its files are removed by hand
    XLOGGER::RingNames names;
    ASSERT_TRUE(XLOGGER::MakeRingNames("trace" + std::to_string(::getpid()), &names));
    ::unlink(names.ring.c_str());
    ::unlink(names.lock.c_str());
  });
}

}  // namespace
