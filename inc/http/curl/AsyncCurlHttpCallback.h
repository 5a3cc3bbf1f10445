#pragma once

#include "http/curl/SyncCurlHttpCallback.h"

// The completion of asynchronous requests, run on the library's callback threads: fills the
// tagASyncHttpRet as the synchronous completion does, calls its completion routine (inside
// an OperationCodeScope with the request's operation code) and deletes the record.
class AsyncCurlHttpCallback : public SyncCurlHttpCallback {
 public:
  using SyncCurlHttpCallback::SyncCurlHttpCallback;

  void requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response,
                      double seconds) override;
  void requestFail(plat::http::HttpRequest* request, int code) override;

 private:
  static void Deliver(plat::http::HttpRequest* request, const char* where);
};
