#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Push/PushSocket/TlsChannel.h"
#include "Push/PushWire/PushServerList.h"
#include "plat/UniqueFd.h"

// How the stream travels: TLS with the peer verified, or plain TCP where the setting
// "AllowPlainHttp" allows it.
struct PushTransport {
  bool plain = false;
  std::string caFile;  // trusted besides the system's store; empty: the system's store only
};

// The outcome of one send or receive.
enum class SocketIo { Done, TimedOut, Closed, Failed, Woken };

// The stream client's connection: a TCP socket to a numeric IPv4 address and, unless the
// transport is plain, TLS over it. Every wait (connect, handshake, send, receive) ends early
// once Wake was called, so that the owner can stop the worker with a bound.
//
// Threads: one thread at a time uses it (connects, sends, receives, closes); Wake and Rearm
// may come from any thread. SIGPIPE is held back while it writes.
class XmppSocket {
 public:
  XmppSocket();
  ~XmppSocket();
  XmppSocket(const XmppSocket&) = delete;
  XmppSocket& operator=(const XmppSocket&) = delete;

  // Closes a connection left from before, connects and, unless plain, makes the TLS
  // handshake, all within ms. 0, or EINVAL (a host that is no IPv4 address), an errno value
  // of the connect, ETIMEDOUT, ECANCELED (woken), EPROTO (TLS failed; Error() says why).
  int Connect(const PushEndpoint& endpoint, const PushTransport& transport, plat::DWORD ms);
  bool IsValid() const { return fd_.Valid(); }
  // Sends the TLS close notice when it can do so at once, then closes the socket.
  void Close();

  // Sends all bytes within ms.
  SocketIo Send(std::string_view bytes, plat::DWORD ms);
  // Receives at most capacity bytes (received: how many) once some arrive within ms. Closed:
  // the peer ended the connection.
  SocketIo Receive(char* data, std::size_t capacity, std::size_t& received, plat::DWORD ms);

  // Any thread: the waits under way and those to come end at once, until Rearm.
  void Wake();
  void Rearm();

  // The last wait on the socket timed out (set by the socket functions).
  bool timedOut = false;
  const std::string& Error() const { return tls_.Error(); }

 private:
  int ConnectTcp(const PushEndpoint& endpoint, plat::DWORD ms);
  SocketIo Wait(bool forWrite, plat::DWORD ms);
  std::size_t ReadSome(char* data, std::size_t capacity, TlsChannel::Want& want);
  std::size_t WriteSome(const char* data, std::size_t size, TlsChannel::Want& want);

  plat::UniqueFd fd_;
  plat::UniqueFd wake_;
  TlsChannel tls_;
  bool secure_ = false;
};
