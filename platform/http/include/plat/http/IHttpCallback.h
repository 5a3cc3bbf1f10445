#pragma once

#include <cstdint>

namespace plat::http {

class HttpRequest;
class IHttpResponse;

// Implemented by the sender of a request; the library never owns or deletes it.
// Every accepted request gets exactly one call of requestSuccess or requestFail; the
// request (and its response) is deleted by the library right after that call returns.
// Asynchronous requests: requestProgress runs on the transfer thread (keep it short),
// requestSuccess / requestFail on a thread of the callback pool, where they may block,
// send further requests (synchronous ones too) or cancel others; a callback whose
// completions are short (CompletesOnTransferThread) has them on the transfer thread too.
// Synchronous requests: every call runs on the thread that called HttpClient::sendRequest.
class IHttpCallback {
 public:
  // seconds: the whole transfer's time. A final status from 200 to 399.
  virtual void requestSuccess(HttpRequest* request, IHttpResponse* response, double seconds) = 0;
  // code: one of HttpFailCode (HttpTypes.h). request->getResponse() holds what arrived.
  virtual void requestFail(HttpRequest* request, int code) = 0;
  // Bytes moved so far and the expected total (0 while unknown): the upload's for an
  // UploadHttpRequest, the download's (as sent, before inflation) otherwise; rate is the
  // average in bytes per second. At most about ten calls a second, and a last one when the
  // count reaches the total.
  virtual void requestProgress(HttpRequest* request, std::uint64_t now, std::uint64_t total, double rate) = 0;
  // True when the completion of request is as short as requestProgress (it notes the
  // outcome and wakes whoever waits for it; it never blocks, waits or sends a request): it
  // then runs on the transfer thread, without the hand-over to a thread of the callback pool
  // and that thread's wake-up for each transfer. Asked once per asynchronous transfer, on the
  // transfer thread, right before its completion.
  virtual bool CompletesOnTransferThread(HttpRequest* /*request*/) { return false; }
  virtual ~IHttpCallback() = default;
};

}  // namespace plat::http
