#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Link/CCommunicationBase.h"
#include "plat/Thread.h"
#include "plat/UniqueFd.h"

// The server end of the loopback link: listens on 127.0.0.1, serves each connection of a
// process of our own user on a thread of its own (others are closed unserved), any number
// of requests per connection, one answer each.
//
// Threads: one accept thread and one per connection, all owned here. The handler runs on
// the connection threads, several at once when several peers are connected. A connection
// ends when its peer closes it, sends a frame with a negative length or one above 1 MiB,
// does not complete a frame within the receive time-out, or the handler gives no answer;
// its socket is closed as it ends, once the server has ended its sending and dropped what
// the peer still sent for at most kEndWaitMs (so that the answers given reach the peer).
// At most kMaxConnections are served at once: a further one gets the busy answer
// (SetBusyAnswer) at once, unasked, and is closed. When the process has run out of
// descriptors the server closes the connection it cannot take (through a descriptor it
// keeps in reserve) and goes on. The connection list's lock and each connection's own are
// taken alone.
// The accept thread waits for a connection or the stop, without a time-out.
class CCommunicationServer : public CCommunicationBase {
 public:
  // One request's payload (valid during the call) → the answer's payload, or nothing to
  // end the connection. Must not throw.
  using Handler = std::function<std::optional<std::string>(std::string_view request)>;

  static constexpr plat::DWORD kReceiveTimeoutMs = 30000;
  static constexpr plat::DWORD kSendTimeoutMs = 10000;
  static constexpr plat::DWORD kStopWaitMs = 3000;
  static constexpr plat::DWORD kEndWaitMs = 1000;
  static constexpr std::size_t kMaxConnections = 32;

  CCommunicationServer();
  // Stop, then ends every connection and waits for the threads at most kStopWaitMs; a
  // handler still running after that finishes on its own (its thread is registered).
  ~CCommunicationServer() override;

  // Binds 127.0.0.1 on the first free port from the process's next-port counter up (the
  // counter is left at the bound port), publishes the port and listens. False (logged)
  // when any step failed; nothing listens then.
  bool Init(Handler handler);
  // Binds a port the system picks, publishes nothing and listens: for a link whose port the
  // peer learns another way (Port()).
  bool InitPrivate(Handler handler);
  // Takes effect for connections accepted afterwards.
  void SetReceiveTimeout(plat::DWORD ms) { receiveTimeoutMs_ = ms; }
  // The payload a connection over kMaxConnections is answered with before it is closed
  // (none: it is only closed). Before Init.
  void SetBusyAnswer(std::string payload) { busyAnswer_ = std::move(payload); }
  int Port() const { return port_; }

  // Stops accepting: closes the listening socket ("停止SOCKET服务...."). Connections
  // already accepted are served on until they end. Any thread but the server's own.
  void Stop();

 private:
  struct Connection;

  bool Listen(Handler handler, bool publish);
  bool BindFromCounter();
  bool BindAny();
  void AcceptLoop(plat::StopSignal& stop);
  plat::UniqueFd Accept();
  void Refuse(const plat::UniqueFd& fd);
  void StartConnection(plat::UniqueFd fd);
  static void Serve(Connection& connection, std::shared_ptr<const Handler> handler, plat::DWORD timeoutMs);
  // Forgets the connections that ended; how many are left.
  std::size_t ReapEnded();

  // Shared with the connection threads, which may outlive the server by a running handler.
  std::shared_ptr<const Handler> handler_;
  std::atomic<plat::DWORD> receiveTimeoutMs_{kReceiveTimeoutMs};
  std::atomic<bool> stop_{true};  // until listening
  std::string busyAnswer_;
  plat::UniqueFd stopSignal_;  // an eventfd that Stop writes: the accept thread waits on it and the socket
  int port_ = 0;
  plat::UniqueFd reserve_;  // /dev/null, given up for a moment when descriptors ran out
  plat::Thread acceptThread_{"webplug-accept"};
  std::mutex connectionsLock_;
  std::list<std::unique_ptr<Connection>> connections_;
};
