#pragma once

#include <memory>
#include <string>

#include "Link/CCommunicationServer.h"
#include "plat/Clock.h"
#include "plat/Event.h"

// The log-in text of a web start, which never goes on the client's command line: the
// browser side serves it on a link of its own (a port the system picks, not published), and
// the client started with "/WEBPLUGCALL PORT" asks for it there, and reports there when it
// has decided on it. Both ends check that the other is a process of our own user.
namespace loginhandover {

// The request frames' payloads: a 32-bit value each. The text is answered with itself
// (UTF-16LE), the decision with a 32-bit 0.
inline constexpr int kAskLoginText = 1;
inline constexpr int kStartDecided = 2;

// The browser side's end: answers the client's requests until destroyed.
class Server {
 public:
  // False when nothing could listen.
  bool Start(const std::wstring& loginText);
  int Port() const { return server_.Port(); }
  // True once the client reported its decision, within ms of the clock.
  bool WaitDecided(plat::Clock& clock, plat::DWORD ms) { return clock.Wait(*decided_, ms); }

 private:
  // Shared with the link's threads.
  std::shared_ptr<plat::Event> decided_ = std::make_shared<plat::Event>(plat::Event::Mode::Manual);
  CCommunicationServer server_;
};

// The client's end: the text served on port; false when none could be had.
bool Fetch(int port, std::wstring* loginText, plat::Clock& clock);
// The client's end: reports the decision on port; false when it could not.
bool ReportDecided(int port, plat::Clock& clock);

}  // namespace loginhandover
