#include "TransferLoop.h"

#include <algorithm>

#include "Transfer.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

namespace {
// The longest wait while transfers run (libcurl shortens it to their own time-outs); with
// none, the loop waits until Add, Sweep or RequestStop wakes it.
constexpr int kPollMs = 1000;
constexpr int kIdleWaitMs = 24 * 60 * 60 * 1000;
// Idle connections the multi handle keeps. Its default, four per transfer added at the
// moment, closes most of a burst's connections as the burst ends, and the next burst
// connects (and loads the CA store and shakes hands) anew.
constexpr long kMaxIdleConnections = 16;
thread_local const TransferLoop* t_currentLoop = nullptr;
}  // namespace

TransferLoop::TransferLoop() : multi_(curl_multi_init()) {
  if (multi_ != nullptr) curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxIdleConnections);
}

TransferLoop::~TransferLoop() { curl_multi_cleanup(multi_); }

bool TransferLoop::Add(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(lock_);
    if (stopping_) return false;
    incoming_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
  return true;
}

void TransferLoop::Sweep() {
  sweep_.store(true, std::memory_order_release);
  curl_multi_wakeup(multi_);
}

void TransferLoop::RequestStop() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  curl_multi_wakeup(multi_);
}

bool TransferLoop::Stopping() {
  std::lock_guard lock(lock_);
  return stopping_;
}

void TransferLoop::Run(const Finish& finish) {
  t_currentLoop = this;
  while (!Stopping()) {
    Admit(finish);
    if (sweep_.exchange(false, std::memory_order_acq_rel)) EndFlagged(finish);
    int running = 0;
    curl_multi_perform(multi_, &running);
    Collect(finish);
    curl_multi_poll(multi_, nullptr, 0, active_.empty() ? kIdleWaitMs : kPollMs, nullptr);
  }
  EndAll(finish);
}

bool TransferLoop::OnLoopThread() const { return t_currentLoop == this; }

void TransferLoop::Admit(const Finish& finish) {
  std::vector<std::shared_ptr<Transfer>> batch;
  {
    std::lock_guard lock(lock_);
    batch.swap(incoming_);
  }
  std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  for (const std::shared_ptr<Transfer>& transfer : batch) {
    if (transfer->Flagged() != 0) {
      finish(transfer, CURLE_ABORTED_BY_CALLBACK);
    } else if (curl_multi_add_handle(multi_, transfer->Easy()) != CURLM_OK) {
      transfer->SetFailure(HTTP_FAIL_OPEN_SESSION);
      finish(transfer, CURLE_OK);
    } else {
      active_[transfer->Easy()] = transfer;
    }
  }
}

void TransferLoop::EndFlagged(const Finish& finish) {
  std::vector<CURL*> flagged;
  for (const auto& [easy, transfer] : active_) {
    if (transfer->Flagged() != 0) flagged.push_back(easy);
  }
  for (CURL* easy : flagged) Remove(easy, CURLE_ABORTED_BY_CALLBACK, finish);
}

void TransferLoop::Collect(const Finish& finish) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;  // the message dies with the handle's removal
    Remove(easy, message->data.result, finish);
  }
}

void TransferLoop::EndAll(const Finish& finish) {
  Admit(finish);
  while (!active_.empty()) Remove(active_.begin()->first, CURLE_ABORTED_BY_CALLBACK, finish);
}

void TransferLoop::Remove(CURL* easy, CURLcode result, const Finish& finish) {
  auto it = active_.find(easy);
  if (it == active_.end()) return;
  std::shared_ptr<Transfer> transfer = std::move(it->second);
  active_.erase(it);
  curl_multi_remove_handle(multi_, easy);
  finish(transfer, result);
}

}  // namespace plat::http
