/*
 * Runs a tinyproxy on a loopback port with its configuration and logs in a temporary folder. The
 * constructor makes up to three attempts; if none works, error_ carries the reason and the log.
 */
#include "support/TinyProxy.h"

namespace support {

namespace {
constexpr int kProxyStartAttempts = 3;
}

TinyProxy::TinyProxy() : TinyProxy(Options()) {}

TinyProxy::TinyProxy(const Options& options) : options_(options) {
  for (int attempt = 0; attempt < kProxyStartAttempts && !Running(); ++attempt) Start();
  if (!Running()) error_ = "tinyproxy: " + error_ + "; its log:\n" + Log();
}

std::string TinyProxy::Log() const { return ReadFile(temp_.File("tinyproxy.log")); }

std::string TinyProxy::Config() const {
  std::string config = "Port " + std::to_string(port_) + "\nListen 127.0.0.1\nTimeout 60\n";
  config += "LogFile \"" + temp_.File("tinyproxy.log") + "\"\nLogLevel Info\n";
  config += "PidFile \"" + temp_.File("tinyproxy.pid") + "\"\nMaxClients 64\nAllow 127.0.0.1\n";
  if (!options_.user.empty()) config += "BasicAuth " + options_.user + " " + options_.password + "\n";
  return config;
}

bool TinyProxy::Start() {
  // Each attempt takes a new port, and the config must be written after it because it names the
  // port.
  port_ = FreeLoopbackPort();
  const std::string configPath = temp_.File("tinyproxy.conf");
  WriteFile(configPath, Config());
  // -d keeps tinyproxy in the foreground, so the spawned pid stays the server's.
  return process_.Start({"/usr/bin/tinyproxy", "-d", "-c", configPath}, temp_.File("output.log"), port_, error_);
}

}  // namespace support
