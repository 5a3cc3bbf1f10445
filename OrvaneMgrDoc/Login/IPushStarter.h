#pragma once

#include <string>

#include "server/src/aas/AasRecords.h"

// Starts the push client of a signed-in account (the XMPP client, else the long-poll client,
// which takes the current proxy when withProxy is set). Called on the sign-in's answer thread.
class IPushStarter {
 public:
  virtual void Start(const std::wstring& account, const ThirdPartyAasLoginRsp& rsp, bool withProxy) = 0;

 protected:
  ~IPushStarter() = default;
};
