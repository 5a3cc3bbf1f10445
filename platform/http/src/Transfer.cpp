/*
 * Carries one request on a curl easy handle. Prepare turns the request into curl options, curl
 * calls the static On functions while it runs, and Outcome and Deliver turn the end into one code
 * and one callback. A failure met on the way is noted in a field while curl is merely told to
 * stop, and Outcome later ranks what was noted. Curl keeps pointers to this object, its header
 * list, its error buffer and the request's body, so all of them must stay in place until the
 * transfer has ended.
 */
#include "Transfer.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "FailureCode.h"
#include "HttpLog.h"
#include "HttpResponse.h"
#include "RequestUrl.h"
#include "SharedState.h"
#include "plat/Clock.h"
#include "plat/Text.h"
#include "plat/http/DownloadHttpRequest.h"
#include "plat/http/IHttpCallback.h"
#include "plat/http/UploadHttpRequest.h"

namespace plat::http {

namespace {

constexpr long kDefaultConnectSeconds = 30;
constexpr long kDefaultRecvSendSeconds = 60;
constexpr long kMaxRedirects = 10;
constexpr long kUploadBlockBytes = 1L << 20;
constexpr std::int64_t kCurlUploadBlockBytes = 64 << 10;
constexpr long kDownloadBlockBytes = 512L << 10;
constexpr std::uint64_t kProgressIntervalMs = 100;
// A connection idle this long is not used again: servers commonly close idle connections
// after 5 s, and a request sent into one closed so fails with a broken pipe (an upload's
// body, read from its source, cannot be sent again on a fresh one).
constexpr long kMaxIdleReuseSeconds = 4;

// Redirects are followed by curl, so a 3xx seen at the end is a final answer such as 304. Status
// 0, no reply at all, is not accepted.
bool StatusAccepted(long status) { return status >= 200 && status < 400; }

long OrDefault(int value, long fallback) { return value > 0 ? value : fallback; }

// Code of the sender runs inside curl's C callbacks, which no exception may cross.
template <class F>
int Guarded(F&& call, int onThrow) noexcept {
  try {
    return call();
  } catch (...) {
    HTTP_LOG(HTTP_LOG_ERROR, "a callback or data function threw; the library took it as a failure");
    return onThrow;
  }
}

}  // namespace

// A non-zero id marks a request that was sent before; its transfer owns it and will delete it.
bool Transfer::Acceptable(const HttpRequest* request) {
  return request != nullptr && request->callback_ != nullptr && request->id_ == 0;
}

Transfer::Transfer(HttpRequest* request, std::int64_t id, ProxySetting proxy, EasyPool& syncHandles)
    : request_(request),
      id_(id),
      proxy_(std::move(proxy)),
      sync_(request->sync_),
      syncHandles_(syncHandles),
      download_(dynamic_cast<DownloadHttpRequest*>(request)),
      upload_(dynamic_cast<UploadHttpRequest*>(request)),
      response_(static_cast<HttpResponse*>(request->getResponse())),
      maxAnswer_(request->maxAnswer_) {
  // From here a second send of the same request is refused. sync_ was copied above because it is
  // still needed after Deliver has deleted the request.
  request_->id_ = id;
}

Transfer::~Transfer() {
  if (sync_) {
    // Give takes a null handle too, which is what a failed Prepare leaves.
    syncHandles_.Give(easy_);
  } else if (easy_ != nullptr) {
    curl_easy_cleanup(easy_);
  }
  // Null after Deliver; this frees the request of a transfer that was not delivered.
  delete request_;
}

int Transfer::Priority() const { return request_->priority_; }

// The steps stop at the first failure, whose code stays in setupFailure_ for Outcome. The URL
// comes first because the redirect guard needs its origin.
int Transfer::Prepare() {
  easy_ = sync_ ? syncHandles_.Take() : curl_easy_init();
  if (easy_ == nullptr) return setupFailure_ = HTTP_FAIL_OPEN_REQUEST;
  int code = CheckUrl(request_->url_, url_, HttpLog::Enabled() ? &logUrl_ : nullptr, &origin_);
  if (code == 0) code = headers_.Build(request_->headers_);
  if (code == 0) code = SetMethod();
  if (code == 0) code = SetOptions();
  return setupFailure_ = code;
}

// Without a method a request with a body becomes POST, one without becomes GET. PUT with post data
// goes through SetBody, DELETE without any is sent as a custom method. The comparison is
// case-sensitive, so "post" counts as a custom method.
int Transfer::SetMethod() {
  method_ = ToUtf8(request_->method_);
  const bool body = upload_ != nullptr || !request_->postData_.empty() || method_ == "POST";
  if (method_.empty()) method_ = body ? "POST" : "GET";
  if (!HeaderList::IsToken(method_)) return HTTP_FAIL_PARAMETER;
  // HEAD comes before the body test: as a mere custom method it would leave curl waiting for a
  // reply body that does not come, and a body set on the request is not sent.
  if (method_ == "HEAD") {
    Set(CURLOPT_NOBODY, 1L);
  } else if (body) {
    SetBody();
  } else if (method_ == "GET") {
    Set(CURLOPT_HTTPGET, 1L);
  } else {
    Set(CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  return 0;
}

void Transfer::SetBody() {
  Set(CURLOPT_POST, 1L);
  // Curl still works as for a POST; this replaces just the word in the request line.
  if (method_ != "POST") Set(CURLOPT_CUSTOMREQUEST, method_.c_str());
  if (upload_ == nullptr) {
    // The size is given because the body may hold zero bytes, at which curl would otherwise end
    // it. Curl does not copy the body; it reads the request's own string.
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_->postData_.size()));
    Set(CURLOPT_POSTFIELDS, request_->postData_.data());
    return;
  }
  Set(CURLOPT_READFUNCTION, &Transfer::OnRead);
  Set(CURLOPT_READDATA, this);
  Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(headers_.ContentLength()));
  // Blocks of 1 MiB rather than curl's 64 KiB: per wake-up of the transfer thread more
  // bytes reach the socket, which keeps a slow receiver busy. A rate-limited upload keeps
  // curl's size, so that the limit paces small blocks rather than long bursts, and so does a
  // body known to fit in curl's block: curl allocates the block for every transfer.
  const std::int64_t length = headers_.ContentLength();  // -1: not known
  // A body of 65536 bytes keeps curl's block, one of 65537 gets the larger one.
  if (request_->uploadLimit_ <= 0 && (length < 0 || length > kCurlUploadBlockBytes)) {
    Set(CURLOPT_UPLOAD_BUFFERSIZE, kUploadBlockBytes);
  }
}

