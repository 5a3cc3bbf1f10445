#pragma once

#include "plat/http/IHttpCallback.h"

struct tagDownLoadUpLoadBase;

// The completion of file transfers. The transfer context is the request's user data: the
// completion ends the task through it and then deletes it. Progress, success and failure run
// on the library's transfer thread, the last two on its callback pool instead when the task
// has a finish callback of its caller's (which may take its time). Keeps no state of its own.
class CUrlDownLoadUpLoadBackBase : public plat::http::IHttpCallback {
 public:
  CUrlDownLoadUpLoadBackBase() = default;
  CUrlDownLoadUpLoadBackBase(const CUrlDownLoadUpLoadBackBase&) = delete;
  CUrlDownLoadUpLoadBackBase& operator=(const CUrlDownLoadUpLoadBackBase&) = delete;

  void requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response,
                      double seconds) override;
  void requestFail(plat::http::HttpRequest* request, int code) override;
  void requestProgress(plat::http::HttpRequest* request, std::uint64_t now, std::uint64_t total,
                       double rate) override;
  bool CompletesOnTransferThread(plat::http::HttpRequest* request) override;

 private:
  static tagDownLoadUpLoadBase* ContextOf(plat::http::HttpRequest* request);
};

// The engine's completion objects of downloads and of uploads; they behave alike.
class CurlDownLoadCallback final : public CUrlDownLoadUpLoadBackBase {};
class CurlUpLoadCallback final : public CUrlDownLoadUpLoadBackBase {};
