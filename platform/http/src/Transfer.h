#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "EasyPool.h"
#include "HeaderList.h"
#include "ProxySetting.h"
#include "plat/http/RedirectGuard.h"

namespace plat::http {

class DownloadHttpRequest;
class HttpRequest;
class HttpResponse;
class UploadHttpRequest;

// One accepted request bound to a curl easy handle. Owns the request from acceptance until
// Deliver has called its callback. Prepare, the curl callbacks and Finish run on the thread
// that carries the transfer; Flag on any thread. A synchronous transfer takes its handle
// from syncHandles and gives it back when destroyed; the pool must outlive the transfer.
class Transfer {
 public:
  // A request the library may take: present, with a callback handle, not sent before.
  static bool Acceptable(const HttpRequest* request);

  Transfer(HttpRequest* request, std::int64_t id, ProxySetting proxy, EasyPool& syncHandles);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sets every option; 0, or the failure code the transfer is then delivered with.
  int Prepare();
  bool Prepared() const { return easy_ != nullptr && setupFailure_ == 0; }
  CURL* Easy() const { return easy_; }
  std::int64_t Id() const { return id_; }
  int Priority() const;
  bool IsSync() const { return sync_; }
  // The callback takes this transfer's completion on the thread that carried it.
  bool CompletesOnCarrier() const;

  // A failure found by the thread that carries the transfer before curl ran it.
  void SetFailure(int code) { setupFailure_ = code; }
  // Asks the running transfer to end with code; the first request wins.
  void Flag(int code);
  int Flagged() const { return flagged_.load(std::memory_order_acquire); }

  // 0 or the failure code: flagged is what the registry read when the transfer stopped
  // running, result what curl reported.
  int Outcome(CURLcode result, int flagged) const;
  // Calls requestSuccess (code 0) or requestFail, then deletes the request. Once.
  void Deliver(CURLcode result, int code);

 private:
  template <class T>
  void Set(CURLoption option, T value) {
    if (curl_easy_setopt(easy_, option, value) != CURLE_OK) setFailed_ = true;
  }
  int SetMethod();
  void SetBody();
  int SetOptions();
  void SetCallbacks();
  void SetSecurity();
  void SetLimits();
  void SetProxy();

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  std::size_t TakeHeader(const char* data, std::size_t length);
  std::size_t TakeBody(const char* data, std::size_t length);
  bool Overflows(std::size_t held, std::size_t more) const;
  std::size_t GiveBody(char* buffer, std::size_t size);
  void Report(curl_off_t now, curl_off_t total);
  std::size_t FailData(int code);
  long Status() const;
  void Log(CURLcode result, int code) const;

  HttpRequest* request_;
  const std::int64_t id_;
  const ProxySetting proxy_;
  const bool sync_;
  EasyPool& syncHandles_;
  DownloadHttpRequest* const download_;
  UploadHttpRequest* const upload_;
  HttpResponse* const response_;
  CURL* easy_ = nullptr;
  HeaderList headers_;
  RedirectGuard redirects_;
  const std::int64_t maxAnswer_;
  std::string url_;
  std::string logUrl_;  // UrlForLog(url_), when the log was on at Prepare
  std::string origin_;  // OriginOf(url_), from Prepare's parse until the redirect guard takes it
  std::string method_;
  bool setFailed_ = false;
  int setupFailure_ = 0;
  int dataFailure_ = 0;
  std::atomic<int> flagged_{0};
  curl_off_t lastReported_ = 0;
  std::optional<std::uint64_t> lastReportMs_;  // plat::ProcessClock()'s tick
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace plat::http
