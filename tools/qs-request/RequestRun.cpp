/*
 * Sends the one HTTP request the options describe and formats what comes back. RunRequest loads
 * the header and body files into the parameters, starts CHttpX, then uses either the blocking call
 * or the one with a callback. In the second case Complete and SendAsync share one AsyncReply,
 * guarded by its lock.
 */
#include "RequestRun.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"

namespace {

constexpr auto kAsyncWait = std::chrono::minutes(10);

// The asynchronous reply. It outlives main on purpose: a completion that comes after the
// wait gave up still finds it.
struct AsyncReply {
  std::mutex lock;
  std::condition_variable arrived;
  bool done = false;
  RequestReply reply;
};

void Complete(const std::wstring&, const std::string& bytes, int status, void*, void* userData,
              const std::wstring& headers) {
  auto* async = static_cast<AsyncReply*>(userData);
  // The reply is filled in and done is set under one lock, so the waiter cannot see done with a
  // half-written reply.
  std::lock_guard<std::mutex> guard(async->lock);
  async->reply = {status, plat::ToUtf8(headers), bytes};
  async->done = true;
  async->arrived.notify_all();
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal and does not set bad(); an empty file gives empty bytes
  // and true.
  return !file.bad();
}

// Header lines of a file, each ended by CR LF whatever the file used.
std::wstring HeaderText(const std::string& file) {
  std::string text;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped, since one would end the header block early: "A: 1\n\nB: 2" becomes
    // "A: 1\r\nB: 2\r\n".
    if (!line.empty()) text += line + "\r\n";
    start = end + 1;
  }
  return plat::FromUtf8(text);
}

bool BuildRequest(const RequestOptions& options, tagAsyncClientHTTPServerParam& param, std::string& error) {
  std::string headers;
  // An empty file name means the option was not given, and the headers stay empty.
  if (!options.headersFile.empty() && !ReadWhole(options.headersFile, headers)) {
    error = "cannot read " + options.headersFile;
    return false;
  }
  if (!options.bodyFile.empty() && !ReadWhole(options.bodyFile, param.strBody)) {
    error = "cannot read " + options.bodyFile;
    return false;
  }
  param.strUrl = plat::FromUtf8(options.url);
  param.strMethod = plat::FromUtf8(options.method);
  param.strHeader = HeaderText(headers);
  return true;
}

RequestReply SendSync(const tagAsyncClientHTTPServerParam& param) {
  RequestReply reply;
  std::wstring headers;
  CHttpX::SyncClientHTTPServerEx(param, headers, &reply.body, &reply.status);
  reply.headers = plat::ToUtf8(headers);
  return reply;
}

RequestReply SendAsync(tagAsyncClientHTTPServerParam& param) {
  // done is never set back to false, so this object serves one request per process.
  static AsyncReply* async = new AsyncReply;
  param.pfnComplete = &Complete;
  param.pUserData = async;
  // The default reply has status -1, which the caller sees both when the request is not accepted
  // and when the wait runs out.
  if (CHttpX::AsyncClientHTTPServer(param) != 0) return {};
  std::unique_lock<std::mutex> guard(async->lock);
  // The predicate is tested before sleeping, so a completion that came before this line is not
  // missed.
  if (!async->arrived.wait_for(guard, kAsyncWait, [] { return async->done; })) return {};
  return async->reply;
}

}  // namespace

bool RunRequest(const RequestOptions& options, RequestReply& reply, std::string& error) {
  tagAsyncClientHTTPServerParam param;
  if (!BuildRequest(options, param, error)) return false;
  // Comes after the files are read, so an unreadable file ends the run before the HTTP library
  // starts.
  CHttpX::StartUp();
  reply = options.async ? SendAsync(param) : SendSync(param);
  return true;
}

std::string FormatReply(const RequestReply& reply) {
  std::string headers = reply.headers;
  while (!headers.empty() && (headers.back() == '\r' || headers.back() == '\n')) headers.pop_back();
  // With the trailing line ends trimmed, "A: 1" and "A: 1\r\n\r\n" print the same, with exactly
  // one blank line before the body.
  if (!headers.empty()) headers += "\r\n";
  return std::to_string(reply.status) + "\n" + headers + "\r\n" + reply.body;
}
