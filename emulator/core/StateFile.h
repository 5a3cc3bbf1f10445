#pragma once

#include <string>

namespace emu {

// What the emulator publishes once it answers, for scripts and test fixtures.
struct StateInfo {
  int httpPort = 0;
  int httpsPort = 0;
  int pushPort = 0;       // the push service's XMPP stream over TLS
  int pushPlainPort = 0;  // and without TLS
  std::string caCert;
  std::string dataDir;
  int pid = 0;
  std::string demoAccount;   // empty without --seed demo
  std::string demoPassword;
  std::string demoAccount2;  // the second demo account
  std::string demoPassword2;
};

// Writes the state as a JSON object (http_port, https_port, push_port, push_plain_port,
// ca_cert, data, pid, and
// demo_account / demo_password and demo_account2 / demo_password2 when
// seeded) atomically. 0 or an errno value.
int WriteStateFile(const std::string& path, const StateInfo& state);

}  // namespace emu
