#pragma once

#include <string>

#include "http/request/HttpServerParam.h"
#include "http/curl/RequestHttpClient.h"

// The reply record of a request sent through CCurlNetRequest, filled by the engine's
// completion: for a synchronous request before the send returns, for an asynchronous one on
// a library thread.
struct tagSyncHttpRet : CRequestHttpClient {
  tagSyncHttpRet(void* owner = nullptr, int kind = KIND_HTTP) : CRequestHttpClient(owner, kind) {}

  std::wstring strHeader;  // the response header block
  std::wstring strBody;    // the body decoded from UTF-8
  std::string strBodyA;    // the body's bytes as they arrived (inflated when gzip was asked for)
  int nStatus = 0;         // 0: a reply arrived; otherwise the engine's result code
  // A reply of status 400 or more counts as a reply: nStatus 0, strHeader its header block,
  // the body empty (the request's bStatusReply).
  bool bStatusReply = false;
};

// An asynchronous request's record, made with new. Once the engine accepted the request it
// owns the record: the completion calls pfnComplete with pCallback and pUserData, inside an
// OperationCodeScope of nCallbackCode, and then deletes it.
struct tagASyncHttpRet : tagSyncHttpRet {
  using tagSyncHttpRet::tagSyncHttpRet;

  HttpCompletionRoutine pfnComplete = nullptr;
  void* pCallback = nullptr;
  void* pUserData = nullptr;
  int nCallbackCode = 0;  // the request record's nCallbackCode, set by the sender
};