int Transfer::SetOptions() {
  Set(CURLOPT_URL, url_.c_str());
  Set(CURLOPT_PRIVATE, this);
  // Without this curl may use signals for timeouts, which a process with several threads cannot
  // bear.
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_ERRORBUFFER, errorBuffer_);
  Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Set(CURLOPT_PROTOCOLS_STR, "http,https");
  Set(CURLOPT_HTTPHEADER, headers_.List());
  // The guard edits lines of this same list in place when a redirect leads to another origin, so
  // it must get the list curl sends. origin_ is moved away here and not usable afterwards.
  if (!redirects_.Install(easy_, url_, headers_.List(), kMaxRedirects, std::move(origin_))) setFailed_ = true;
  if (headers_.AsksForGzip()) Set(CURLOPT_ACCEPT_ENCODING, "");
  SetCallbacks();
  SetSecurity();
  SetLimits();
  SetProxy();
  return setFailed_ ? HTTP_FAIL_SET_OPTION : 0;
}

void Transfer::SetCallbacks() {
  Set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  Set(CURLOPT_WRITEDATA, this);
  Set(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  Set(CURLOPT_XFERINFODATA, this);
  // Curl calls the progress function just when this is off. The function also carries
  // cancellation, so it is needed even if nobody watches progress.
  Set(CURLOPT_NOPROGRESS, 0L);
}

void Transfer::SetSecurity() {
  Set(CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes curl check that the certificate names the host asked for.
  Set(CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string caFile = SharedState::Get().CaFile();
  if (!caFile.empty()) Set(CURLOPT_CAINFO, caFile.c_str());
  if (!SharedState::Get().Cookies().Attach(easy_)) setFailed_ = true;
}

void Transfer::SetLimits() {
  Set(CURLOPT_CONNECTTIMEOUT, OrDefault(request_->connectTimeout_, kDefaultConnectSeconds));
  // Less than 1 byte per second over the whole period ends the transfer. It bounds a stall, not
  // the total time: a slow but steady download may run for hours.
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  Set(CURLOPT_LOW_SPEED_TIME, OrDefault(request_->recvSendTimeout_, kDefaultRecvSendSeconds));
  Set(CURLOPT_MAXAGE_CONN, kMaxIdleReuseSeconds);
  // Widened before the multiplication: 3000000 KiB per second is 3072000000 bytes, more than an
  // int holds.
  if (request_->uploadLimit_ > 0) Set(CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t{request_->uploadLimit_} * 1024);
  if (request_->downloadLimit_ > 0) Set(CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t{request_->downloadLimit_} * 1024);
  // A download receives in blocks of 512 KiB rather than curl's 16 KiB: fewer reads of the
  // socket and calls of the body's writer per byte; a rate-limited download keeps curl's
  // size, and so do other requests, whose replies are small and for which curl would
  // allocate the block anew for every transfer.
  if (download_ != nullptr && request_->downloadLimit_ <= 0) Set(CURLOPT_BUFFERSIZE, kDownloadBlockBytes);
}

void Transfer::SetProxy() {
  Set(CURLOPT_PROXY, proxy_.address.c_str());  // "" turns off proxies of the environment too
  if (proxy_.address.empty()) return;
  Set(CURLOPT_NOPROXY, "");
  // With SOCKS the proxy resolves the host name, not this machine.
  Set(CURLOPT_PROXYTYPE, static_cast<long>(proxy_.type == HTTP_PROXY_SOCKS ? CURLPROXY_SOCKS5_HOSTNAME : CURLPROXY_HTTP));
  // Otherwise the proxy's own reply to CONNECT would reach OnHeader as if the server had sent it.
  Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (proxy_.user.empty()) return;
  Set(CURLOPT_PROXYUSERNAME, proxy_.user.c_str());
  Set(CURLOPT_PROXYPASSWORD, proxy_.password.c_str());
  Set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeHeader(data, size * count);
}

std::size_t Transfer::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeBody(data, size * count);
}

std::size_t Transfer::OnRead(char* buffer, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->GiveBody(buffer, size * count);
}

int Transfer::OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* transfer = static_cast<Transfer*>(self);
  // This is how a flag set by another thread ends a transfer for which no data is moving; a
  // non-zero result makes curl abort.
  if (transfer->Flagged() != 0) return 1;
  // An upload reports the bytes sent; those of its reply are not reported.
  if (transfer->upload_ != nullptr) {
    transfer->Report(ulNow, ulTotal);
  } else {
    transfer->Report(dlNow, dlTotal);
  }
  return 0;
}

// Whether more bytes on top of held pass the answer limit.
bool Transfer::Overflows(std::size_t held, std::size_t more) const {
  // Written without held + more, which could wrap; the first test keeps the subtraction from going
  // below zero. With a limit of 100 and 90 held, 10 more fit (90 > 90 is false) and 11 do not (90
  // > 89).
  return more > static_cast<std::uint64_t>(maxAnswer_) || held > static_cast<std::uint64_t>(maxAnswer_) - more;
}

std::size_t Transfer::TakeHeader(const char* data, std::size_t length) {
  const bool newBlock = std::string_view(data, length).starts_with("HTTP/");
  // A status line skips the check because it empties the header first. Header and body are
  // measured apart, each against the full limit.
  if (!newBlock && Overflows(response_->getResponseHeader().size(), length)) return FailData(HTTP_FAIL_TOO_LARGE);
  response_->AddHeaderLine({data, length});
  return length;
}

// Curl takes a count other than length as a write error and ends the transfer; the reason is in
// the flag or in dataFailure_.
std::size_t Transfer::TakeBody(const char* data, std::size_t length) {
  if (Flagged() != 0) return 0;
  // The body of an error reply is neither kept nor passed to a download's writer. An error reply
  // without a body does not get here; Outcome catches it.
  if (!StatusAccepted(Status())) return FailData(HTTP_FAIL_STATUS);
  if (download_ == nullptr) {
    const std::size_t held = response_->getResponseBody().size();
    curl_off_t announced = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // An announced length over the limit fails at the first block instead of after receiving up to
    // the limit.
    if (announced > maxAnswer_ || Overflows(held, length)) {
      response_->DropBody();
      return FailData(HTTP_FAIL_TOO_LARGE);
    }
    const auto expected = static_cast<std::uint64_t>(announced);  // the compressed length when inflating
    // Announced 1000000 with a first block of 16384 reserves for 1000000. A gzip reply announcing
    // 1000 that inflates to 16384 has passed its figure, so the answer limit is used; so it is for
    // -1, length unknown.
    response_->AppendBody(data, length, announced > 0 && expected >= held + length ? expected : maxAnswer_);
    return length;
  }
  // Without a writer the data is dropped but counted as taken, so the transfer goes on.
  if (download_->write_ == nullptr) return length;
  const long long taken = Guarded([&] { return download_->write_(request_, data, static_cast<unsigned>(length)); }, -1);
  return taken == static_cast<long long>(length) ? length : FailData(HTTP_FAIL_WRITE_DATA);
}

// Returns the bytes put into buffer; 0 tells curl that the body is complete, which is also the
// answer when there is no reader.
std::size_t Transfer::GiveBody(char* buffer, std::size_t size) {
  if (Flagged() != 0) return CURL_READFUNC_ABORT;
  if (upload_->read_ == nullptr) return 0;
  // The reader answers with an int, so no more is asked than an int can state.
  const int asked = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
  const int given = Guarded([&] { return upload_->read_(request_, buffer, static_cast<unsigned>(asked)); }, -1);
  if (given >= 0 && given <= asked) return static_cast<std::size_t>(given);
  // Not through FailData: its 0 would mean the end of the body here, and a cut-off upload could
  // pass for a whole one.
  dataFailure_ = HTTP_FAIL_READ_DATA;
  return CURL_READFUNC_ABORT;
}

void Transfer::Report(curl_off_t now, curl_off_t total) {
  const std::uint64_t tick = ProcessClock().TickCount64();
  // After a report at 1000 ms, one at 1060 is skipped and one at 1100 goes out. The final count,
  // now equal to total, does not wait, but an unchanged count is not repeated.
  if (now == lastReported_ || (now != total && lastReportMs_ && tick - *lastReportMs_ < kProgressIntervalMs)) return;
  lastReported_ = now;
  lastReportMs_ = tick;
  curl_off_t rate = 0;
  curl_easy_getinfo(easy_, upload_ != nullptr ? CURLINFO_SPEED_UPLOAD_T : CURLINFO_SPEED_DOWNLOAD_T, &rate);
  Guarded([&] {
    request_->callback_->requestProgress(request_, static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total),
                                         static_cast<double>(rate));
    return 0;
  }, 0);
}

