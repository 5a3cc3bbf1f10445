#pragma once

#include <string>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "server/src/dispatch/ServerCallBack.h"

// The road of the portal client's requests that may run either way: with a callback the
// request is queued under code with the dispatcher's completion routine (the caller has
// filed the callback) and the result is that of queueing; without one it runs on the
// calling thread and the result is the transport's failure code (ret untouched) or
// reader(reply, ret).
template <class Ret>
int Exchange(tagAsyncClientHTTPServerParam& request, int code, void* callback, void* userData, Ret& ret,
             int (*reader)(const std::wstring& reply, Ret& ret)) {
  if (callback != nullptr) {
    request.pfnComplete = &CServerCallBack::AsyncServerCallback;
    request.pCallback = callback;
    request.pUserData = userData;
    request.nCallbackCode = code;
    return CHttpX::AsyncClientHTTPServer(request);
  }
  int status = 0;
  const std::wstring reply = CHttpX::SyncClientHTTPServer(request, &status);
  return status != 0 ? status : reader(reply, ret);
}
