/*
 * Carries the certificate GET over CHttpX, either waiting for the body or handing the reply to the
 * shared server callback, with the caller's callback, user data and the operation code set in the
 * request.
 */
#include "http/httpx/HttpX.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/certstore/CertTransport.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

class HttpTransport final : public ICertTransport {
 public:
  int Get(const std::wstring& url, std::wstring* body) override {
    tagSyncClientHTTPServerParam param;
    param.strUrl = url;
    std::wstring headers;
    int status = 0;
    *body = CHttpX::SyncClientHTTPServerEx(param, headers, nullptr, &status);
    // Leaves the caller no partial body after a failure.
    if (status != 0) body->clear();
    return status;
  }

  int GetAsync(const std::wstring& url, void* callback, void* userData) override {
    tagAsyncClientHTTPServerParam param;
    param.strUrl = url;
    param.pfnComplete = &CServerCallBack::AsyncServerCallback;
    param.pCallback = callback;
    param.pUserData = userData;
    param.nCallbackCode = EN_CALLBACK_SECRETKEY;
    return CHttpX::AsyncClientHTTPServer(param);
  }
};

}  // namespace

ICertTransport& HttpCertTransport() {
  // Built on the first call; the language guards concurrent first calls.
  static HttpTransport transport;
  return transport;
}
