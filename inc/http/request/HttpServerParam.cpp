/*
 * Fills the request records handed to the HTTP facade: a wide body becomes UTF-8 bytes at
 * construction or in SetBody, while URL, header and method stay wide.
 */
#include "http/request/HttpServerParam.h"

#include "text/CodePage.h"

tagSyncClientHTTPServerParam::tagSyncClientHTTPServerParam(const std::wstring& url,
                                                           const std::wstring& header,
                                                           const std::wstring& body,
                                                           const std::wstring& method,
                                                           const std::wstring& aux)
    : strUrl(url), strBody(WideToUtf8(body)), strHeader(header), strMethod(method), strAux(aux) {}

void tagSyncClientHTTPServerParam::SetBody(const std::wstring& body) { strBody = WideToUtf8(body); }

// The base constructor converts the body. nCallbackCode is no parameter and stays 0 until the
// caller sets it on the finished record.
tagAsyncClientHTTPServerParam::tagAsyncClientHTTPServerParam(
    const std::wstring& url, const std::wstring& header, const std::wstring& body,
    const std::wstring& method, HttpCompletionRoutine complete, void* callback, void* userData,
    const std::wstring& aux)
    : tagSyncClientHTTPServerParam(url, header, body, method, aux),
      pfnComplete(complete),
      pCallback(callback),
      pUserData(userData) {}
