/*
 * Gives the tests an HTTP client on libcurl, a raw socket exchange for requests sent byte for
 * byte, and a gzip decoder. Perform is a sequence of one call; PerformInSequence sets the options
 * again for each call on a shared handle, and curl's callbacks fill that call's result. Transport
 * failures are reported in the result's code, apart from the HTTP status.
 */
#include "TestHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

namespace emutest {

namespace {

// Curl takes a return value other than the number of bytes offered as a write error and aborts the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* out) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Curl also passes the status line and the blank line that ends the headers, so both are stored
  // here, the latter as an empty string.
  static_cast<std::vector<std::string>*>(out)->push_back(line);
  return size * count;
}

curl_slist* HeaderList(const HttpCall& call) {
  curl_slist* list = nullptr;
  for (const std::string& header : call.headers) list = curl_slist_append(list, header.c_str());
  if (!call.acceptEncoding.empty()) {
    // Sent as a plain header, not through curl's own encoding option, which would make curl decode
    // the body.
    list = curl_slist_append(list, ("Accept-Encoding: " + call.acceptEncoding).c_str());
  }
  // A name with nothing after the colon removes the header, so curl does not wait for a 100
  // Continue before sending a large body.
  return curl_slist_append(list, "Expect:");
}

// A handle reused for a call without a body must forget the previous call's body.
void SetBody(CURL* curl, const HttpCall& call) {
  if (call.body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    return;
  }
  // Curl keeps this pointer without copying, so the call must outlive the transfer. The separate
  // size lets a body contain NUL bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
}

}  // namespace

std::string HttpResult::Header(const std::string& name) const {
  for (const std::string& line : headerLines) {
    auto colon = line.find(':');
    // Comparing lengths first rules out prefixes: for "ETag" the colon must be at index 4. The
    // status line has no colon and is skipped.
    if (colon == std::string::npos || colon != name.size()) continue;
    if (::strncasecmp(line.c_str(), name.c_str(), colon) != 0) continue;
    auto start = line.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return {};
}

HttpResult Perform(const HttpCall& call) { return PerformInSequence({call}).front(); }

std::vector<HttpResult> PerformInSequence(const std::vector<HttpCall>& calls) {
  std::vector<HttpResult> results(calls.size());
  CURL* curl = curl_easy_init();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const HttpCall& call = calls[i];
    // The vector already has its full size, so the addresses handed to curl below stay valid.
    HttpResult& result = results[i];
    curl_slist* headers = HeaderList(call);
    curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    SetBody(curl, call);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, call.caFile.empty() ? nullptr : call.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headerLines);
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &result.newConnections);
    curl_slist_free_all(headers);
  }
  curl_easy_cleanup(curl);
  return results;
}

std::string RawExchange(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The limit applies to each recv, not to the exchange as a whole.
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string received;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return received;
}

std::string Gunzip(const std::string& data) {
  z_stream zs{};
  // 15 is the largest window (32 KB); adding 16 accepts only a gzip wrapper, so zlib-wrapped data
  // fails.
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
  }
  inflateEnd(&zs);
  // Truncated input ends the loop with Z_BUF_ERROR, so partial output is dropped instead of being
  // returned.
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace emutest
