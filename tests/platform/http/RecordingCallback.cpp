/*
 * Turns the library's callbacks into records a test can wait for and read. Both completion
 * callbacks meet in Record, which stores an Outcome and wakes WaitFor; a mutex guards the records,
 * and readers get copies. SendSync wraps this for one request.
 */
#include "RecordingCallback.h"

#include "plat/http/IHttpResponse.h"

namespace httptest {

void RecordingCallback::requestSuccess(plat::http::HttpRequest* request, plat::http::IHttpResponse*, double) {
  Record(request, 0);
}

void RecordingCallback::requestFail(plat::http::HttpRequest* request, int code) { Record(request, code); }

void RecordingCallback::requestProgress(plat::http::HttpRequest*, std::uint64_t now, std::uint64_t total, double rate) {
  std::lock_guard lock(lock_);
  progress_.push_back({now, total, rate});
}

void RecordingCallback::Record(plat::http::HttpRequest* request, int code) {
  // Runs before lock_ is taken, so the hook may use this object, and before the waiter wakes.
  if (hook_) hook_(request);
  Outcome outcome;
  outcome.id = request->getRequestID();
  outcome.code = code;
  outcome.header = request->getResponse()->getResponseHeader();
  outcome.body = request->getResponse()->getResponseBody();
  outcome.userData = request->getUserData();
  outcome.thread = std::this_thread::get_id();
  std::lock_guard lock(lock_);
  outcomes_.push_back(std::move(outcome));
  // Notifying under the lock keeps a waiter from returning, and destroying this object, while
  // notify_all runs.
  changed_.notify_all();
}

bool RecordingCallback::WaitFor(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, limit, [&] { return outcomes_.size() >= count; });
}

std::vector<Outcome> RecordingCallback::Outcomes() {
  std::lock_guard lock(lock_);
  return outcomes_;
}

Outcome RecordingCallback::Last() {
  std::lock_guard lock(lock_);
  return outcomes_.empty() ? Outcome{} : outcomes_.back();
}

std::vector<Progress> RecordingCallback::ProgressReports() {
  std::lock_guard lock(lock_);
  return progress_;
}

Outcome SendSync(plat::http::HttpClient& client, plat::http::HttpRequest* request) {
  RecordingCallback callback;
  request->setCallbackHandle(&callback);
  request->syncExecute(true);
  // A refused request still belongs to the sender, so it is freed here; the code stays -1.
  if (client.sendRequest(request) == 0) {
    delete request;
    return Outcome{};
  }
  return callback.Last();
}

std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  // The product alone repeats every 256 bytes; i / 251 shifts it, so byte 0 is 0 but byte 256 is
  // 1.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return bytes;
}

}  // namespace httptest
