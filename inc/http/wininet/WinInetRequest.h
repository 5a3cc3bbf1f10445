#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "http/wininet/WinInetDefs.h"
#include "plat/WinTypes.h"
#include "plat/http/RedirectGuard.h"

// The proxy one request goes through.
struct tagWinInetProxy {
  plat::DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  // Access type 3: "host:port". Access type 0: the system's proxy, or empty to leave the
  // choice to the environment (http_proxy, https_proxy, no_proxy). Otherwise unused.
  std::wstring name;
  std::wstring user;      // sent as Basic proxy authentication when not empty
  std::wstring password;
};

// Takes the body of a reply as it arrives, on the thread that runs the request.
class IWinInetSink {
 public:
  // A block of the final reply's body (its header block is complete by now). false ends
  // the transfer; the reply then counts as read up to here.
  virtual bool OnData(const char* data, std::size_t size) = 0;

 protected:
  ~IWinInetSink() = default;
};

// One request of the WinInet engine: what WinInet splits into internet, connection and
// request handles is one libcurl easy handle here. Requests are HTTP/1.1, follow up to 10
// redirects by the HTTP client library's rules (plat::http::RedirectGuard: never from https
// to http, credential fields only to the first origin or a trusted address), verify TLS
// peers against the system store plus an optional CA file, send no header of curl's own
// but Host, Content-Length, proxy authentication and Cookie, and never decode a compressed
// reply. A header block longer than the library's answer limit ends the request. Cookies come from and go
// into the HTTP client library's one jar (plat::http::HttpConfig), which CCurlNetRequest
// uses too. A time-out bounds the connection (real time, libcurl's) and every stretch
// without a byte moving (plat::ProcessClock(), looked at on libcurl's progress calls, at
// least once a second). One thread at a time, except Cancel.
class CWinInetRequest {
 public:
  struct Options {
    std::wstring url;
    std::wstring method;  // empty: GET
    std::wstring header;  // lines "Name: value" ended by CR LF
    std::string body;
    plat::DWORD timeoutMs = 60000;  // 0: no time-out
    tagWinInetProxy proxy;
    std::string caFile;             // trusted besides the system store when not empty
    std::size_t readBlock = 65536;  // the largest block handed to a sink
  };

  CWinInetRequest();
  ~CWinInetRequest();
  CWinInetRequest(const CWinInetRequest&) = delete;
  CWinInetRequest& operator=(const CWinInetRequest&) = delete;

  // HTTPX_OK, or HTTPX_ERR_INTERNET_OPEN, _PARSE_URL, _CONNECT (proxy settings refused),
  // _OPEN_REQUEST (method not a token). Opening again replaces everything.
  int Open(const Options& options);

  // Sends the request and hands the reply's body to sink (null: dropped), all on the calling
  // thread. HTTPX_OK once a reply arrived, whatever its status; its body may still have been
  // cut short (ReadError). HTTPX_ERR_WEB_BREAK or HTTPX_ERR_SEND when no reply came
  // (LastError says why; ERROR_HTTP_REDIRECT_FAILED for a redirect refused);
  // HTTPX_ERR_TOO_LARGE when the header block passed the answer limit;
  // HTTPX_ERR_INTERNET_OPEN when not opened. May be called again.
  // An exception of the sink ends the transfer and leaves Send.
  int Send(IWinInetSink* sink);

  void SetBody(std::string body);  // for the next Send
  void SetProxyCredentials(const std::wstring& user, const std::wstring& password);
  // Any thread: a running Send ends at once with ERROR_INTERNET_OPERATION_CANCELLED.
  void Cancel();

  plat::DWORD LastError() const { return lastError_; }  // 0, or the WinInet error of the last failure
  std::wstring LastErrorText() const;                     // "[error] description"
  plat::DWORD ReadError() const { return readError_; }  // the error that cut the reply short; 0 none
  // The final reply's header block, status line first, CR LF lines, blank line last.
  const std::string& RawHeaders() const { return headers_; }
  int StatusCode() const { return status_; }

 private:
  int OpenHandle(const Options& options);
  bool SetConnection(const std::string& url, const Options& options);
  bool SetProxy(const tagWinInetProxy& proxy);
  bool SetRequest(const Options& options);
  bool SetMethod(const std::string& method);
  bool SetHeaders(const std::wstring& header);
  bool SetTimeouts(plat::DWORD timeoutMs);
  int OnProgress(std::int64_t down, std::int64_t up);
  void Reset();
  int Outcome(int curlCode);
  void Fail(plat::DWORD error, const std::string& text);
  bool OnHeaderLine(const char* line, std::size_t size);
  std::size_t OnBody(const char* data, std::size_t size);

  static std::size_t HeaderThunk(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t WriteThunk(char* data, std::size_t size, std::size_t count, void* self);
  static int ProgressThunk(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t);

  void* easy_ = nullptr;          // CURL*
  void* headerList_ = nullptr;    // curl_slist*
  std::string url_;               // as curl takes it
  plat::http::RedirectGuard redirects_;
  bool headerTooLarge_ = false;
  std::string body_;  // curl sends it from here
  char errorBuffer_[256] = {};
  IWinInetSink* sink_ = nullptr;
  std::atomic<bool> cancelled_{false};
  plat::DWORD timeoutMs_ = 0;  // the longest stretch without a byte moving; 0: none
  std::uint64_t lastMoveMs_ = 0;  // plat::ProcessClock()'s tick of the last byte moved
  std::int64_t lastDown_ = 0;
  std::int64_t lastUp_ = 0;
  bool timedOut_ = false;
  std::string headers_;
  int status_ = 0;
  bool replyBegan_ = false;  // a final reply's header block is complete
  bool sinkEnded_ = false;
  std::exception_ptr sinkFailure_;  // thrown by the sink, thrown again once curl has returned
  plat::DWORD lastError_ = 0;
  std::string lastErrorText_;
  plat::DWORD readError_ = 0;
};
