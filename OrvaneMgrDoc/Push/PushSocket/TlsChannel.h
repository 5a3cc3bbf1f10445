#pragma once

#include <cstddef>
#include <string>

#include "plat/WinTypes.h"

struct ssl_st;
struct ssl_ctx_st;

// TLS as a client over a connected, non-blocking TCP socket: TLS 1.2 or later, the peer's
// chain verified against the system's trust store and the CA file given, and its
// certificate checked for the address that was connected to. Used by its owner's thread
// only; the socket stays the owner's.
class TlsChannel {
 public:
  // What a read or write that moved nothing waits for, or how the channel ended.
  enum class Want { Read, Write, Closed, Failed };

  TlsChannel() = default;
  ~TlsChannel();
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // 0 once the handshake is done within ms; EPROTO when it failed or the peer was not
  // trusted (Error() says why), ETIMEDOUT, ECANCELED when wakeFd became readable.
  int Handshake(int fd, int wakeFd, const std::string& host, const std::string& caFile, plat::DWORD ms);
  // The bytes moved (> 0), or 0 with want set.
  std::size_t Read(char* data, std::size_t capacity, Want& want);
  std::size_t Write(const char* data, std::size_t size, Want& want);
  // Sends the close notice (without waiting for the peer's) and forgets the session.
  void Close();
  const std::string& Error() const { return error_; }

 private:
  bool Prepare(int fd, const std::string& host, const std::string& caFile);
  Want Failure(int result);
  void Free();

  ssl_ctx_st* ctx_ = nullptr;
  ssl_st* ssl_ = nullptr;
  std::string error_;
};
