/*
 * Ends file transfers from the HTTP library's callbacks and passes progress on to them. Each
 * callback first records the network state in the engine, then takes the transfer context from the
 * request's user data and hands it the result. Success and failure count the outcome, complete the
 * context and delete it, in that order; progress leaves it alive for the callbacks still to come.
 * A callback that finds no context logs the call and stops there.
 */
#include "http/curl/UrlDownLoadUpLoadBackBase.h"

#include "http/curl/CurlNetRequest.h"
#include "http/curl/DownLoadUpLoadBase.h"
#include "plat/http/HttpRequest.h"
#include "server/src/log/Log.h"

tagDownLoadUpLoadBase* CUrlDownLoadUpLoadBackBase::ContextOf(plat::http::HttpRequest* request) {
  return static_cast<tagDownLoadUpLoadBase*>(request->getUserData());
}

void CUrlDownLoadUpLoadBackBase::requestSuccess(plat::http::HttpRequest* request,
                                                plat::http::IHttpResponse* response, double seconds) {
  constexpr char kWhere[] = "CUrlDownLoadUpLoadBackBase::requestSuccess";
  // The network state is set before the arguments are checked, so a reply counts even when its
  // transfer cannot be identified.
  CCurlNetRequest::ResetNetState(1);
  if (!request || !response) {
    QS_LOG(LOG_ERROR, kWhere, L"DownloadOrUpload file fail ,%s(0x%p,0x%p,%d),返回参数为空，无法确定是哪个请求。",
           L"CUrlDownLoadUpLoadBackBase::requestSuccess", request, response, static_cast<int>(seconds));
    return;
  }
  tagDownLoadUpLoadBase* context = ContextOf(request);
  if (!context) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld]DownloadOrUpload file fail ,%s(0x%p,0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"CUrlDownLoadUpLoadBackBase::requestSuccess", request, response,
           static_cast<int>(seconds));
    return;
  }
  CRequestHttpClient::NoteSuccess();
  context->CompleteSuccess(response->getResponseHeader(), request->getRequestID());
  // Nothing may go through ContextOf for this request from here on, since its user data would name
  // a deleted context.
  delete context;
}

void CUrlDownLoadUpLoadBackBase::requestFail(plat::http::HttpRequest* request, int code) {
  constexpr char kWhere[] = "CUrlDownLoadUpLoadBackBase::requestFail";
  // Codes 10004 and 10006 clear the state to 0; a different failure, say 10005, sets 1, which the
  // network probe reads as a network that was seen.
  CCurlNetRequest::ResetNetState(code == 10004 || code == 10006 ? 0 : 1);
  if (!request) {
    QS_LOG(LOG_ERROR, kWhere, L"DownloadOrUpload file fail ,%s(0x%p,%d),返回参数为空，无法确定是哪个请求。",
           L"CUrlDownLoadUpLoadBackBase::requestFail", request, code);
    return;
  }
  tagDownLoadUpLoadBase* context = ContextOf(request);
  if (!context) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld] DownloadOrUpload file fail ,%s(0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"CUrlDownLoadUpLoadBackBase::requestFail", request, code);
    return;
  }
  CRequestHttpClient::NoteFailure();
  context->CompleteFailure(code, request->getResponse()->getResponseHeader(), request->getRequestID());
  delete context;
}

void CUrlDownLoadUpLoadBackBase::requestProgress(plat::http::HttpRequest* request, std::uint64_t now,
                                                 std::uint64_t total, double rate) {
  CCurlNetRequest::ResetNetState(1);
  tagDownLoadUpLoadBase* context = request ? ContextOf(request) : nullptr;
  if (!context) {
    QS_LOG(LOG_ERROR, "CUrlDownLoadUpLoadBackBase::requestProgress",
           L"Request [ID= %lld] DownloadOrUpload file fail ,%s(0x%p,%d,%d,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request ? request->getRequestID() : 0, L"CUrlDownLoadUpLoadBackBase::requestProgress", request,
           static_cast<int>(now), static_cast<int>(total), static_cast<int>(rate));
    return;
  }
  context->UpCurrentPositionInfo(now, total, rate);
}

// Ending the task writes what is left of a download's block, sets the task's state and
// wakes its waiter, as the data functions' steps do on this thread.
bool CUrlDownLoadUpLoadBackBase::CompletesOnTransferThread(plat::http::HttpRequest* request) {
  const tagDownLoadUpLoadBase* context = request ? ContextOf(request) : nullptr;
  // A request without a context answers false; with one, a missing task or a task without a finish
  // callback answers true.
  return context != nullptr && (context->m_pTask == nullptr || context->m_pTask->m_pfnCallback == nullptr);
}
