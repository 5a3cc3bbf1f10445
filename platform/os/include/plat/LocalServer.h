#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/LocalChannel.h"
#include "plat/Thread.h"

namespace plat {

namespace detail {
class ServerSocket;
}

// Serves a local channel name (see LocalChannel.h) from one thread it owns. The socket file
// in RuntimeDir() has mode 0600, and a peer whose uid is not ours is dropped as soon as it
// connects. A connection may carry any number of requests; each request frame goes to the
// handler and its reply, if any, goes back on the same connection. A peer is dropped when it
// sends an over-long or cut frame, or does not complete a frame within the read time-out
// (counted from the connection or from its last request).
class ORVANE_EXPORT LocalServer {
 public:
  // Runs on the server thread, one request at a time for all connections. Returns the reply
  // frame, or nullopt to send none. It must not throw, nor stop or destroy its server, and
  // what it refers to must outlive the server's thread (see Stop).
  using Handler = std::function<std::optional<std::string>(const std::string& request)>;

  static constexpr DWORD kStopWaitMs = 2000;
  static constexpr DWORD kDefaultReadTimeoutMs = 30000;

  explicit LocalServer(Handler handler);
  ~LocalServer();  // Stop(kStopWaitMs)
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Take effect at the next Start. The frame limit applies to requests and replies alike;
  // the read time-out also bounds the sending of a reply.
  void SetMaxFrame(std::size_t bytes) { maxFrame_ = bytes; }
  void SetReadTimeout(DWORD ms) { readTimeoutMs_ = ms; }

  // ERROR_SUCCESS once listening; ERROR_ALREADY_EXISTS when a live server (this one
  // included) holds the name; a socket file left by a dead server is replaced.
  // ERROR_INVALID_PARAMETER for a name LocalSocketPath refuses.
  DWORD Start(std::string_view name);
  // Stops accepting, removes the socket file and ends the thread, which closes every
  // connection. True when the thread ended within ms; otherwise the handler is still running
  // and the thread ends on its own once it returns (the name stays taken until then).
  bool Stop(DWORD ms = kStopWaitMs);
  bool Running() const { return thread_.Running(); }

 private:
  Handler handler_;
  std::size_t maxFrame_ = kDefaultMaxFrame;
  DWORD readTimeoutMs_ = kDefaultReadTimeoutMs;
  std::shared_ptr<detail::ServerSocket> socket_;
  Thread thread_{"local-server"};
};

}  // namespace plat
