#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "plat/Thread.h"

namespace servicetest {

// A loopback HTTP peer for replies a real server does not send: a body cut short without a
// length, a gzip stream broken at a chosen byte, a resume answer with a chosen range. Every
// connection gets the same bytes: the request head (and a body of Content-Length bytes) is
// read and kept, the reply written in pieces with a pause between them, and the connection
// closed. One owned thread, stopped and joined by the destructor with a bounded wait.
class CannedServer {
 public:
  struct Reply {
    std::string bytes;
    std::size_t piece = 0;  // 0: all at once
    int pauseMs = 0;        // between pieces
  };

  explicit CannedServer(Reply reply);
  ~CannedServer();
  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  bool Running() const { return port_ > 0; }
  std::string Url(const std::string& path) const;
  std::string LastRequest() const;  // head and body of the last request read
  int Connections() const { return connections_.load(); }

 private:
  void Serve(plat::StopSignal& stop);
  void Answer(int client, plat::StopSignal& stop);

  Reply reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::string lastRequest_;
  plat::Thread thread_{"canned-server"};
};

// A whole HTTP/1.1 reply with a status line, the header lines ("Name: value\r\n" each) and
// the body.
std::string CannedReply(const std::string& status, const std::string& headers, const std::string& body);

}  // namespace servicetest
