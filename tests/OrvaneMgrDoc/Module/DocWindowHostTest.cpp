// The page's host over the module's units: the log-in manager's network reports reach the
// page's window as its message, with the manager's code as the first int of the record.
#include <gtest/gtest.h>

#include "Cache/Manager/CCacheManager.h"
#include "LoginTestSupport.h"
#include "Login/CLogin.h"
#include "Module/CDocSession.h"
#include "Module/CDocWindowHost.h"
#include "ReplyWindow.h"
#include "support/ManualClock.h"

namespace {

constexpr plat::UINT kNetMessage = 1114;

int FirstInt(plat::WPARAM w) { return *reinterpret_cast<const int*>(w); }

// The network lost (-10003) and the sign-in back (0) reach the watching window in order,
// each record read while its message is served.
TEST(DocWindowHostTest, NetworkReportsReachTheWatchingWindow) {
  FakeLoginService service;
  support::ManualClock clock;
  CLogin login(service, service, clock);
  CDocSession session;
  session.SetLogin(&login);
  CCacheManager cache;
  CDocWindowHost host(session, cache);
  docsupport::ReplyWindow page;
  host.WatchNetwork(page.Handle(), kNetMessage);

  login.NotifyAll(CLogin::kNetworkLost);
  const auto& lost = page.WaitFor(1);
  ASSERT_EQ(1u, lost.size());
  EXPECT_EQ(kNetMessage, lost[0].message);
  EXPECT_EQ(CLogin::kNetworkLost, FirstInt(lost[0].w));

  login.NotifyAll(0);
  const auto& back = page.WaitFor(2);
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ(0, FirstInt(back[1].w));
  session.SetLogin(nullptr);
}

// Without a log-in manager nothing is watched and the cache is not started.
TEST(DocWindowHostTest, NothingWithoutLogIn) {
  CDocSession session;
  CCacheManager cache;
  CDocWindowHost host(session, cache);
  docsupport::ReplyWindow page;
  host.WatchNetwork(page.Handle(), kNetMessage);
  host.StartCache(page.Handle());
  EXPECT_FALSE(cache.IsRunning());
  EXPECT_TRUE(page.Settle().empty());
  EXPECT_EQ(0, host.HostCode(1108, 0, 0)) << "no host application";
}

}  // namespace
