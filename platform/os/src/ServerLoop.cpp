/*
 * Serves all connections of a local server from one thread. Each pass rebuilds the poll set,
 * sleeps until a descriptor is ready or the nearest deadline comes, accepts new peers, answers
 * whole requests and then drops closed or expired connections. The poll set and the connection
 * list match by position, so connections are erased only at the end of a pass.
 */
#include "ServerLoop.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "LocalSocket.h"
#include "plat/UniqueFd.h"

namespace plat::detail {

namespace {
constexpr std::size_t kFirstConnection = 2;  // after the wake descriptor and the listener
}  // namespace

ServerLoop::ServerLoop(ServerSocket& socket, const LocalServer::Handler& handler, std::size_t maxFrame,
                       DWORD readTimeoutMs)
    : socket_(socket), handler_(handler), maxFrame_(maxFrame), readTimeoutMs_(readTimeoutMs) {}

void ServerLoop::Run(StopSignal& stop) {
  while (!stop.Requested()) {
    BuildPollSet();
    int n = ::poll(pollSet_.data(), pollSet_.size(), NextTimeoutMs());
    if (n < 0 && errno != EINTR) return;
    if (pollSet_[0].revents != 0) return;
    // Connections accepted below have no poll entry yet. With 3 connections the set has 5 entries;
    // after one more is accepted, serving index 3 would read entry 5, past the end.
    std::size_t polled = connections_.size();
    if (pollSet_[1].revents != 0) AcceptPending();
    ServeReady(polled);
    DropClosedAndExpired();
  }
}

void ServerLoop::BuildPollSet() {
  pollSet_.clear();
  pollSet_.push_back({socket_.WakeFd(), POLLIN, 0});
  pollSet_.push_back({socket_.ListenFd(), POLLIN, 0});
  for (const auto& c : connections_) pollSet_.push_back({c->channel.Fd(), POLLIN, 0});
}

int ServerLoop::NextTimeoutMs() const {
  // -1 makes poll wait without limit; deadlines of 500, -1 and 200 give 200.
  int next = -1;
  for (const auto& c : connections_) {
    int ms = c->deadline.PollMs();
    if (ms >= 0 && (next < 0 || ms < next)) next = ms;
  }
  return next;
}

void ServerLoop::AcceptPending() {
  for (;;) {
    UniqueFd accepted(::accept4(socket_.ListenFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.Valid()) return;
    // Leaving the iteration closes the descriptor of another user's peer.
    if (!PeerIsSameUser(accepted.Get())) continue;
    connections_.push_back(std::make_unique<Connection>(accepted.Release(), maxFrame_, readTimeoutMs_));
  }
}

void ServerLoop::ServeReady(std::size_t polled) {
  for (std::size_t i = 0; i < polled; ++i) {
    if (pollSet_[kFirstConnection + i].revents != 0) Serve(*connections_[i]);
  }
}

// Serves every whole request that has arrived; a partial one waits for the next poll.
void ServerLoop::Serve(Connection& connection) {
  std::string request;
  DWORD rc;
  while ((rc = connection.channel.Receive(&request, 0)) == ERROR_SUCCESS) {
    std::optional<std::string> reply = handler_(request);
    if (reply && connection.channel.Send(*reply, readTimeoutMs_) != ERROR_SUCCESS) return;
    // Only a whole request renews the deadline, so a peer that sends a partial one still expires.
    connection.deadline = Deadline(readTimeoutMs_);
  }
}

void ServerLoop::DropClosedAndExpired() {
  std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) {
    return !c->channel.IsOpen() || c->deadline.Expired();
  });
}

}  // namespace plat::detail
