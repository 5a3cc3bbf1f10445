/*
 * Runs one HTTP request on a curl easy handle and reports its failures as WinInet numbers. Open
 * builds the handle from the options, connection first and request second; Send then performs it
 * on the calling thread. During Send curl calls back through the static thunks: header lines build
 * the reply's status and header block, body pieces go to the sink, and the progress function
 * watches for cancelling and stalls. Those callbacks only leave flags behind, and Outcome turns
 * them and curl's code into the result. The handle points into this object, so body and header
 * list must outlive the transfer.
 */
#include "http/wininet/WinInetRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "http/curl/HttpHeaderText.h"
#include "http/request/CredentialHeaders.h"
#include "http/wininet/WinInetHeaders.h"
#include "http/wininet/WinInetTables.h"
#include "http/wininet/WinInetUrl.h"
#include "plat/Clock.h"
#include "plat/http/HttpConfig.h"
#include "text/CodePage.h"

namespace {

CURL* Easy(void* easy) { return static_cast<CURL*>(easy); }

constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxHeaderBytes = plat::http::kDefaultMaxAnswerBytes;

void GlobalInit() {
  // A function-local static is initialised once, also when several threads arrive together, so
  // curl's global setup runs a single time.
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)done;
}

// A proxy address holds a host (name, IPv4 or bracketed IPv6) and a port, nothing else.
bool IsProxyAddress(const std::string& text) {
  // Without '/' and '@' in the set, an address carrying a scheme, a path or a user name is
  // refused.
  const auto allowed = [](unsigned char c) {
    return std::isalnum(c) || std::string_view(".-_:[]").find(static_cast<char>(c)) != std::string_view::npos;
  };
  return !text.empty() && std::all_of(text.begin(), text.end(), allowed);
}

// A redirect status without a Location has nowhere to go, so it counts as the final reply.
bool IsFollowedRedirect(int status, const std::string& headers) {
  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  return redirect && ResponseHeaderValue(headers, "Location").has_value();
}

// The three digits after the first blank of a status line; 0 when they are not there.
int StatusOfLine(const std::string& line) {
  const std::size_t space = line.find(' ');
  // For "HTTP/1.1 200 OK" the blank is at 8, so 12 characters are needed and the digits are read
  // at 9 to 11.
  if (space == std::string::npos || line.size() < space + 4) return 0;
  int code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

}  // namespace

CWinInetRequest::CWinInetRequest() = default;

CWinInetRequest::~CWinInetRequest() { Reset(); }

void CWinInetRequest::Reset() {
  // The handle goes first because it still points to the header list, which curl does not copy.
  if (easy_ != nullptr) curl_easy_cleanup(Easy(easy_));
  if (headerList_ != nullptr) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
  easy_ = nullptr;
  headerList_ = nullptr;
}

int CWinInetRequest::Open(const Options& options) {
  Reset();
  lastError_ = 0;
  lastErrorText_.clear();
  const int code = OpenHandle(options);
  // Fills in a general error only where no step below named a closer one, so a failed request
  // leaves a number behind in each case.
  if (code != HTTPX_OK && lastError_ == 0) Fail(ERROR_INTERNET_INTERNAL_ERROR, "the request cannot be opened");
  return code;
}

int CWinInetRequest::OpenHandle(const Options& options) {
  GlobalInit();
  InstallCredentialHeaders();
  easy_ = curl_easy_init();
  if (easy_ == nullptr) return HTTPX_ERR_INTERNET_OPEN;
  if (options.proxy.accessType == INTERNET_OPEN_TYPE_PROXY && options.proxy.name.empty()) return HTTPX_ERR_INTERNET_OPEN;
  tagUrlParts parts;
  if (!CrackUrl(options.url, parts)) {
    Fail(ERROR_INTERNET_INVALID_URL, "the URL cannot be parsed");
    return HTTPX_ERR_PARSE_URL;
  }
  if (!SetConnection(parts.canonical, options)) return HTTPX_ERR_CONNECT;
  if (!SetRequest(options)) return HTTPX_ERR_OPEN_REQUEST;
  return HTTPX_OK;
}

bool CWinInetRequest::SetConnection(const std::string& url, const Options& options) {
  CURL* easy = Easy(easy_);
  // Kept because Send hands the starting URL to the redirect guard.
  url_ = url;
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && (options.caFile.empty() || curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK);
  // Keeps curl from using signals for its time-outs, which would disturb other threads of the
  // process.
  ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && plat::http::HttpConfig::shareInstance()->shareCookies(easy) == 0;
  return ok && SetProxy(options.proxy);
}

