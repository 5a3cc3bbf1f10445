/*
 * Stores what the caller wants sent; the values are checked or given defaults later, mostly when
 * the transfer is prepared. The setters take no lock, so they belong before the request is sent.
 */
#include "plat/http/HttpRequest.h"

#include <utility>

#include "HttpResponse.h"

namespace plat::http {

HttpRequest::HttpRequest() : response_(std::make_unique<HttpResponse>()) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::setFullPath(const std::wstring& url) { url_ = url; }
void HttpRequest::setMethod(const std::wstring& method) { method_ = method; }
void HttpRequest::setValueForHttpHeaderField(std::map<std::wstring, std::wstring> headers) {
  headers_ = std::move(headers);
}
void HttpRequest::setPostData(const std::string& body) { postData_ = body; }
void HttpRequest::setPriority(int priority) { priority_ = priority; }
void HttpRequest::setUserData(void* data) { userData_ = data; }
void* HttpRequest::getUserData() const { return userData_; }
std::int64_t HttpRequest::getRequestID() const { return id_; }
void HttpRequest::setCallbackHandle(IHttpCallback* callback) { callback_ = callback; }
void HttpRequest::syncExecute(bool sync) { sync_ = sync; }

// In seconds; zero or less selects the transfer's defaults, 30 to connect and 60 without progress.
void HttpRequest::configTimeout(int connect, int recvSend) {
  connectTimeout_ = connect;
  recvSendTimeout_ = recvSend;
}

// In KiB per second, so 100 means 102400 bytes; zero or less sets no limit.
void HttpRequest::configSpeedLimit(int upload, int download) {
  uploadLimit_ = upload;
  downloadLimit_ = download;
}

void HttpRequest::setMaxAnswerBytes(std::int64_t bytes) { maxAnswer_ = bytes > 0 ? bytes : kDefaultMaxAnswerBytes; }

// Owned by the request, so the pointer ends with it, once the completion callback has returned.
IHttpResponse* HttpRequest::getResponse() { return response_.get(); }

}  // namespace plat::http
