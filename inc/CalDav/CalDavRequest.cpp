/*
 * Builds the addresses and depth requests of calendar operations, sends them and reduces a reply
 * to a result number. An operation gets its DavRequest from WithDepth and hands it to Send, which
 * either queues it or blocks. StatusOf is then the first check a parser makes on the reply.
 */
#include "CalDav/CalDavRequest.h"

#include "CalDav/DavPath.h"
#include "CalDav/ICalText.h"
#include "http/httpx/HttpX.h"
#include "http/request/HttpServerParam.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/log/Log.h"
#include "toolsHelp/ToolsHelp.h"

namespace davrequest {

// The "86" is encoded together with the account: the user "a@b" gives "/cal/dav/user/86a%40b".
std::wstring PrincipalPath(const std::wstring& user) { return L"/cal/dav/user/" + davpath::EncodeSegment(L"86" + user); }

std::wstring PrincipalAddress(const CRequestFrame::State& state) { return state.url + PrincipalPath(state.user); }

// The closing slash lets a resource name be appended directly.
std::wstring CollectionAddress(const CRequestFrame::State& state) { return PrincipalAddress(state) + L"/calendar/"; }

std::optional<DavRequest> WithDepth(const char* operation, const wchar_t* method, std::wstring address,
                                    const std::wstring& depth, std::wstring body) {
  if (!ical::IsSingleLine(depth)) {
    QS_LOG(LOG_ERROR, operation, L"a depth that cannot go out");
    return std::nullopt;
  }
  return DavRequest{method, std::move(address), L"Depth:" + depth, std::move(body)};
}

std::optional<int> Send(const CRequestFrame::State& state, const DavRequest& request, EN_CALLBACK code,
                        void* callback, void* userData, DavReply& reply) {
  const std::wstring header = state.header + request.header;
  // The callback alone decides the mode. A queued request leaves reply untouched, and its answer
  // reaches the dispatch row registered for code.
  if (callback != nullptr) {
    tagAsyncClientHTTPServerParam param(request.address, header, request.body, request.method,
                                        &CServerCallBack::AsyncServerCallback, callback, userData);
    param.nCallbackCode = code;
    param.bStatusReply = true;
    return CHttpX::AsyncClientHTTPServer(param);
  }
  int status = 0;
  tagSyncClientHTTPServerParam param(request.address, header, request.body, request.method);
  param.bStatusReply = true;
  reply.body = CHttpX::SyncClientHTTPServerEx(param, reply.headers, nullptr, &status);
  // Only a transport failure ends here; an HTTP error such as 404 still counts as a reply, and
  // StatusOf judges it later.
  if (status != 0) return status;
  return std::nullopt;
}

int StatusOf(const char* parser, const std::wstring& body, const std::wstring& headers) {
  const int status = CToolsHelp::GetReturnCode(headers);
  QS_LOG(LOG_DEBUG, parser, L"status=%d size=%d", status, static_cast<int>(body.size()));
  // A multistatus reply, 207, gives 0, while 404 comes back as 404.
  if (status >= 200 && status <= 299) return 0;
  QS_LOG(LOG_ERROR, parser, L"iRet=%d", status);
  return status;
}

}  // namespace davrequest
