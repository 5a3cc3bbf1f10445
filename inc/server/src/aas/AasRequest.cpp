/*
 * Turns an AasRequest into the parameter block of the HTTP facade, either queued with the
 * dispatcher's completion routine or sent on the calling thread, and builds the UTF-8 body and the
 * route header that go into it.
 */
#include "server/src/aas/AasRequest.h"

#include "http/httpx/HttpX.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "text/CodePage.h"

namespace {

void Fill(tagSyncClientHTTPServerParam& param, const AasRequest& request) {
  param.strUrl = request.url;
  param.strHeader = request.header;
  param.strBody = request.body;
  param.strMethod = request.method;
}

}  // namespace

int AasRequest::SendAsync(int code, void* callback, void* userData) const {
  tagAsyncClientHTTPServerParam param;
  Fill(param, *this);
  // The caller's callback travels as an untyped pointer, so code is what tells the replies apart;
  // the two must be passed as a matching pair.
  param.pfnComplete = &CServerCallBack::AsyncServerCallback;
  param.pCallback = callback;
  param.pUserData = userData;
  param.nCallbackCode = code;
  return CHttpX::AsyncClientHTTPServer(param);
}

std::wstring AasRequest::Send(int* status) const {
  tagSyncClientHTTPServerParam param;
  Fill(param, *this);
  return CHttpX::SyncClientHTTPServer(param, status);
}

void AasRequest::SetBody(const std::wstring& text) { body = WideToUtf8(text); }

std::wstring RouteHeader(const std::wstring& account, const std::wstring& routeType) {
  if (account.empty() || routeType.empty()) return {};
  return L"x-ExpRoute-Code:routeCode=" + account + L",type=" + routeType + L"\r\n";
}