std::size_t Transfer::FailData(int code) {
  dataFailure_ = code;
  return 0;
}

long Transfer::Status() const {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// The first code stays; a later flag does not replace it. Atomic, as the flag is set and read on
// different threads.
void Transfer::Flag(int code) {
  int none = 0;
  flagged_.compare_exchange_strong(none, code, std::memory_order_acq_rel);
}

// The order matters: a flag or data failure makes curl end with an error of its own, which would
// hide the real reason if it were looked at first. A failed set-up comes with CURLE_OK, since curl
// did not run. The status counts last, when all else went well.
int Transfer::Outcome(CURLcode result, int flagged) const {
  for (int code : {flagged, setupFailure_, dataFailure_}) {
    if (code != 0) return code;
  }
  if (redirects_.Refused(result)) return HTTP_FAIL_REDIRECT;
  if (result != CURLE_OK) return FailureFromCurl(result);
  return StatusAccepted(Status()) ? 0 : HTTP_FAIL_STATUS;
}

// Must be asked before Deliver, which deletes the request.
bool Transfer::CompletesOnCarrier() const {
  return request_ != nullptr && request_->callback_ != nullptr &&
         request_->callback_->CompletesOnTransferThread(request_);
}

// Makes one callback, success or failure, then deletes the request and with it the response. A
// callback must copy what it wants to keep.
void Transfer::Deliver(CURLcode result, int code) {
  Log(result, code);
  curl_off_t micros = 0;
  if (easy_ != nullptr) curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME_T, &micros);
  IHttpCallback* callback = request_->callback_;
  Guarded([&] {
    if (code == 0) {
      // Microseconds become seconds: 1500000 is passed as 1.5.
      callback->requestSuccess(request_, response_, static_cast<double>(micros) / 1e6);
    } else {
      callback->requestFail(request_, code);
    }
    return 0;
  }, 0);
  delete request_;
  // Keeps the destructor from deleting it again.
  request_ = nullptr;
}

void Transfer::Log(CURLcode result, int code) const {
  if (!HttpLog::Enabled()) return;
  // logUrl_ is empty when logging was off during Prepare and has been turned on since; the address
  // is then shortened for the log here.
  std::string text = "[" + std::to_string(id_) + "] " + method_ + " " + (logUrl_.empty() ? UrlForLog(url_) : logUrl_);
  if (code == 0) {
    // Code 0 implies a handle, as a missing one is a set-up failure.
    curl_off_t bytes = 0;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    HTTP_LOG(HTTP_LOG_INFO, text + ": status " + std::to_string(Status()) + ", " + std::to_string(bytes) + " bytes");
    return;
  }
  text += " failed with " + std::to_string(code);
  // The error buffer holds curl's detailed text; when curl wrote none, its general text for the
  // result is used.
  if (result != CURLE_OK) text += std::string(": ") + (errorBuffer_[0] != 0 ? errorBuffer_ : curl_easy_strerror(result));
  HTTP_LOG(HTTP_LOG_ERROR, text);
}

}  // namespace plat::http
