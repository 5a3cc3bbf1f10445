#pragma once

#include <string>

#include "plat/Export.h"

// Receives the reply of an asynchronous request on an engine thread: the body decoded from
// UTF-8, the body's bytes, the transport status (0 when a reply arrived), the request's
// pCallback and pUserData unchanged, and the response header block. The references are
// valid only during the call.
using HttpCompletionRoutine = void (*)(const std::wstring& body, const std::string& bytes,
                                       int status, void* callback, void* userData,
                                       const std::wstring& headers);

// A request as a service operation hands it to the HTTP facade. The record belongs to the
// thread that built it; the facade copies what it needs before it returns, so the record
// may be destroyed as soon as the call returns, also for asynchronous requests.
struct ORVANE_EXPORT tagSyncClientHTTPServerParam {
  std::wstring strUrl;
  std::string strBody;    // bytes as sent: the UTF-8 form of a wide body, or raw bytes
  std::wstring strHeader; // header lines "Name:value\r\n"
  std::wstring strMethod = L"GET";
  std::wstring strVersion = L"HTTP/1.1";  // no engine reads it
  std::wstring strExtra;  // the caller's own text, carried along
  bool bSecure = true;    // the caller's own flag, carried along
  std::wstring strAux;    // read by no engine
  // For callers with rules per HTTP status: a reply of status 400 or more comes back as a
  // reply (status 0, its header block with the status line, an empty body) instead of the
  // engine's -19. CCurlNetRequest's requests only.
  bool bStatusReply = false;

  tagSyncClientHTTPServerParam() = default;
  tagSyncClientHTTPServerParam(const std::wstring& url, const std::wstring& header,
                               const std::wstring& body, const std::wstring& method,
                               const std::wstring& aux = {});

  // Replaces strBody with the UTF-8 form of body.
  void SetBody(const std::wstring& body);
};

struct ORVANE_EXPORT tagAsyncClientHTTPServerParam : tagSyncClientHTTPServerParam {
  HttpCompletionRoutine pfnComplete = nullptr;
  void* pCallback = nullptr;  // the caller's callback, handed back to pfnComplete
  void* pUserData = nullptr;  // handed back to pfnComplete
  // The operation's EN_CALLBACK code, which every service operation sets; the engine holds
  // it in an OperationCodeScope while pfnComplete runs. 0: the code filed for pCallback.
  int nCallbackCode = 0;

  tagAsyncClientHTTPServerParam() = default;
  tagAsyncClientHTTPServerParam(const std::wstring& url, const std::wstring& header,
                                const std::wstring& body, const std::wstring& method,
                                HttpCompletionRoutine complete, void* callback, void* userData,
                                const std::wstring& aux = {});
};
