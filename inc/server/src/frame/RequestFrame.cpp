/*
 * Turns one operation's XML document into an HTTP POST for a request class. Init renders the
 * session into ready header text and stores it; Send copies that state, joins address, path,
 * declaration and document, and then either queues the request or waits for its reply. An engaged
 * result from Send is final, while an empty one tells Call to run its reader.
 */
#include "server/src/frame/RequestFrame.h"

#include <mutex>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/log/Log.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

constexpr wchar_t kCrLf[] = L"\r\n";
constexpr wchar_t kIgnoreEvent[] = L"x-EventID:IGNORE_EVENT\r\n";

// The header lock of every request class.
std::mutex& HeaderLock() {
  // Built on first use, so a frame initialised during another file's static setup still finds a
  // constructed mutex.
  static std::mutex lock;
  return lock;
}

std::wstring Line(const std::wstring& text) { return text + kCrLf; }

}  // namespace

std::wstring CRequestFrame::BuildHeader(const HeaderForm& form, const SessionArgs& session,
                                        const AccountLines& lines) {
  std::wstring header = Line(form.contentType);
  header += Line(L"Authorization:Basic " + BasicCredential(L"pc:" + session.user + L":" + session.token));
  header += Line(L"pragma: no-cache");
  if (!session.sessionId.empty()) header += Line(L"x-app-sessionid: " + session.sessionId);
  header += Line(L"x-deviceID: " + session.deviceId);
  if (form.acceptLine) header += Line(form.acceptText);
  if (form.keepAliveLine) header += Line(L"Connection: keep-alive");
  // Both account lines already end in CR LF, so Line would add an empty line here and end the
  // header block early.
  return header + lines.channelSrc + lines.userAgent;
}

void CRequestFrame::Init(const SessionArgs& session, const AccountLines& lines) {
  // Rendered before the lock is taken, which keeps the string building outside it; only the
  // assignments need the guard.
  std::wstring header = BuildHeader(form_.header, session, lines);
  std::lock_guard guard(HeaderLock());
  m_strUser = session.user;
  m_strOseUrl = session.baseUrl;
  m_strHttpHeader = std::move(header);
  m_bIsInit = true;
}

bool CRequestFrame::IsInit() const {
  std::lock_guard guard(HeaderLock());
  return m_bIsInit;
}

std::wstring CRequestFrame::User() const {
  std::lock_guard guard(HeaderLock());
  return m_strUser;
}

std::wstring CRequestFrame::HttpHeader() const {
  std::lock_guard guard(HeaderLock());
  return m_strHttpHeader;
}

CRequestFrame::State CRequestFrame::Take() const {
  std::lock_guard guard(HeaderLock());
  return {m_bIsInit, m_strUser, m_strOseUrl, m_strHttpHeader};
}

void CRequestFrame::LogNotInit(const char* operation) const {
  QS_LOG(LOG_ERROR, operation, L"Not Init!");
}

std::optional<int> CRequestFrame::Send(const FrameRequest& request, const CallForm& form,
                                       std::wstring& reply) const {
  State state = Take();
  if (!state.init) {
    LogNotInit(request.operation);
    return form_.notInitResult;
  }
  // Only null selects the class's path; an empty string given here would leave the bare base
  // address.
  std::wstring url = state.url + (request.requestPath != nullptr ? request.requestPath : form_.requestPath);
  std::wstring header = request.ignoreEvent ? state.header + kIgnoreEvent : state.header;
  std::wstring body = form_.declaration + request.document;
  if (form.async) {
    tagAsyncClientHTTPServerParam param(url, header, body, L"POST", &CServerCallBack::AsyncServerCallback,
                                        form.callback, form.userData);
    param.nCallbackCode = request.code;
    // The queueing result is always engaged, even when it is 0, so Call never runs the reader on
    // the still empty reply.
    return CHttpX::AsyncClientHTTPServer(param);
  }
  int status = 0;
  reply = CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, header, body, L"POST"), &status);
  if (status != 0) return status;
  return std::nullopt;
}