bool CWinInetRequest::SetProxy(const tagWinInetProxy& proxy) {
  CURL* easy = Easy(easy_);
  const bool named = proxy.accessType == INTERNET_OPEN_TYPE_PROXY || proxy.accessType == INTERNET_OPEN_TYPE_PRECONFIG;
  // An empty string switches proxies off, even those named in the environment. With
  // INTERNET_OPEN_TYPE_PRECONFIG and no name the option stays unset, and curl follows the
  // environment's proxy variables.
  if (!named) return curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
  const std::string address = WideToUtf8(proxy.name);
  if (!address.empty() && !IsProxyAddress(address)) return false;
  if (!address.empty() && curl_easy_setopt(easy, CURLOPT_PROXY, address.c_str()) != CURLE_OK) return false;
  // Otherwise the proxy's own "200" to CONNECT would reach OnHeaderLine and set replyBegan_, and a
  // TLS failure after it would pass for a broken read instead of a failed send.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  SetProxyCredentials(proxy.user, proxy.password);
  return true;
}

void CWinInetRequest::SetProxyCredentials(const std::wstring& user, const std::wstring& password) {
  if (easy_ == nullptr || user.empty()) return;
  // Curl copies these strings, so the temporaries may go at the end of the line.
  curl_easy_setopt(Easy(easy_), CURLOPT_PROXYUSERNAME, WideToUtf8(user).c_str());
  curl_easy_setopt(Easy(easy_), CURLOPT_PROXYPASSWORD, WideToUtf8(password).c_str());
}

bool CWinInetRequest::SetRequest(const Options& options) {
  CURL* easy = Easy(easy_);
  // Stored before SetMethod, which looks at body_ to choose how the request is sent.
  body_ = options.body;
  bool ok = curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
  ok = ok && SetMethod(options.method.empty() ? "GET" : WideToUtf8(options.method));
  ok = ok && SetTimeouts(options.timeoutMs);
  ok = ok && curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(std::max<std::size_t>(options.readBlock, 1024))) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderThunk) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteThunk) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressThunk) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  SetHeaders(options.header);  // a header the text cannot give is left out, as WinInet ignores it
  return ok;
}

bool CWinInetRequest::SetMethod(const std::string& method) {
  if (!IsHttpToken(method)) {
    Fail(ERROR_INTERNET_INTERNAL_ERROR, "the method is not a token");
    return false;
  }
  CURL* easy = Easy(easy_);
  if (method == "HEAD") return curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
  if (method == "GET" && body_.empty()) return curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  // Setting the post fields makes curl send a POST; for another method, such as PUT or a GET with
  // a body, the custom request below changes only the verb.
  SetBody(body_);
  return method == "POST" || curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()) == CURLE_OK;
}

void CWinInetRequest::SetBody(std::string body) {
  body_ = std::move(body);
  if (easy_ == nullptr) return;
  // Curl keeps the pointer and copies nothing, so body_ must stay unchanged until the transfer
  // ends. The explicit size lets bodies with NUL bytes go out whole.
  curl_easy_setopt(Easy(easy_), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
  curl_easy_setopt(Easy(easy_), CURLOPT_POSTFIELDS, body_.data());
}

bool CWinInetRequest::SetHeaders(const std::wstring& header) {
  curl_slist* list = nullptr;
  for (const std::string& line : RequestHeaderLines(header)) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    // A failed append returns null and leaves the old list valid, so list keeps what was built and
    // Reset can free it.
    if (longer == nullptr) break;
    list = longer;
  }
  headerList_ = list;
  return curl_easy_setopt(Easy(easy_), CURLOPT_HTTPHEADER, list) == CURLE_OK;
}

// The connection's time-out goes to curl; the stretches without a byte moving are watched
// by the progress function (curl's low-speed check averages over seconds and would let a
// stalled reply run on after a body went out).
bool CWinInetRequest::SetTimeouts(plat::DWORD timeoutMs) {
  timeoutMs_ = timeoutMs;
  // 0 leaves curl's own connect time-out in force and also turns off the stall check in
  // OnProgress.
  return timeoutMs == 0 || curl_easy_setopt(Easy(easy_), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs)) == CURLE_OK;
}

// Clears what an earlier Send left behind, so an opened request can be sent again. cancelled_ is
// not cleared here: a Cancel that came before Send still stops the transfer.
int CWinInetRequest::Send(IWinInetSink* sink) {
  if (easy_ == nullptr) return HTTPX_ERR_INTERNET_OPEN;
  sink_ = sink;
  headers_.clear();
  status_ = 0;
  replyBegan_ = sinkEnded_ = false;
  readError_ = lastError_ = 0;
  lastErrorText_.clear();
  errorBuffer_[0] = '\0';
  sinkFailure_ = nullptr;
  lastMoveMs_ = plat::ProcessClock().TickCount64();
  lastDown_ = lastUp_ = 0;
  timedOut_ = headerTooLarge_ = false;
  const bool guarded = redirects_.Install(Easy(easy_), url_, static_cast<curl_slist*>(headerList_), kMaxRedirects);
  // If the redirect guard cannot be installed, nothing is sent and the made-up code takes the
  // ordinary failure path through Outcome.
  const CURLcode code = guarded ? curl_easy_perform(Easy(easy_)) : CURLE_UNKNOWN_OPTION;
  redirects_.Restore();
  sink_ = nullptr;
  // Rethrown only after curl has returned and the redirect settings are restored, so the object is
  // in order when the exception leaves.
  if (sinkFailure_) std::rethrow_exception(sinkFailure_);
  return Outcome(code);
}

