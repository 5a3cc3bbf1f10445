#pragma once

#include <string>
#include <string_view>

#include "Link/LinkFrame.h"
#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

// What both ends of the loopback link share: the TCP socket over IPv4 and the sending and
// receiving of one frame (Link/LinkFrame.h). Used by one thread at a time.
class CCommunicationBase {
 public:
  CCommunicationBase() = default;
  virtual ~CCommunicationBase() = default;
  CCommunicationBase(const CCommunicationBase&) = delete;
  CCommunicationBase& operator=(const CCommunicationBase&) = delete;

  // Makes the socket; false (logged "初始化网络环境失败") when it cannot.
  virtual bool Init();

  // One frame on socket (-1: the object's own), within timeoutMs of real time; false
  // (logged) when it did not go whole.
  bool Send_(std::string_view data, int socket, plat::DWORD timeoutMs);
  // One frame from socket (-1: the object's own), within timeoutMs of real time. The
  // payload (followed by the string's zero) is set only on kFrame; other outcomes are
  // logged.
  linkframe::Received Recv_(std::string* payload, int socket, plat::DWORD timeoutMs);

  bool HasSocket() const { return socket_.Valid(); }

 protected:
  int Socket(int socket) const { return socket >= 0 ? socket : socket_.Get(); }

  plat::UniqueFd socket_;
};
