#pragma once

#include <memory>

#include "core/AccountTable.h"
#include "core/FamilyContext.h"
#include "core/ServerIdentity.h"
#include "push/PushHub.h"
#include "push/StreamServer.h"

struct ssl_ctx_st;

namespace emu {

// The push service: the XMPP stream on two ports of its own (TLS with the emulator's
// identity, and plain), BOSH on the HTTP and HTTPS servers (POST "/", XML root "body"), and
// the test hooks that push change events and script its faults (docs/emulator.md).
class PushService {
 public:
  explicit PushService(AccountTable& accounts) : accounts_(accounts) {}
  ~PushService();  // Stop(plat::Thread::kDestroyWaitMs)
  PushService(const PushService&) = delete;
  PushService& operator=(const PushService&) = delete;

  // Registers the BOSH operation and the hooks; before the servers start.
  void Install(FamilyContext& context);
  // Opens both stream ports (free ones). 0 or an errno value (EPROTO: TLS set-up failed).
  int Start(const ServerIdentity& identity);
  int TlsPort() const { return tlsStream_ ? tlsStream_->Port() : 0; }
  int PlainPort() const { return plainStream_ ? plainStream_->Port() : 0; }
  // Ends every held poll and stops both stream ports; true when all ended within ms.
  bool Stop(plat::DWORD ms);

 private:
  bool SetStreamListening(bool on);

  AccountTable& accounts_;
  PushHub hub_;
  ssl_ctx_st* tls_ = nullptr;
  std::unique_ptr<push::StreamServer> tlsStream_;
  std::unique_ptr<push::StreamServer> plainStream_;
};

}  // namespace emu
