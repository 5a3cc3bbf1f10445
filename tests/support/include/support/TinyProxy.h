#pragma once

#include <string>

#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace support {

// A tinyproxy (HTTP proxy, CONNECT included) on a free loopback port that serves loopback
// clients only, with its configuration and log in a temporary folder. With a user, every
// request must carry Basic proxy authentication for user and password. The constructor
// returns once the proxy answers, or when it gave up (Running() false, Error() says why).
class TinyProxy {
 public:
  struct Options {
    std::string user;  // empty: no authentication
    std::string password;
  };

  TinyProxy();
  explicit TinyProxy(const Options& options);
  ~TinyProxy() = default;
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  bool Running() const { return process_.Running(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Log() const;  // the proxy's log, one line per request it handled

 private:
  std::string Config() const;
  bool Start();

  TempDir temp_;
  Options options_;
  ServerProcess process_;
  std::string error_;
  int port_ = 0;
};

}  // namespace support
