#pragma once

#include "plat/http/IHttpCallback.h"

class CCurlNetRequest;
struct tagSyncHttpRet;

// The completion of synchronous requests: fills the reply record the request carries as user
// data. One object serves every request and keeps nothing of any of them, so concurrent
// completions never share state.
class SyncCurlHttpCallback : public plat::http::IHttpCallback {
 public:
  explicit SyncCurlHttpCallback(CCurlNetRequest& engine) : engine_(engine) {}
  SyncCurlHttpCallback(const SyncCurlHttpCallback&) = delete;
  SyncCurlHttpCallback& operator=(const SyncCurlHttpCallback&) = delete;

  void requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response,
                      double seconds) override;
  void requestFail(plat::http::HttpRequest* request, int code) override;
  void requestProgress(plat::http::HttpRequest*, std::uint64_t, std::uint64_t, double) override {}

 protected:
  static tagSyncHttpRet* RecordOf(plat::http::HttpRequest* request);

 private:
  CCurlNetRequest& engine_;
};