int CWinInetRequest::Outcome(int curlCode) {
  // A sink that wants no more data makes curl report a write error; sinkEnded_ tells that wanted
  // end from a real failure.
  if (curlCode == CURLE_OK || (sinkEnded_ && curlCode == CURLE_WRITE_ERROR)) return HTTPX_OK;
  if (headerTooLarge_) {
    Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE, "the header block passed " + std::to_string(kMaxHeaderBytes) + " bytes");
    return HTTPX_ERR_TOO_LARGE;
  }
  if (redirects_.Refused(static_cast<CURLcode>(curlCode))) {
    Fail(ERROR_HTTP_REDIRECT_FAILED, "a redirect from https to http was refused");
  } else if (timedOut_ && curlCode == CURLE_ABORTED_BY_CALLBACK) {
    Fail(ERROR_INTERNET_TIMEOUT, "no byte moved for " + std::to_string(timeoutMs_) + " ms");
  } else {
    Fail(WinInetErrorFromCurl(curlCode), errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
  }
  // Once a final reply's header block is complete, a failure counts as a broken read: the result
  // is HTTPX_OK and the number is in readError_, so callers must look at both.
  if (replyBegan_) {
    readError_ = lastError_;
    return HTTPX_OK;
  }
  return IsWebBreakError(lastError_) ? HTTPX_ERR_WEB_BREAK : HTTPX_ERR_SEND;
}

void CWinInetRequest::Fail(plat::DWORD error, const std::string& text) {
  lastError_ = error;
  lastErrorText_ = text;
}

std::wstring CWinInetRequest::LastErrorText() const {
  return L"[" + std::to_wstring(lastError_) + L"] " + Utf8ToWide(lastErrorText_);
}

// Only sets a flag, which the next progress call sees; a running transfer ends some time after
// this returns.
void CWinInetRequest::Cancel() { cancelled_ = true; }

int CWinInetRequest::OnProgress(std::int64_t down, std::int64_t up) {
  if (cancelled_) return 1;
  const std::uint64_t now = plat::ProcessClock().TickCount64();
  if (down != lastDown_ || up != lastUp_) {
    lastDown_ = down;
    lastUp_ = up;
    lastMoveMs_ = now;
    return 0;
  }
  // With a time-out of 30000 ms and the last movement at tick 1000, the first call at tick 31000
  // or later stops the transfer. Returning 1 makes curl abort; timedOut_ lets Outcome tell this
  // from a cancel.
  if (timeoutMs_ == 0 || now - lastMoveMs_ < timeoutMs_) return 0;
  timedOut_ = true;
  return 1;
}

bool CWinInetRequest::OnHeaderLine(const char* line, std::size_t size) {
  // An arriving header line counts as movement, so a slow header block does not time out while
  // lines still come.
  lastMoveMs_ = plat::ProcessClock().TickCount64();
  const std::string text(line, size);
  // Each status line starts a new block, so after an interim reply or a redirect only the last
  // reply's headers and status remain.
  if (text.rfind("HTTP/", 0) == 0) {
    headers_ = text;
    status_ = StatusOfLine(text);
    replyBegan_ = false;
    return true;
  }
  // Compares with the room left: at 10 bytes below the limit a line of 10 still fits and one of 11
  // stops the transfer.
  if (size > kMaxHeaderBytes - headers_.size()) {
    headerTooLarge_ = true;
    return false;
  }
  headers_ += text;
  // The blank line closes the block. A 1xx reply or a redirect that will be followed is not yet
  // the answer, so a failure after it still counts as a failed send.
  if ((text == "\r\n" || text == "\n") && status_ >= 200) replyBegan_ = !IsFollowedRedirect(status_, headers_);
  return true;
}

std::size_t CWinInetRequest::OnBody(const char* data, std::size_t size) {
  // Without a sink the body is read and dropped.
  if (sink_ == nullptr || sink_->OnData(data, size)) return size;
  sinkEnded_ = true;
  return 0;
}

std::size_t CWinInetRequest::HeaderThunk(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<CWinInetRequest*>(self)->OnHeaderLine(data, size * count) ? size * count : 0;
}

std::size_t CWinInetRequest::WriteThunk(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<CWinInetRequest*>(self);
  // An exception must not pass through curl's C code, so it is stored here and Send throws it
  // again; returning 0 stops the transfer.
  try {
    return request->OnBody(data, size * count);
  } catch (...) {
    request->sinkFailure_ = std::current_exception();
    return 0;
  }
}

// Curl passes total and current bytes for each direction; only the current counts matter, since
// the totals say nothing about movement.
int CWinInetRequest::ProgressThunk(void* self, std::int64_t, std::int64_t down, std::int64_t, std::int64_t up) {
  return static_cast<CWinInetRequest*>(self)->OnProgress(down, up);
}
