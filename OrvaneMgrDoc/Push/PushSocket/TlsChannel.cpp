/*
 * Runs the client side of TLS over a socket its owner has already connected. Handshake builds a
 * fresh context and session through Prepare, then repeats SSL_connect, waiting between tries for
 * whichever direction OpenSSL asks. Read and Write make a single attempt and leave the waiting to
 * the caller, who learns the direction from want. Failure turns OpenSSL's result into that value
 * and keeps the reason for a real failure.
 */
#include "Push/PushSocket/TlsChannel.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>

#include "Push/PushSocket/SocketWait.h"

namespace {

std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no reason given";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool IsIpAddress(const std::string& host) {
  unsigned char address[16];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

TlsChannel::~TlsChannel() { Free(); }

int TlsChannel::Handshake(int fd, int wakeFd, const std::string& host, const std::string& caFile, plat::DWORD ms) {
  Free();
  if (!Prepare(fd, host, caFile)) return EPROTO;
  SocketDeadline deadline(ms);
  for (;;) {
    // SSL_get_error also looks at this thread's error queue, so old entries must go before each
    // call.
    ERR_clear_error();
    const int result = SSL_connect(ssl_);
    if (result == 1) return 0;
    const Want want = Failure(result);
    if (want == Want::Closed || want == Want::Failed) {
      // A rejected certificate explains more than the general handshake error Failure has stored,
      // so its text replaces that one.
      const long verify = SSL_get_verify_result(ssl_);
      if (verify != X509_V_OK) error_ = X509_verify_cert_error_string(verify);
      return EPROTO;
    }
    if (const int rc = WaitError(WaitSocket(fd, wakeFd, want == Want::Write, deadline.Left()), EPROTO)) return rc;
  }
}

bool TlsChannel::Prepare(int fd, const std::string& host, const std::string& caFile) {
  error_.clear();
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (ctx_ == nullptr) return error_ = OpenSslError(), false;
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_verify_paths(ctx_);
  if (!caFile.empty() && SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) != 1) {
    error_ = "the CA file cannot be read: " + OpenSslError();
    return false;
  }
  // The session takes over the context's settings here, so version, verification and trust have to
  // be set before it.
  ssl_ = SSL_new(ctx_);
  if (ssl_ == nullptr || SSL_set_fd(ssl_, fd) != 1) return error_ = OpenSslError(), false;
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  // An IP address is matched against the certificate's address entries. A name is matched as a
  // host name and also sent as SNI, which does not allow literal addresses.
  const bool named = IsIpAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1
                                       : X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1 &&
                                             SSL_set_tlsext_host_name(ssl_, host.c_str()) == 1;
  if (!named) error_ = "the peer's address cannot be checked: " + host;
  return named;
}

std::size_t TlsChannel::Read(char* data, std::size_t capacity, Want& want) {
  if (ssl_ == nullptr) return want = Want::Failed, 0;
  ERR_clear_error();
  std::size_t moved = 0;
  const int result = SSL_read_ex(ssl_, data, capacity, &moved);
  if (result == 1) return moved;
  want = Failure(result);
  return 0;
}

// After Want::Read or Want::Write the call must be repeated with the same data, as OpenSSL may
// already hold a record begun from it.
std::size_t TlsChannel::Write(const char* data, std::size_t size, Want& want) {
  if (ssl_ == nullptr) return want = Want::Failed, 0;
  ERR_clear_error();
  std::size_t moved = 0;
  const int result = SSL_write_ex(ssl_, data, size, &moved);
  if (result == 1) return moved;
  want = Failure(result);
  return 0;
}

void TlsChannel::Close() {
  // The close notice may only be sent once the handshake is finished; a session broken off earlier
  // is just freed.
  if (ssl_ != nullptr && SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
  Free();
}

TlsChannel::Want TlsChannel::Failure(int result) {
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
      return Want::Read;
    case SSL_ERROR_WANT_WRITE:
      return Want::Write;
    case SSL_ERROR_ZERO_RETURN:
      return Want::Closed;
    default:
      error_ = OpenSslError();
      return Want::Failed;
  }
}

void TlsChannel::Free() {
  if (ssl_ != nullptr) SSL_free(ssl_);
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
  ssl_ = nullptr;
  ctx_ = nullptr;
}
