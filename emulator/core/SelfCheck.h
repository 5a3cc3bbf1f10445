#pragma once

#include <functional>
#include <string>

#include "plat/WinTypes.h"

namespace emu {

// One listener of the start-up self-check: where it is and whether its thread still runs.
struct ProbeTarget {
  std::string scheme;  // "http" or "https"
  int port = 0;
  std::string caFile;  // https: the CA the server's certificate must chain to
  std::function<bool()> listening;
};

// Asks the listener for the admin journal until it answers 200, asking again after a failed
// attempt as long as its thread runs, within boundMs of real time (a bound against a hang:
// a TLS handshake on a loaded machine may take many seconds). Each attempt may take what is
// left of the bound. 0 once answered; else an errno value for the last failure (ECONNREFUSED,
// ETIMEDOUT, EIO for no answer read, EPIPE, EPROTO for TLS, EBADMSG for another status) with
// its cause in words in *cause.
int ProbeUntilAnswered(const ProbeTarget& target, plat::DWORD boundMs, std::string* cause);

}  // namespace emu
