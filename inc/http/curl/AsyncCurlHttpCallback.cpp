/*
 * Finishes asynchronous requests: the base class handles the result first, then the record
 * attached to the request is found and passed to Deliver. Deliver calls the completion routine and
 * frees the record, so it must run once per record.
 */
#include "http/curl/AsyncCurlHttpCallback.h"

#include "http/curl/CallGuard.h"
#include "http/curl/HttpRet.h"
#include "plat/http/HttpRequest.h"
#include "server/src/log/Log.h"
#include "server/src/dispatch/OperationCodeScope.h"

void AsyncCurlHttpCallback::requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response,
                                           double seconds) {
  constexpr char kWhere[] = "AsyncCurlHttpCallback::requestSuccess";
  SyncCurlHttpCallback::requestSuccess(request, response, seconds);
  if (!request) return;
  // BindCompletion installs this callback only for records that passed a dynamic_cast to
  // tagASyncHttpRet, which is what makes the static_cast valid.
  auto* ret = static_cast<tagASyncHttpRet*>(RecordOf(request));
  if (!ret) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld]requestSuccess ,%s(0x%p,0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"AsyncCurlHttpCallback::requestSuccess", request, response,
           static_cast<int>(seconds));
    return;
  }
  Deliver(ret, kWhere);
}

void AsyncCurlHttpCallback::requestFail(plat::http::HttpRequest* request, int code) {
  constexpr char kWhere[] = "AsyncCurlHttpCallback::requestFail";
  SyncCurlHttpCallback::requestFail(request, code);
  if (!request) return;
  auto* ret = static_cast<tagASyncHttpRet*>(RecordOf(request));
  if (!ret) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld]fail ,%s(0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"AsyncCurlHttpCallback::requestFail", request, code);
    return;
  }
  Deliver(ret, kWhere);
}

void AsyncCurlHttpCallback::Deliver(tagASyncHttpRet* ret, const char* where) {
  if (ret->pfnComplete) {
    // The body returns 1, so 0 can only mean that an exception was caught.
    int done = GuardedCall(where, 0, [ret] {
      OperationCodeScope scope(ret->nCallbackCode);
      ret->pfnComplete(ret->strBody, ret->strBodyA, ret->nStatus, ret->pCallback, ret->pUserData, ret->strHeader);
      return 1;
    });
    if (!done) QS_LOG(LOG_ERROR, where, L"回调函数出现异常...");
  }
  // Reached after a throwing or absent routine too. The routine must neither delete the record nor
  // keep pointers into it.
  delete ret;
}
