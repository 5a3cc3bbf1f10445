/*
 * Turns a finished request into the contents of its reply record. Both completions first report
 * the network state, then check their arguments, note the success or failure for the slow-down
 * count, and only then look up the record. A success copies the response; a failure stores a
 * mapped result code, unless the record accepts status replies and a header block arrived.
 */
#include "http/curl/SyncCurlHttpCallback.h"

#include "http/curl/CurlCodeMap.h"
#include "http/curl/CurlNetRequest.h"
#include "http/curl/HttpHeaderText.h"
#include "plat/http/HttpRequest.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

namespace {

void Fill(tagSyncHttpRet& ret, const plat::http::IHttpResponse& response) {
  ret.nStatus = 0;
  ret.strBodyA = response.getResponseBody();
  // Decoded from strBodyA, so that must be set first.
  ret.strBody = Utf8ToWide(ret.strBodyA);
  ret.strHeader = AnsiToWide(response.getResponseHeader());
}

// A reply refused for its status, for a record that takes such replies: its header block,
// which carries the status line, with an empty body. False when no header block arrived.
bool TakeStatusReply(tagSyncHttpRet& ret, plat::http::HttpRequest& request) {
  const std::string& header = request.getResponse()->getResponseHeader();
  if (header.empty()) return false;
  ret.nStatus = 0;
  ret.strBodyA.clear();
  ret.strBody.clear();
  ret.strHeader = AnsiToWide(header);
  QS_LOG(LOG_INFO, "SyncCurlHttpCallback::requestFail", L"Request[ID=%lld] status reply ==> \r\n%s",
         request.getRequestID(), AnsiToWide(HeaderBlockForLog(header)));
  return true;
}

}  // namespace

// The cast from the untyped user data checks nothing: the sender must have stored a tagSyncHttpRet
// pointer there, or null.
tagSyncHttpRet* SyncCurlHttpCallback::RecordOf(plat::http::HttpRequest* request) {
  return static_cast<tagSyncHttpRet*>(request->getUserData());
}

void SyncCurlHttpCallback::requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse* response,
                                          double seconds) {
  constexpr char kWhere[] = "SyncCurlHttpCallback::requestSuccess";
  // Comes before the argument check, so the state is reported even when the call carries no
  // request or response.
  CCurlNetRequest::ResetNetState(1);
  if (!request || !response) {
    QS_LOG(LOG_ERROR, kWhere, L"返回参数为空,%s(0x%p,0x%p,%d)。", L"SyncCurlHttpCallback::requestSuccess", request, response,
           static_cast<int>(seconds));
    return;
  }
  CRequestHttpClient::NoteSuccess();
  tagSyncHttpRet* ret = RecordOf(request);
  if (!ret) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld] Success ,%s(0x%p,0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"SyncCurlHttpCallback::requestSuccess", request, response,
           static_cast<int>(seconds));
    return;
  }
  Fill(*ret, *response);
  // Must follow Fill, since it is given the header and body just stored in the record.
  engine_.CheckResultIsSpecialCode(ret->strHeader, ret->strBody);
  // Only the body's size in bytes is logged, not its text, and cookie values are masked.
  QS_LOG(LOG_INFO, kWhere, L"Request[ID=%lld] success ==> \r\n%s\r\n%llu", request->getRequestID(),
         AnsiToWide(HeaderBlockForLog(response->getResponseHeader())),
         static_cast<unsigned long long>(ret->strBodyA.size()));
}

void SyncCurlHttpCallback::requestFail(plat::http::HttpRequest* request, int code) {
  constexpr char kWhere[] = "SyncCurlHttpCallback::requestFail";
  // Codes 10004 and 10006 report state 0; every other failure reports 1.
  CCurlNetRequest::ResetNetState(code == 10004 || code == 10006 ? 0 : 1);
  if (!request) {
    QS_LOG(LOG_ERROR, kWhere, L"返回参数为空,%s(0x%p,%d)。", L"SyncCurlHttpCallback::requestFail", request, code);
    return;
  }
  // Counted before the status check below, so a refused status adds to the slow-down even when the
  // record then takes it as a reply.
  CRequestHttpClient::NoteFailure();
  tagSyncHttpRet* ret = RecordOf(request);
  if (!ret) {
    QS_LOG(LOG_ERROR, kWhere,
           L"Request [ID=%lld]fail ,%s(0x%p,%d),返回参数不为空，但是用户上下文参数无效，无法确定是哪个请求。",
           request->getRequestID(), L"SyncCurlHttpCallback::requestFail", request, code);
    return;
  }
  // TakeStatusReply is evaluated last because it changes the record. When it finds no header block
  // it has changed nothing, and the failure goes on to the code mapping.
  if (code == plat::http::HTTP_FAIL_STATUS && ret->bStatusReply && TakeStatusReply(*ret, *request)) return;
  CCurlCodeMap::Entry entry = CCurlCodeMap::Find(code);
  // Only nStatus is written on this path; the header and body fields stay as they were.
  ret->nStatus = entry.result;
  QS_LOG(LOG_ERROR, kWhere, L"Request[ID = %lld] fail. ====>  Curl Code [%d,%s] [tagSyncHttpRet=0x%p,code%d]\r\n%s",
         request->getRequestID(), code, entry.text, ret, ret->nStatus,
         AnsiToWide(HeaderBlockForLog(request->getResponse()->getResponseHeader())));
}
