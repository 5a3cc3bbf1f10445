#pragma once

#include <cstdint>
#include <string>

// Values shared by the HTTP client library's classes (namespace plat::http).
namespace plat::http {

class HttpRequest;

// Orders requests that wait together to join the transfer thread, highest first. There is
// no cap on concurrent transfers, so it matters only for requests sent at the same moment.
// Any integer is accepted.
enum SERVICE_PRIORITY : int {
  SERVICE_PRIORITY_LOW = 0,
  SERVICE_PRIORITY_NORMAL = 1,
  SERVICE_PRIORITY_HIGH = 2,
};

// Failure codes of IHttpCallback::requestFail. Where each one comes from:
//   10001 URL           the URL is not http(s), malformed, or holds blanks or control bytes;
//                       curl: UNSUPPORTED_PROTOCOL, URL_MALFORMAT
//   10002 (not reported)
//   10003 INTERNAL      any curl result not listed here
//   10004 CONNECT       curl: COULDNT_RESOLVE_PROXY, COULDNT_RESOLVE_HOST, COULDNT_CONNECT,
//                       SSL_CONNECT_ERROR (TLS handshake), PROXY (proxy handshake)
//   10005 REDIRECT      curl: TOO_MANY_REDIRECTS (more than 10 redirects); a redirect from
//                       https to http, which is never followed
//   10006 TIMEOUT       curl: OPERATION_TIMEDOUT (connect time-out, or no byte moved for the
//                       receive/send time-out)
//   10007 CERTIFICATE   curl: PEER_FAILED_VERIFICATION, SSL_CACERT_BADFILE, SSL_CERTPROBLEM,
//                       SSL_ISSUER_ERROR, SSL_PINNEDPUBKEYNOTMATCH, SSL_INVALIDCERTSTATUS
//   10008 READ_DATA     the read function returned a negative value or more than asked;
//                       curl: READ_ERROR
//   10009 WRITE_DATA    the write function took fewer (or more) bytes than given;
//                       curl: WRITE_ERROR
//   10010 NO_MEMORY     curl: OUT_OF_MEMORY
//   10011 SET_OPTION    a curl option was refused; curl: UNKNOWN_OPTION, NOT_BUILT_IN
//   10012 ADD_HEADER    a header name is not a token, a value holds CR, LF or NUL, or an
//                       upload's Content-Length is not a number
//   10013 OPEN_REQUEST  no curl handle could be made
//   10014 OPEN_SESSION  the transfer thread could not take the handle (or could not start)
//   10015 PARAMETER     the method is not a token; curl: BAD_FUNCTION_ARGUMENT
//   10016 SEND          the request was cancelled (cancelRequestWithID) or stopped
//                       (HttpConfig::SetAllInstanceStop, the last client destroyed);
//                       curl: SEND_ERROR, SEND_FAIL_REWIND, ABORTED_BY_CALLBACK
//   10017 RECEIVE       curl: RECV_ERROR, PARTIAL_FILE, GOT_NOTHING, WEIRD_SERVER_REPLY,
//                       BAD_CONTENT_ENCODING, HTTP2, HTTP2_STREAM
//   10018 STATUS        the final status is below 200 or 400 and above; a body of such a
//                       reply never reaches the write function
//   10019 (not reported: the library opens no files)
//   10020 TOO_LARGE     the reply's header block, or the body of a request without a write
//                       function, passed the request's answer limit (HttpRequest::
//                       setMaxAnswerBytes); ended at that point, nothing more is read
enum HttpFailCode : int {
  HTTP_FAIL_URL = 10001,
  HTTP_FAIL_HEADER_MISSING = 10002,
  HTTP_FAIL_INTERNAL = 10003,
  HTTP_FAIL_CONNECT = 10004,
  HTTP_FAIL_REDIRECT = 10005,
  HTTP_FAIL_TIMEOUT = 10006,
  HTTP_FAIL_CERTIFICATE = 10007,
  HTTP_FAIL_READ_DATA = 10008,
  HTTP_FAIL_WRITE_DATA = 10009,
  HTTP_FAIL_NO_MEMORY = 10010,
  HTTP_FAIL_SET_OPTION = 10011,
  HTTP_FAIL_ADD_HEADER = 10012,
  HTTP_FAIL_OPEN_REQUEST = 10013,
  HTTP_FAIL_OPEN_SESSION = 10014,
  HTTP_FAIL_PARAMETER = 10015,
  HTTP_FAIL_SEND = 10016,
  HTTP_FAIL_RECEIVE = 10017,
  HTTP_FAIL_STATUS = 10018,
  HTTP_FAIL_OPEN_FILE = 10019,
  HTTP_FAIL_TOO_LARGE = 10020,
};

// The most bytes of a reply the library holds in memory for a request unless the request
// sets its own limit: far above any answer of the service, far below what would hurt.
inline constexpr std::int64_t kDefaultMaxAnswerBytes = std::int64_t{16} << 20;

// Proxy types of HttpClient::setDefaultProxy.
enum HttpProxyType : unsigned {
  HTTP_PROXY_NONE = 0,
  HTTP_PROXY_HTTP = 1,
  HTTP_PROXY_SOCKS = 2,  // SOCKS5, host names resolved by the proxy
};

// Takes one received block of a download. Returning anything but length ends the transfer
// with HTTP_FAIL_WRITE_DATA. Runs on the thread that carries the transfer (see HttpClient).
using WriteFunc = int (*)(HttpRequest* request, const char* data, unsigned int length);

// Fills the buffer with up to size bytes of an upload's body: the count written, 0 at the
// end of the body, a negative value to end the transfer with HTTP_FAIL_READ_DATA.
using ReadFunc = int (*)(HttpRequest* request, char* buffer, unsigned int size);

// Whether a redirect may take a request's credential header fields to url (UTF-8, as
// curl took it). Runs on the thread that carries the transfer, once per redirect.
using RedirectCheck = bool (*)(const std::string& url);

// Receives each line the library logs: level 0 trace .. 5 fatal, the library's source
// file, line and function, and the text in UTF-8 (never a body, a header value, a cookie
// or a password). May run on any thread, concurrently.
using LogCallBack = void (*)(int level, const char* file, int line, const char* function, const char* text);

}  // namespace plat::http
