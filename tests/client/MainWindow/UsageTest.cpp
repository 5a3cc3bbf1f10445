#include <gtest/gtest.h>

#include "MainFixture.h"
#include "MainWindow/Usage.h"

namespace mainwnd {
namespace {

// A usage event goes to the service once with the client's fixed fields, and the service's
// code, success or failure, comes back to the caller.
TEST(UsageTest, SendsTheEventWithTheFixedFieldsAndReturnsTheServiceCode) {
  for (int answer : {0, -10}) {
    FakeService service;
    service.usageAnswer = answer;
    EXPECT_EQ(SendUsage(service, L"Mgr.Lock.ForgetMima", L"13800000000", L"type:1"), answer);
    ASSERT_EQ(service.usage.size(), 1u);
    const tagUserBehaviorLog& sent = service.usage.front();
    EXPECT_EQ(sent.key, L"Mgr.Lock.ForgetMima");
    EXPECT_EQ(sent.owner, L"13800000000");
    EXPECT_EQ(sent.other, L"type:1");
    EXPECT_EQ(sent.reqChunnel, L"10000032");
    EXPECT_EQ(sent.result, L"0");
    EXPECT_EQ(sent.devType, L"PC");
    EXPECT_EQ(sent.xSource, L"OrvaneMgr");
  }
}

}  // namespace
}  // namespace mainwnd
