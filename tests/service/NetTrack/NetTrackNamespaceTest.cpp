#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NetTrack/InternetTracker.h"
#include "NetTrack/NetProbe.h"
#include "NetTrack/NetTrackEnv.h"
#include "NetTrack/NetlinkWatch.h"
#include "plat/Process.h"
#include "service/LogFixture.h"

namespace {

// Whether this process may manage network namespaces.
bool HasNetAdmin() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> CAP_NET_ADMIN) & 1;
  }
  return false;
}

bool Ip(const std::vector<std::string>& args) {
  plat::SpawnRequest request;
  request.argv = {"ip"};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  pid_t pid = 0;
  int exitCode = -1;
  return plat::Spawn(request, &pid) == plat::ERROR_SUCCESS &&
         plat::WaitProcess(pid, 10000, &exitCode) == plat::WAIT_OBJECT_0 && exitCode == 0;
}

// A network namespace of the test's own, named after the process and a counter, removed with
// the object. Its links are made inside it, so their names never meet another test's.
class TestNamespace {
 public:
  TestNamespace() : name_("qs-nettrack-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {
    created_ = Ip({"netns", "add", name_});
  }
  ~TestNamespace() {
    if (created_) Ip({"netns", "delete", name_});
  }
  TestNamespace(const TestNamespace&) = delete;
  TestNamespace& operator=(const TestNamespace&) = delete;

  bool Created() const { return created_; }

  // Runs ip with args inside the namespace.
  bool In(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-n", name_});
    return Ip(args);
  }

  // Runs fn on a thread that entered the namespace; threads that fn starts stay in it.
  bool RunInside(const std::function<void()>& fn) const {
    bool entered = false;
    std::thread([&] {
      const int fd = ::open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
      entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
      if (fd >= 0) ::close(fd);
      if (entered) fn();
    }).join();
    return entered;
  }

 private:
  static inline std::atomic<int> count_{0};
  std::string name_;
  bool created_ = false;
};

// A veth pair va/vb in a fresh namespace: va holds 10.199.0.1/24 and the default route, and
// both ends are up, so va has a carrier. Skipped without the right to manage namespaces.
class NamespaceTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    if (!HasNetAdmin()) GTEST_SKIP() << "needs CAP_NET_ADMIN";
    ns_.emplace();
    if (!ns_->Created()) GTEST_SKIP() << "ip netns add refused";
    ASSERT_TRUE(ns_->In({"link", "add", "va", "type", "veth", "peer", "name", "vb"}));
    ASSERT_TRUE(ns_->In({"addr", "add", "10.199.0.1/24", "dev", "va"}));
    ASSERT_TRUE(ns_->In({"link", "set", "va", "up"}));
    ASSERT_TRUE(ns_->In({"link", "set", "vb", "up"}));
    ASSERT_TRUE(ns_->In({"route", "add", "default", "via", "10.199.0.2", "dev", "va"}));
  }

  std::optional<TestNamespace> ns_;
};

struct WatchStep {
  std::vector<std::string> command;
  bool hasAddress;
  int routes;  // -1: not looked at
};

bool Matches(NetlinkWatch& watch, const WatchStep& step) {
  NetAddressState state;
  return watch.Query(&state) == 0 && state.hasAddress == step.hasAddress &&
         (step.routes < 0 || state.usableRoutes == step.routes);
}

// The routing socket's view: a global address on a link that is up with a carrier counts,
// with its default route; without the carrier or without a global address nothing counts;
// an IPv6 address counts too. Each change sends a notice.
TEST_F(NamespaceTest, WatchReadsLinksAddressesAndRoutes) {
  const WatchStep steps[] = {
      {{}, true, 1},
      {{"link", "set", "vb", "down"}, false, 0},
      {{"link", "set", "vb", "up"}, true, 1},
      {{"addr", "del", "10.199.0.1/24", "dev", "va"}, false, -1},
      {{"addr", "add", "fd00:199::1/64", "dev", "va", "nodad"}, true, -1},
  };
  ASSERT_TRUE(ns_->RunInside([&] {
    std::unique_ptr<NetlinkWatch> watch = NetlinkWatch::Open();
    ASSERT_NE(watch, nullptr);
    for (const WatchStep& step : steps) {
      SCOPED_TRACE(step.command.empty() ? "initial" : step.command[2]);
      watch->TakeChanges();
      if (!step.command.empty()) {
        ASSERT_TRUE(ns_->In(step.command));
      }
      // The kernel may publish a change before it sends its notice (an IPv6 address is
      // announced from a work queue), so wait for both.
      const bool wantsNotice = !step.command.empty();
      bool noticed = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      for (;;) {
        noticed = watch->TakeChanges() || noticed;
        if ((Matches(*watch, step) && (noticed || !wantsNotice)) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_TRUE(Matches(*watch, step));
      if (wantsNotice) {
        EXPECT_TRUE(noticed);
      }
    }
  }));
}

struct TrackStep {
  std::vector<std::string> command;
  int answer;
};

// The tracker in its own namespace: losing the carrier or the last address publishes "not
// reachable" at once and sets the event; the carrier or an address coming back publishes
// "reachable" after the check it schedules.
TEST_F(NamespaceTest, TrackerFollowsTheNetwork) {
  ClearNetProbe();
  SetNetTrackEnv({});
  tagConfigParam param = *CIConfig::GetConfigParam();
  param.NetTrackUrl.clear();
  CIConfig::InitConfigParam(&param);
  plat::Event changed(plat::Event::Mode::Manual);
  IInetTracker::Attach(&changed);
  int started = 0;
  ASSERT_TRUE(ns_->RunInside([&] { started = IInetTracker::StartNetTrack(); }));
  ASSERT_EQ(started, 1);
  const TrackStep steps[] = {
      {{"link", "set", "vb", "down"}, 0},
      {{"link", "set", "vb", "up"}, 1},
      {{"addr", "del", "10.199.0.1/24", "dev", "va"}, 0},
      {{"addr", "add", "fd00:199::1/64", "dev", "va", "nodad"}, 1},
  };
  for (const TrackStep& step : steps) {
    SCOPED_TRACE(step.command[0] + " " + step.command[2]);
    changed.Reset();
    ASSERT_TRUE(ns_->In(step.command));
    ASSERT_EQ(changed.Wait(20000), plat::WAIT_OBJECT_0);
    EXPECT_EQ(IInetTracker::s_isNetWork, step.answer);
  }
  IInetTracker::ShutDownNetTrack();
  IInetTracker::DeAttach();
  EXPECT_EQ(IInetTracker::s_isNetWork, 1);
}

}  // namespace
