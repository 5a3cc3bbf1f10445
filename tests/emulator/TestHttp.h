#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

namespace emutest {

// One exchange made with libcurl, as the client makes them.
struct HttpCall {
  std::string method = "POST";
  std::string url;
  std::string body;                  // sent whenever not empty, whatever the method
  std::vector<std::string> headers;  // "Name: value"
  std::string caFile;                // trusted CA file; empty: the system's
  std::string acceptEncoding;        // Accept-Encoding sent; the body comes back as sent
  long timeoutMs = 30000;
};

struct HttpResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::vector<std::string> headerLines;
  long newConnections = 0;  // connections curl opened for this call (0: it reused one)

  // Value of the first reply header of that name (without case); empty when absent.
  std::string Header(const std::string& name) const;
};

HttpResult Perform(const HttpCall& call);
// The calls one after the other on one curl handle, which keeps the connection open
// between them when the server allows it.
std::vector<HttpResult> PerformInSequence(const std::vector<HttpCall>& calls);

// Sends request bytes as they are to 127.0.0.1:port and returns every byte received until
// the server closes the connection (or 10 s pass).
std::string RawExchange(int port, const std::string& request);

// The gzip-decoded form of data; empty when it is not gzip.
std::string Gunzip(const std::string& data);

}  // namespace emutest
