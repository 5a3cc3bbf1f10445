#pragma once

#include "http/curl/SyncCurlHttpCallback.h"

struct tagASyncHttpRet;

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
  // Calls the record's completion routine (a fault inside it is logged) and deletes it.
  static void Deliver(tagASyncHttpRet* ret, const char* where);
};
