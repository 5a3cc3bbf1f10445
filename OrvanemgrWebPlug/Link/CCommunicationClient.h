#pragma once

#include "Link/CCommunicationBase.h"
#include "plat/Clock.h"

// The browser side's end of the link for one exchange: connects to 127.0.0.1 on the
// published port (or a given one), sends requests and receives answers. One thread.
class CCommunicationClient : public CCommunicationBase {
 public:
  // The clock paces a refused connection (below); it must outlive the client.
  explicit CCommunicationClient(plat::Clock& clock);

  // Keeps the time-outs (whole seconds), makes the socket and connects to the published
  // port (publishedport::Read). False when any step failed.
  bool Init(int connectTimeoutS, int recvTimeoutS, int sendTimeoutS);
  // The same with the port given.
  bool InitAt(int port, int connectTimeoutS, int recvTimeoutS, int sendTimeoutS);

  // Connects within the connect time-out. The server must be a process of our own user: one
  // of another user is left at once. Either failure waits out the rest of the time-out on
  // the clock before it returns, so that callers that retry are paced by it.
  bool Connect(const char* address, int port);

  bool Send(std::string_view data) { return Send_(data, -1, sendTimeoutMs_); }
  linkframe::Received Recv(std::string* payload) { return Recv_(payload, -1, recvTimeoutMs_); }

 private:
  bool WaitConnected(int port);

  plat::Clock& clock_;
  plat::DWORD connectTimeoutMs_ = 1000;
  plat::DWORD recvTimeoutMs_ = 10000;
  plat::DWORD sendTimeoutMs_ = 10000;
};
