// The push clients' tests: a host that records what the clients hand it, and the
// emulator's push service with a signed-in demo account.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Push/PushHost/IPushHost.h"
#include "plat/Thread.h"
#include "server/src/aas/AasRecords.h"
#include "support/Emulator.h"
#include "support/ManualClock.h"

namespace pushtest {

using namespace std::chrono_literals;

// The device the log-in records name.
inline constexpr wchar_t kDevice[] = L"PC-push-test";

// The clients' host: the token and settings given, the network as set, every refresh
// recorded. Any thread.
class FakePushHost final : public IPushHost {
 public:
  void SetToken(const std::string& token);
  void SetSettings(const PushSettings& settings);
  void SetSystemProxy(const std::wstring& host, const std::wstring& port);

  std::wstring Token() override;
  bool NetworkAvailable() override { return network.load(); }
  void RefreshFolder(const std::wstring& path) override;
  PushSettings Settings() override;
  bool SystemProxy(std::wstring& host, std::wstring& port) override;

  // The refreshes so far once there are at least count (within 30 s); fewer when they did not
  // come.
  std::vector<std::wstring> WaitForRefreshes(std::size_t count);

  std::atomic<bool> network{true};

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::wstring token_;
  PushSettings settings_;
  std::wstring proxyHost_;
  std::wstring proxyPort_;
  std::vector<std::wstring> refreshes_;
};

// One session of the emulator's push service.
struct PushSession {
  int id = 0;
  std::string kind;  // "stream" or "bosh"
  bool tls = false;
  std::string account;
  std::string resource;
  bool authenticated = false;
  bool open = false;
  std::vector<std::string> received;

  int Count(const std::string& what) const;
};

using Sessions = std::vector<PushSession>;

// The emulator with the demo account signed in under a token of the test's.
class PushService {
 public:
  PushService();

  support::Emulator& Emulator() { return emulator_; }
  bool Running() const { return emulator_.Running(); }
  const std::string& Account() const { return emulator_.DemoAccount(); }
  const std::string& Token() const { return token_; }

  Sessions List() const;
  // The sessions once pred holds for them (within bound); nothing when it did not.
  std::optional<Sessions> WaitFor(const std::function<bool(const Sessions&)>& pred,
                                  std::chrono::milliseconds bound = 30s) const;
  // Sends count events of eventId naming path to the account; the sessions reached.
  int Push(const std::string& path, int count = 1, const std::string& eventId = "8") const;
  bool Configure(const std::string& query) const;
  // Bytes of the stream connections that their reader has not taken yet, as the kernel's
  // table of this host's TCP connections shows them: sent by the clients to the service's
  // stream ports, and sent by the service to the clients.
  struct Unread {
    std::size_t byService = 0;
    std::size_t byClients = 0;
  };
  Unread StreamUnread() const;
  // Until the service has read all the clients sent (within bound).
  bool AwaitServiceRead(std::chrono::milliseconds bound = 10s) const;
  int Fault(const std::string& action) const;

  // A log-in record of the account naming these push servers and kDevice.
  ThirdPartyAasLoginRsp LoginRecord(const std::wstring& xmpp, const std::wstring& bosh) const;
  // Stream and long-poll lists of the emulator's own ports.
  std::wstring StreamServer(bool plain = false) const;
  std::wstring BoshServer(bool plain = false) const;
  // The host's settings for the emulator: its CA trusted; plain transport as asked.
  PushSettings Settings(bool plain = false) const;

 private:
  support::Emulator emulator_;
  std::string token_ = "push-test-token";
};

// The set-up the long-poll client's tests and the starter's share: the push service
// holding long polls 2 s, the host with its token and settings, and a manual clock that
// moves by itself when waited on.
class LongPollTest : public ::testing::Test {
 protected:
  void SetUp() override;

  PushService service_;
  FakePushHost host_;
  support::ManualClock clock_;
};

// A stream server on a loopback port that accepts connections, reads what comes and never
// answers; it counts the connections. Closes them all when destroyed.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int Port() const { return port_; }
  int Connections() const { return connections_.load(); }

 private:
  void Serve(plat::StopSignal& stop);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::vector<int> accepted_;  // the serving thread's
  plat::Thread thread_{"silent-push"};
};

// Authenticated sessions of a kind.
int Authenticated(const Sessions& sessions, const std::string& kind);

// A loopback port that nothing listens on.
int ClosedPort();

}  // namespace pushtest
