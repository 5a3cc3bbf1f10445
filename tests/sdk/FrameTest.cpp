#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ExportFrame.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "service/LogFixture.h"

namespace {

class FrameTest : public SdkTest {};

// The frame gives the body's result; any exception, of whatever type, turns into the
// fallback and one catch record that names the export and, where given, its arguments.
TEST_F(FrameTest, CatchAllGivesFallbackAndOneRecord) {
  const std::size_t earlier = SdkLog().size();  // what earlier tests and rounds wrote
  const sdk::ExportFrame plain("frameTestPlain");
  const sdk::ExportFrame listed("frameTestListed");
  EXPECT_EQ(plain.Run(-1, [] { return 7; }), 7);
  EXPECT_EQ(plain.Run(-1, []() -> int { throw std::runtime_error("boom"); }), -1);
  EXPECT_EQ(listed.Run(-1, []() -> int { throw 5; }, L"%s,%d", std::wstring(L"13900000000"), 3), -1);
  const std::string log = SdkLog().substr(earlier);
  EXPECT_EQ(Count(log, "Execption Error [Quorel_SDK::frameTestPlain]"), 1u);
  EXPECT_EQ(Count(log, "Execption Error [Quorel_SDK::frameTestListed(13900000000,3)]"), 1u);
  EXPECT_NE(log.find("QuorelSdkImpl"), std::string::npos);
}

// A result written before the exception stays the export's result.
TEST_F(FrameTest, GuardKeepsTheResultReachedBeforeTheException) {
  const sdk::ExportFrame frame("frameTestGuard");
  int result = -1;
  frame.Guard([&] {
    result = 4;
    throw std::logic_error("after the forward");
  });
  EXPECT_EQ(result, 4);
}

// While logging is stopped, entry and catch records are not written.
TEST_F(FrameTest, StoppedLogWritesNothing) {
  const sdk::ExportFrame frame("frameTestStopped");
  CLog::m_bStop = 1;
  frame.Entry(L"strKeyDomain = %s", std::wstring(L"while-stopped"));
  frame.Run(-1, []() -> int { throw 1; });
  CLog::m_bStop = 0;
  const std::string log = SdkLog();
  EXPECT_EQ(log.find("while-stopped"), std::string::npos);
  EXPECT_EQ(log.find("frameTestStopped"), std::string::npos);
}

// Secrets never reach a record: any non-empty one is the same mask, an empty one stays empty.
TEST_F(FrameTest, MaskHidesLengthAndContent) {
  EXPECT_EQ(sdk::Mask(L""), L"");
  EXPECT_EQ(sdk::Mask(L"a"), sdk::Mask(L"a-much-longer-token-value"));
  EXPECT_EQ(sdk::Mask(L"secret").find(L"secret"), std::wstring::npos);
  EXPECT_FALSE(sdk::Mask(L"x").empty());
}

// A refresh after the account layer set a new session still hands the class the session:
// the account layer's own initialisation counts as a change.
TEST_F(FrameTest, AccountLayerInitialisationCountsAsChange) {
  const std::uint64_t before = CAas::InitGeneration();
  CAas::SetTokenInfo(Account(), L"frame-token", L"");
  EXPECT_GT(CAas::InitGeneration(), before);
}

}  // namespace
