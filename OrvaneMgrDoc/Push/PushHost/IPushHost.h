#pragma once

#include <string>

#include "Push/PushHost/PushSettings.h"

// What the push clients need of the rest of the plug-in and of the service library. Called
// from the clients' worker threads (and from the sign-in's thread for the first connect);
// an implementation is safe for any thread.
class IPushHost {
 public:
  // The service token of the domain "AAS", read afresh; empty when there is none.
  virtual std::wstring Token() = 0;
  // The network tracker's view: true while the network is usable.
  virtual bool NetworkAvailable() = 0;
  // A catalogue change event: path names the changed folder, its id last ("/" or "\").
  virtual void RefreshFolder(const std::wstring& path) = 0;
  virtual PushSettings Settings() = 0;
  // The system's proxy (host and port); false when none is set.
  virtual bool SystemProxy(std::wstring& host, std::wstring& port) = 0;

 protected:
  ~IPushHost() = default;
};
