/*
 * Runs the push client's tests against an emulator and keeps the fake host's state behind one
 * lock, so test and worker threads can both use it. Text replies from the emulator's hooks become
 * session lists and counts, and tests poll those until a predicate holds. Configuration and faults
 * go the other way, as hook queries. Bytes still unread in the sockets are taken from the kernel's
 * connection table, which lets a test on a manual clock move time only after data has been read.
 * Loopback sockets at the end supply a server that never answers and a port that nothing listens
 * on.
 */
#include "PushTestSupport.h"

#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "plat/Text.h"

namespace pushtest {

void FakePushHost::SetToken(const std::string& token) {
  std::lock_guard hold(lock_);
  token_ = plat::FromUtf8(token);
}

void FakePushHost::SetSettings(const PushSettings& settings) {
  std::lock_guard hold(lock_);
  settings_ = settings;
}

void FakePushHost::SetSystemProxy(const std::wstring& host, const std::wstring& port) {
  std::lock_guard hold(lock_);
  proxyHost_ = host;
  proxyPort_ = port;
}

std::wstring FakePushHost::Token() {
  std::lock_guard hold(lock_);
  return token_;
}

void FakePushHost::RefreshFolder(const std::wstring& path) {
  {
    std::lock_guard hold(lock_);
    refreshes_.push_back(path);
  }
  // Notified after the lock is released, so a woken waiter does not block on it at once.
  changed_.notify_all();
}

PushSettings FakePushHost::Settings() {
  std::lock_guard hold(lock_);
  return settings_;
}

bool FakePushHost::SystemProxy(std::wstring& host, std::wstring& port) {
  std::lock_guard hold(lock_);
  host = proxyHost_;
  port = proxyPort_;
  // An empty host means no proxy: the result is false, though both arguments have been overwritten
  // by then.
  return !host.empty();
}

std::vector<std::wstring> FakePushHost::WaitForRefreshes(std::size_t count) {
  std::unique_lock hold(lock_);
  // The wait's result is ignored: after 30 s the caller gets whatever has arrived, perhaps fewer
  // than count, and must check the size itself.
  changed_.wait_for(hold, 30s, [&] { return refreshes_.size() >= count; });
  return refreshes_;
}

int PushSession::Count(const std::string& what) const {
  int n = 0;
  // Whole entries are compared, so "iq 2" does not count an "iq 21".
  for (const std::string& item : received) n += item == what ? 1 : 0;
  return n;
}

PushService::PushService() { emulator_.SetToken(Account(), token_); }

Sessions PushService::List() const {
  Json::Value list;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream text(emulator_.Hook("push-sessions", ""));
  Sessions sessions;
  // A reply that is not a JSON array gives an empty list, the same as no sessions, so predicates
  // must cope with an empty list.
  if (!Json::parseFromStream(reader, text, &list, &errors) || !list.isArray()) return sessions;
  for (const Json::Value& entry : list) {
    PushSession session;
    session.id = entry["id"].asInt();
    session.kind = entry["kind"].asString();
    session.tls = entry["tls"].asBool();
    session.account = entry["account"].asString();
    session.resource = entry["resource"].asString();
    session.authenticated = entry["authenticated"].asBool();
    session.open = entry["open"].asBool();
    for (const Json::Value& what : entry["received"]) session.received.push_back(what.asString());
    sessions.push_back(session);
  }
  return sessions;
}

std::optional<Sessions> PushService::WaitFor(const std::function<bool(const Sessions&)>& pred,
                                             std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    Sessions sessions = List();
    // Tested before the deadline, so even a zero bound looks once, and the list returned is the
    // very one that satisfied pred.
    if (pred(sessions)) return sessions;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// The result is the number after the reply's first colon, or -1 without a colon. The path is
// form-encoded, but eventId goes in as it stands, so it must already fit a query.
int PushService::Push(const std::string& path, int count, const std::string& eventId) const {
  const std::string reply = emulator_.Hook("push-event", "account=" + support::FormValue(Account()) + "&path=" +
                                                             support::FormValue(path) + "&count=" +
                                                             std::to_string(count) + "&eventid=" + eventId);
  const std::size_t colon = reply.find(':');
  return colon == std::string::npos ? -1 : std::atoi(reply.c_str() + colon + 1);
}

// /proc/net/tcp: "sl local rem st tx_queue:rx_queue ...", addresses as hex "IP:PORT";
// established connections only.
PushService::Unread PushService::StreamUnread() const {
  const std::set<int> ports = {emulator_.PushPort(), emulator_.PushPlainPort()};
  std::ifstream table("/proc/net/tcp");
  Unread unread;
  std::string line;
  // The first line holds the column titles.
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    // State 01 is an established connection; listening sockets and closing ones are passed over.
    if (!(fields >> slot >> local >> remote >> state >> queues) || state != "01") continue;
    // The port is the hex after the colon: "0100007F:1F90" gives 8080.
    const auto port = [](const std::string& address) { return std::stoi(address.substr(address.find(':') + 1), nullptr, 16); };
    const std::size_t received = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
    // Both ends of a loopback connection have their own row. A service port as the local address
    // marks the service's socket, as the remote address the client's, so one connection adds to
    // both sums separately.
    if (ports.count(port(local)) != 0) unread.byService += received;
    if (ports.count(port(remote)) != 0) unread.byClients += received;
  }
  return unread;
}

bool PushService::AwaitServiceRead(std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // Zero means the bytes have left the kernel's queue, not that the service has finished acting on
  // them.
  while (StreamUnread().byService != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool PushService::Configure(const std::string& query) const { return emulator_.Hook("push-config", query) != "-"; }

int PushService::Fault(const std::string& action) const {
  const std::string reply = emulator_.Hook("push-fault", "action=" + action);
  const std::size_t colon = reply.find(':');
  return colon == std::string::npos ? -1 : std::atoi(reply.c_str() + colon + 1);
}

ThirdPartyAasLoginRsp PushService::LoginRecord(const std::wstring& xmpp, const std::wstring& bosh) const {
  ThirdPartyAasLoginRsp rsp;
  rsp.strAccount = plat::FromUtf8(Account());
  rsp.strDeviceid = kDevice;
  rsp.serverInfo.strXmppaddr = xmpp;
  rsp.serverInfo.strBoshurl = bosh;
  return rsp;
}

// The plain flag must match the one given to Settings, or transport and port disagree.
std::wstring PushService::StreamServer(bool plain) const {
  return L"127.0.0.1:" + std::to_wstring(plain ? emulator_.PushPlainPort() : emulator_.PushPort());
}

std::wstring PushService::BoshServer(bool plain) const {
  return L"127.0.0.1:" + std::to_wstring(plain ? emulator_.HttpPort() : emulator_.HttpsPort());
}

PushSettings PushService::Settings(bool plain) const {
  PushSettings settings;
  settings.transport.plain = plain;
  settings.transport.caFile = emulator_.CaCert();
  return settings;
}

int Authenticated(const Sessions& sessions, const std::string& kind) {
  int n = 0;
  for (const PushSession& session : sessions) n += session.kind == kind && session.authenticated ? 1 : 0;
  return n;
}

void LongPollTest::SetUp() {
  ASSERT_TRUE(service_.Running()) << service_.Emulator().Error();
  ASSERT_TRUE(service_.Configure("boshWait=2000"));
  host_.SetToken(service_.Token());
  host_.SetSettings(service_.Settings());
  // From here each wait on the clock moves it on, so no test has to step it.
  clock_.AdvanceOnWaits();
}

SilentServer::SilentServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address lets the kernel choose a free one, read back below. On failure
  // the thread is not started.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0)
    return;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_.Start([this](plat::StopSignal& stop) { Serve(stop); });
}

SilentServer::~SilentServer() {
  thread_.RequestStop();
  // Joined before the sockets are closed, because Serve uses accepted_ without a lock.
  thread_.Join();
  for (int fd : accepted_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

void SilentServer::Serve(plat::StopSignal& stop) {
  char sink[4096];
  while (!stop.Requested()) {
    // Rebuilt on every pass with the listener at index 0, so erasing from accepted_ below does not
    // disturb the loop over fds.
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (int fd : accepted_) fds.push_back({fd, POLLIN, 0});
    // The 50 ms limit bounds how long a stop request goes unnoticed.
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    // What comes is dropped; a connection the client ended is closed.
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents != 0 && ::recv(fds[i].fd, sink, sizeof sink, MSG_DONTWAIT) == 0) {
        ::close(fds[i].fd);
        std::erase(accepted_, fds[i].fd);
      }
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    accepted_.push_back(fd);
    // Closing a connection does not lower this, so a client that reconnects once brings it to 2.
    ++connections_;
  }
}

// Binding finds a free port; the socket never listens and is closed again, so a connect to that
// port is refused.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace pushtest
