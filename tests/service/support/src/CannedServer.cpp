/*
 * Plays a scripted HTTP server on a free loopback port and serves one client at a time from a
 * worker thread that the constructor starts. Serve accepts a connection, and Answer reads the
 * request, keeps it for LastRequest and sends the configured bytes, whole or in pieces. The kept
 * request is shared with the test's thread under lock_. Waits for clients and request bytes are
 * short polls, so a stop request is noticed between them.
 */
#include "service/CannedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace servicetest {

namespace {

constexpr int kPollMs = 50;

// The request head and a body of Content-Length bytes; stops at a closed peer or a stop.
std::string ReadRequest(int client, plat::StopSignal& stop) {
  std::string request;
  std::size_t want = std::string::npos;
  char buffer[4096];
  while (!stop.Requested() && request.size() < want) {
    pollfd ready{client, POLLIN, 0};
    if (poll(&ready, 1, kPollMs) <= 0) continue;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
    const std::size_t head = request.find("\r\n\r\n");
    if (head == std::string::npos || want != std::string::npos) continue;
    const std::size_t length = request.find("Content-Length: ");
    // Until the blank line arrives, want is npos and the loop keeps reading. With the blank line
    // at 40 and a Content-Length of 5, want becomes 40 + 4 + 5 = 49. Without that header in the
    // head the body counts as empty.
    want = head + 4 + (length != std::string::npos && length < head ? std::strtoul(request.c_str() + length + 16, nullptr, 10) : 0);
  }
  return request;
}

}  // namespace

CannedServer::CannedServer(Reply reply) : reply_(std::move(reply)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 lets the kernel choose a free port, which getsockname then reads back. On a failure no
  // thread starts.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_.Start([this](plat::StopSignal& stop) { Serve(stop); });
}

CannedServer::~CannedServer() {
  // Serve polls and accepts on listener_, so the thread is ended before the descriptor is closed.
  thread_.RequestStop();
  thread_.Join(5000);
  if (listener_ >= 0) close(listener_);
}

std::string CannedServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string CannedServer::LastRequest() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lastRequest_;
}

void CannedServer::Serve(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, kPollMs) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    Answer(client, stop);
    close(client);
  }
}

void CannedServer::Answer(int client, plat::StopSignal& stop) {
  const std::string request = ReadRequest(client, stop);
  {
    std::lock_guard<std::mutex> guard(lock_);
    lastRequest_ = request;
  }
  const std::size_t piece = reply_.piece == 0 ? reply_.bytes.size() : reply_.piece;
  // Ten bytes with a piece of 4 go out as 4, 4 and 2, with the pause before the second and third.
  for (std::size_t sent = 0; sent < reply_.bytes.size() && !stop.Requested(); sent += piece) {
    if (sent > 0 && stop.WaitFor(static_cast<plat::DWORD>(reply_.pauseMs))) break;
    const std::size_t size = std::min(piece, reply_.bytes.size() - sent);
    // MSG_NOSIGNAL turns a send to a closed peer into an error; otherwise SIGPIPE could end the
    // test program.
    if (send(client, reply_.bytes.data() + sent, size, MSG_NOSIGNAL) < 0) break;
  }
  shutdown(client, SHUT_WR);
}

std::string CannedReply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

}  // namespace servicetest
