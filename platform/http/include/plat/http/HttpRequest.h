#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/http/HttpTypes.h"
#include "plat/http/IHttpResponse.h"

namespace plat::http {

class IHttpCallback;
class HttpResponse;
class Transfer;

// One request, created with new and filled by the sender. Once HttpClient::sendRequest has
// accepted it (a non-zero id), the request belongs to the library, which deletes it after
// its requestSuccess or requestFail has returned; the sender no longer touches it except
// inside its own data functions and callbacks.
class ORVANE_EXPORT HttpRequest {
 public:
  HttpRequest();
  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // http:// or https:// only. Characters outside ASCII are sent percent-encoded (UTF-8);
  // blanks and control characters make the request fail with HTTP_FAIL_URL.
  void setFullPath(const std::wstring& url);
  // Empty (the default): GET, or POST when there is a body (post data or an upload).
  // "HEAD" sends no body and reads none.
  void setMethod(const std::wstring& method);
  // Replaces the extra headers. A header named here replaces the one curl would send
  // (Accept, Content-Type, Host, Content-Length...); an empty value goes out as "Name:".
  // An Expect header never goes out. When Accept-Encoding lists gzip, a gzip or deflate
  // reply is inflated before it reaches the body or the write function.
  void setValueForHttpHeaderField(std::map<std::wstring, std::wstring> headers);
  // The body of a plain request, sent as it is.
  void setPostData(const std::string& body);
  void setPriority(int priority);  // SERVICE_PRIORITY; SERVICE_PRIORITY_NORMAL by default

  void setUserData(void* data);
  void* getUserData() const;
  // The id sendRequest returned; 0 before. Set before any data function or callback runs.
  std::int64_t getRequestID() const;

  // Not owned; must live until the request's requestSuccess or requestFail has returned.
  void setCallbackHandle(IHttpCallback* callback);
  // true: sendRequest returns only after the callback has run, on the calling thread.
  void syncExecute(bool sync);

  // Seconds. connect: to reach the server (name lookup, TCP, TLS, proxy tunnel included);
  // recvSend: the longest stretch in which not one byte is received or sent. There is no
  // limit on a transfer's whole length. 0 or less keeps the defaults, 30 and 60.
  void configTimeout(int connect, int recvSend);
  // KiB (1,024 bytes) per second; 0 or less: no limit.
  void configSpeedLimit(int upload, int download);
  // The most bytes of the reply held in memory: its header block, and the body of a request
  // without a write function (inflated bytes when gzip is asked for). A reply that passes
  // it, or announces a longer body, ends with HTTP_FAIL_TOO_LARGE and nothing more is read.
  // 0 or less: kDefaultMaxAnswerBytes.
  void setMaxAnswerBytes(std::int64_t bytes);

  // The response being received; always present, empty until a reply arrives.
  IHttpResponse* getResponse();

 private:
  friend class Transfer;

  std::wstring url_;
  std::wstring method_;
  std::map<std::wstring, std::wstring> headers_;
  std::string postData_;
  int priority_ = SERVICE_PRIORITY_NORMAL;
  void* userData_ = nullptr;
  std::int64_t id_ = 0;
  IHttpCallback* callback_ = nullptr;
  bool sync_ = false;
  int connectTimeout_ = 0;
  int recvSendTimeout_ = 0;
  int uploadLimit_ = 0;
  int downloadLimit_ = 0;
  std::int64_t maxAnswer_ = kDefaultMaxAnswerBytes;
  std::unique_ptr<HttpResponse> response_;
};

}  // namespace plat::http
