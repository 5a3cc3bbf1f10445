#pragma once

#include <functional>
#include <string>

#include "plat/Export.h"

// The steps of a reachability check that other classes provide: the HTTP engine's record of
// a recent reply and the fetch of the probe page (the HTTP engine), and the account server's
// connection test (the account class). A step not installed counts as failed.
struct NetProbe {
  // Whether the HTTP engine has seen the network working, waiting up to 1 s for it; clears
  // the engine's record in any case.
  std::function<bool()> engineSawNetwork;
  // A synchronous GET of url with "Content-Type: text/xml"; true with the reply text when a
  // reply arrived.
  std::function<bool(const std::wstring& url, std::wstring* reply)> fetchPage;
  // 0 when the account server answered its connection test as expected.
  std::function<int()> askAccountServer;
};

// Each non-empty step of steps replaces the installed one. Any thread; a check that has
// begun keeps the steps it began with. The steps run on the tracker thread.
ORVANE_EXPORT void InstallNetProbe(NetProbe steps);
// Removes every step.
ORVANE_EXPORT void ClearNetProbe();
ORVANE_EXPORT NetProbe CurrentNetProbe();
