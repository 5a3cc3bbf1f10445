/*
 * Ties the hub, the two stream servers and the HTTP hooks together and owns the TLS context.
 * Install registers the handlers, Start opens the ports, and Stop ends the hub before the servers,
 * so that held polls and stream threads finish. A stopped hub stays stopped, so the service cannot
 * be started again.
 */
#include "push/PushService.h"

#include <openssl/ssl.h>

#include <cerrno>

#include "plat/Tick.h"
#include "push/BoshService.h"
#include "push/PushHooks.h"

namespace emu {

PushService::~PushService() {
  Stop(plat::Thread::kDestroyWaitMs);
  // The servers go before the context, as the TLS one holds a raw pointer to it.
  tlsStream_.reset();
  plainStream_.reset();
  if (tls_ != nullptr) SSL_CTX_free(tls_);
}

void PushService::Install(FamilyContext& context) {
  push::InstallBosh(context, hub_);
  push::InstallPushHooks(context, hub_, [this](bool on) { return SetStreamListening(on); });
}

int PushService::Start(const ServerIdentity& identity) {
  tls_ = SSL_CTX_new(TLS_server_method());
  if (tls_ == nullptr || SSL_CTX_use_certificate(tls_, identity.Certificate()) != 1 ||
      SSL_CTX_use_PrivateKey(tls_, identity.Key()) != 1)
    return EPROTO;
  tlsStream_ = std::make_unique<push::StreamServer>(hub_, accounts_, tls_);
  plainStream_ = std::make_unique<push::StreamServer>(hub_, accounts_, nullptr);
  if (const int rc = tlsStream_->Start(0)) return rc;
  return plainStream_->Start(0);
}

bool PushService::Stop(plat::DWORD ms) {
  hub_.Stop();
  const plat::DWORD start = plat::GetTickCount();
  bool stopped = true;
  for (push::StreamServer* server : {tlsStream_.get(), plainStream_.get()}) {
    const plat::DWORD spent = plat::GetTickCount() - start;
    // Both servers share the one budget: of 1000 ms, 300 spent on the first leave 700 for the
    // second. Stop stands left of && so that it runs even after a failure.
    if (server != nullptr) stopped = server->Stop(spent < ms ? ms - spent : 0) && stopped;
  }
  return stopped;
}

bool PushService::SetStreamListening(bool on) {
  bool done = true;
  for (push::StreamServer* server : {tlsStream_.get(), plainStream_.get()}) {
    if (server != nullptr) done = server->SetListening(on) && done;
  }
  return done;
}

}  // namespace emu
