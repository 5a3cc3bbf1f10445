#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plat/http/DownloadHttpRequest.h"
#include "plat/http/HttpClient.h"
#include "plat/http/IHttpCallback.h"
#include "plat/http/UploadHttpRequest.h"

namespace httptest {

using namespace std::chrono_literals;

// What the library reported for one request.
struct Outcome {
  std::int64_t id = 0;
  int code = -1;  // 0 for requestSuccess
  std::string header;
  std::string body;
  void* userData = nullptr;
  std::thread::id thread;
};

struct Progress {
  std::uint64_t now = 0;
  std::uint64_t total = 0;
  double rate = 0;
};

// Records every report of the library and lets a test wait for completions. An optional
// hook runs inside each completion (on the library's thread) before it is recorded.
class RecordingCallback : public plat::http::IHttpCallback {
 public:
  using Hook = std::function<void(plat::http::HttpRequest*)>;

  void requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response, double seconds) override;
  void requestFail(plat::http::HttpRequest* request, int code) override;
  void requestProgress(plat::http::HttpRequest* request, std::uint64_t now, std::uint64_t total, double rate) override;

  void SetHook(Hook hook) { hook_ = std::move(hook); }
  // True once count completions were recorded; false after limit.
  bool WaitFor(std::size_t count, std::chrono::milliseconds limit = 30s);
  std::vector<Outcome> Outcomes();
  Outcome Last();
  std::vector<Progress> ProgressReports();

 private:
  void Record(plat::http::HttpRequest* request, int code);

  Hook hook_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Outcome> outcomes_;
  std::vector<Progress> progress_;
};

// A request of type R for url (ASCII); the sender's own until sent.
template <class R = plat::http::HttpRequest>
R* NewRequest(const std::string& url) {
  auto* request = new R;
  request->setFullPath(std::wstring(url.begin(), url.end()));
  return request;
}

// The same, with the callback and the synchronous flag set.
template <class R = plat::http::HttpRequest>
R* MakeRequest(const std::string& url, plat::http::IHttpCallback& callback, bool sync) {
  R* request = NewRequest<R>(url);
  request->setCallbackHandle(&callback);
  request->syncExecute(sync);
  return request;
}

// Sends a synchronous request and returns what its callback recorded.
Outcome SendSync(plat::http::HttpClient& client, plat::http::HttpRequest* request);

// length bytes of a repeating, position-dependent pattern.
std::string Pattern(std::size_t length);

}  // namespace httptest
