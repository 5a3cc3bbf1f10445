#pragma once

#include <memory>
#include <string>

#include "core/Dispatcher.h"
#include "plat/Thread.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace emu {

// One server socket on 127.0.0.1 (plain or TLS, by the server object given) whose
// requests go to the dispatcher. The accept loop runs on the listener's own thread and
// the requests on the server's worker pool; Stop ends both. Request bodies are read as they
// arrive, a large one into a file of the spool folder (BodyReceiver); large replies are read
// from their source as they are sent.
class Listener {
 public:
  // A worker serves one connection while it is kept alive: enough for a client that keeps
  // a connection per transfer thread and per concurrent asynchronous transfer.
  static constexpr int kWorkers = 64;

  // server: an httplib::Server or SSLServer, set up but not bound. scheme: "http"/"https".
  // spoolDir: an existing folder for large request bodies, on the file system of the blobs.
  Listener(std::unique_ptr<httplib::Server> server, std::string scheme, Dispatcher& dispatcher, std::string spoolDir);
  ~Listener();  // Stop(plat::Thread::kDestroyWaitMs)
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds the port (0: a free one) and serves until Stop. 0 once the server accepts, else an
  // errno value (EADDRINUSE, EIO when the accept loop ended at once, ETIMEDOUT when it had
  // not begun within 60 s, ...).
  int Start(int port);
  int Port() const { return port_; }
  // Whether the accept loop's thread still runs.
  bool Running() const { return thread_.Running(); }
  // Closes the server socket and waits up to ms for requests in progress to end (a request
  // mid-read ends at the server's read time-out, 5 s). True when everything ended.
  bool Stop(plat::DWORD ms);

 private:
  void ReadAndHandle(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader);
  void ReadIntoSink(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader,
                    Request request, std::shared_ptr<BodySink> sink);
  void Handle(const httplib::Request& in, httplib::Response& out, Request request);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  Dispatcher& dispatcher_;
  std::string spoolDir_;
  plat::Thread thread_;
  int port_ = 0;
};

}  // namespace emu
