#pragma once

#include <cstddef>
#include <memory>
#include <vector>
#include <poll.h>

#include "Deadline.h"
#include "ServerSocket.h"
#include "plat/LocalChannel.h"
#include "plat/LocalServer.h"

namespace plat::detail {

// The body of a LocalServer's thread: one poll over the wake descriptor, the listening
// socket and every connection. Lives on that thread only.
class ServerLoop {
 public:
  ServerLoop(ServerSocket& socket, const LocalServer::Handler& handler, std::size_t maxFrame, DWORD readTimeoutMs);
  ServerLoop(const ServerLoop&) = delete;
  ServerLoop& operator=(const ServerLoop&) = delete;

  void Run(StopSignal& stop);

 private:
  struct Connection {
    Connection(int fd, std::size_t maxFrame, DWORD readTimeoutMs) : channel(fd, maxFrame), deadline(readTimeoutMs) {}
    LocalChannel channel;
    Deadline deadline;
  };

  void BuildPollSet();
  int NextTimeoutMs() const;
  void AcceptPending();
  void ServeReady(std::size_t polled);
  void Serve(Connection& connection);
  void DropClosedAndExpired();

  ServerSocket& socket_;
  const LocalServer::Handler& handler_;
  std::size_t maxFrame_;
  DWORD readTimeoutMs_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<pollfd> pollSet_;
};

}  // namespace plat::detail
