#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

#include "core/AccountTable.h"
#include "plat/Thread.h"
#include "plat/UniqueFd.h"
#include "push/PushHub.h"

struct ssl_ctx_st;

namespace emu::push {

// The push service's stream port on 127.0.0.1, TLS (the context given) or plain: an accept
// thread and one thread per connection (ServeStream). It can stop listening and listen
// again on its port (the service "down" and "up"). Stop ends the accept thread and every
// connection, each with a bounded wait.
class StreamServer {
 public:
  // tls: null for plain; it must outlive the server.
  StreamServer(PushHub& hub, AccountTable& accounts, ssl_ctx_st* tls);
  ~StreamServer();  // Stop(plat::Thread::kDestroyWaitMs)
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  // Binds the port (0: a free one) and starts accepting. 0 or an errno value.
  int Start(int port);
  int Port() const { return port_; }
  // Stops or starts listening; true once the accept thread did so (within 3 s).
  bool SetListening(bool on);
  bool Stop(plat::DWORD ms);

 private:
  // A connection's socket stays here until its thread has ended, so that Stop may shut it
  // down to end the thread's reads.
  struct Connection {
    plat::UniqueFd fd;
    plat::Thread thread{"emu-push-conn"};
  };

  int Bind();
  void AcceptLoop(plat::StopSignal& stop);
  void FollowListening();
  void Serve(int fd);
  void Prune();

  PushHub& hub_;
  AccountTable& accounts_;
  ssl_ctx_st* tls_;
  int port_ = 0;
  plat::UniqueFd listener_;  // the accept thread's once it runs
  std::atomic<bool> wantListening_{true};
  std::mutex lock_;  // guards listening_ and connections_
  std::condition_variable changed_;
  bool listening_ = false;
  std::list<Connection> connections_;
  plat::Thread acceptThread_{"emu-push"};
};

}  // namespace emu::push
