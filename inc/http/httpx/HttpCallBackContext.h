#pragma once

#include <string>

#include "http/request/HttpServerParam.h"
#include "http/httpx/WinInetReplyBuffer.h"
#include "http/wininet/WinInetRequest.h"

// One asynchronous WinInet request: the request (WinInet's internet, connection and request
// handles in one), a copy of the caller's record, and the reply. Shared by CHttpX's context
// map and the worker that runs the request; CHttpX::ShutDown cancels the request and drops
// the map's share, the worker's goes when it ends.
struct tagHttpCallBackContext {
  CWinInetRequest request;
  tagAsyncClientHTTPServerParam param;
  std::wstring strRet;        // the reply text
  CWinInetReplyBuffer reply;  // the reply's bytes
};
