#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Export.h"

namespace plat::http {

class HttpRequest;
class TransferEngine;

// Sends requests over libcurl.
//
// Threads: all clients of the process share one transfer engine: one transfer thread that
// drives every asynchronous transfer (curl multi interface) and a small callback pool (up
// to 8 threads, started as completions need them) that runs their completions. The engine
// starts with the first asynchronous request and stops when the last client is destroyed:
// every transfer still running then ends with HTTP_FAIL_SEND, the pending completions
// run, and the threads are waited for at most 5 s. A client may be destroyed inside one of
// its own callbacks.
// Asynchronous transfers: write and read functions and requestProgress run on the transfer
// thread, so they hold up the other transfers while they run; completions run on the pool.
// Synchronous transfers run wholly on the sending thread (curl easy interface).
// No lock of the library is held while any data function or callback runs, so each may call
// any function of the library. A client's functions may be called from any thread at once.
//
// TLS peers and host names are always verified (CA: HttpConfig::setCAFile). Redirects are
// followed (http and https only, at most 10). Cookies of every transfer go to one jar per
// process (HttpConfig::getCookieValue). Requests use HTTP/1.1.
class ORVANE_EXPORT HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The id (> 0) of an accepted request, which now belongs to the library; 0 when refused
  // (no request, no callback handle, or already sent), and the sender still owns it.
  // Failures found while preparing the request (a bad URL or header) arrive as requestFail
  // like any other. Synchronous: returns after the callback has returned.
  std::int64_t sendRequest(HttpRequest* request);

  // Ends the request with that id (from any client) with requestFail(HTTP_FAIL_SEND). true
  // when it was still running; false when it is unknown, finished, or its completion is
  // already under way (so calling it from the request's own callback does nothing).
  bool cancelRequestWithID(std::int64_t id);

  // Proxy for the requests this client sends from now on. address: "host" or "host:port"
  // (without a port curl takes 1080); type: HttpProxyType. Type 0 or an empty address: no
  // proxy at all (proxy variables of the environment are ignored too). user and password
  // are sent as Basic (HTTP) or user/password (SOCKS5) authentication when user is not
  // empty; they are never logged. 0, or HTTP_FAIL_PARAMETER for an unknown type or an
  // address with anything but letters, digits, '.', '-', '_', ':', '[' and ']' (the
  // previous setting then stays).
  int setDefaultProxy(const std::wstring& address, const std::wstring& user, const std::wstring& password,
                      unsigned type);

 private:
  struct Proxy;
  std::shared_ptr<TransferEngine> engine_;
  std::unique_ptr<Proxy> proxy_;
};

}  // namespace plat::http
