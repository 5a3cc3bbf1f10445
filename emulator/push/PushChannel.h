#pragma once

#include <cstddef>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace emu::push {

// One accepted stream connection, TLS (with the emulator's identity) or plain. Reads wait at
// most a tick so that their thread can look at its outbox and its stop; writes may be cut
// into pieces to play a peer whose stanzas arrive split. One thread.
class PushChannel {
 public:
  static constexpr int kTickMs = 100;

  // fd: the accepted socket, which stays the caller's; tls: null for plain.
  PushChannel(int fd, ssl_ctx_st* tls);
  ~PushChannel();
  PushChannel(const PushChannel&) = delete;
  PushChannel& operator=(const PushChannel&) = delete;

  // The TLS handshake within 5 s (true at once for plain).
  bool Accept();
  // The bytes read (> 0); 0 when nothing came within the tick; -1 once the peer closed or
  // the connection failed.
  int Read(char* buffer, std::size_t size);
  // Writes in pieces of pieceBytes (0: whole) gapMs apart; false when the connection failed.
  bool Write(std::string_view bytes, std::size_t pieceBytes, int gapMs);

 private:
  bool WriteAll(std::string_view bytes);

  int fd_;
  ssl_st* ssl_ = nullptr;
};

}  // namespace emu::push
