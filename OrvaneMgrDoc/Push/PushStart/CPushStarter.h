#pragma once

#include <functional>
#include <mutex>

#include "Login/IPushStarter.h"
#include "PlugInContract/ProxyInfo.h"
#include "Push/BoshClient/CBoshClient.h"
#include "Push/XmppClient/CXmppClient.h"

// Starts the push client of a signed-in account: one connect attempt of the stream client
// on the sign-in's thread; when a server accepted, the stream client runs, otherwise the
// long-poll client (with the current proxy for an ordinary sign-in, none for one handed over
// from a web page). A later sign-in stops the client that runs before it starts anew, so one
// push worker runs per process. The module closes the starter with a bound before the
// catalogue cache and the log-in manager go; a sign-in still answering then starts nothing.
//
// Start and Stop may come from any thread; they are serialised by the starter's lock, which
// is held while a client connects or stops.
class CPushStarter final : public IPushStarter {
 public:
  using ProxySource = std::function<ProxyInfo()>;

  // The clients must outlive the starter.
  CPushStarter(CXmppClient& xmpp, CBoshClient& bosh, ProxySource proxy);
  CPushStarter(const CPushStarter&) = delete;
  CPushStarter& operator=(const CPushStarter&) = delete;

  void Start(const std::wstring& account, const ThirdPartyAasLoginRsp& rsp, bool withProxy) override;
  // Stops whichever client runs; true when it ended within ms.
  bool Stop(plat::DWORD ms);
  // Stop for good (the module's end): a Start from then on does nothing.
  bool Close(plat::DWORD ms);

 private:
  bool StopLocked(plat::DWORD ms);

  CXmppClient& xmpp_;
  CBoshClient& bosh_;
  ProxySource proxy_;
  std::mutex lock_;
  bool closed_ = false;  // under lock_
};
