// What the web plug-in's tests share: a home of their own, free and closed loopback ports,
// the Python peer and the registry values of the hand-over.
#pragma once

#include <string>
#include <vector>

#include "plat/UniqueFd.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace webplugtest {

// A loopback port nobody listens on now (it may be taken by the time it is used).
int FreePort();

// A loopback port held without listening: connections there are refused, and no server
// can take it while this lives.
class ClosedPort {
 public:
  ClosedPort();
  int Port() const { return port_; }

 private:
  plat::UniqueFd fd_;
  int port_ = 0;
};

// Runs link_peer.py with these arguments (python3, no shell) and waits for it.
support::ProgramRun Peer(const std::vector<std::string>& args);
// True once the file exists (within 20 s).
bool WaitForFile(const std::string& path);

void PublishPort(int port);
void SetAppPath(const std::string& path);
std::wstring StoredErrorCode();
void StoreErrorCode(const std::wstring& text);

}  // namespace webplugtest
