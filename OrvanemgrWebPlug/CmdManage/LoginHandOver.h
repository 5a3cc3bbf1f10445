#pragma once

#include <string>

#include "Link/CCommunicationServer.h"
#include "plat/Clock.h"

// The log-in text of a web start, which never goes on the client's command line: the
// browser side serves it on a link of its own (a port the system picks, not published), and
// the client started with "/WEBPLUGCALL PORT" asks for it there. Both ends check that the
// other is a process of our own user.
namespace loginhandover {

// The request frame's payload: the 32-bit value 1.
inline constexpr int kAskLoginText = 1;

// The browser side's end: answers kAskLoginText with the text (UTF-16LE) until destroyed.
class Server {
 public:
  // False when nothing could listen.
  bool Start(const std::wstring& loginText);
  int Port() const { return server_.Port(); }

 private:
  CCommunicationServer server_;
};

// The client's end: the text served on port; false when none could be had.
bool Fetch(int port, std::wstring* loginText, plat::Clock& clock);

}  // namespace loginhandover
