#pragma once

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat::http {

class Transfer;

// The transfer thread's work: one curl multi handle driving every asynchronous transfer.
// Add, Sweep and RequestStop may be called from any thread; Run is the thread's body. Each
// transfer leaves through the finish function (on the loop thread) once its easy handle
// is out of the multi handle. The queue lock is a leaf; finish runs without it.
class TransferLoop {
 public:
  using Finish = std::function<void(const std::shared_ptr<Transfer>&, CURLcode)>;

  TransferLoop();
  ~TransferLoop();
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

  bool Ready() const { return multi_ != nullptr; }
  // Queues a prepared transfer; false once the loop is stopping (the caller finishes it).
  bool Add(std::shared_ptr<Transfer> transfer);
  // Makes the loop end the transfers that were flagged, at once.
  void Sweep();
  void RequestStop();
  // Drives the transfers until RequestStop, then finishes every one still there.
  void Run(const Finish& finish);
  // True on the thread inside Run.
  bool OnLoopThread() const;

 private:
  bool Stopping();
  void Admit(const Finish& finish);
  void EndFlagged(const Finish& finish);
  void Collect(const Finish& finish);
  void EndAll(const Finish& finish);
  void Remove(CURL* easy, CURLcode result, const Finish& finish);

  CURLM* multi_;
  std::mutex lock_;
  std::vector<std::shared_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  std::atomic<bool> sweep_{false};
  std::map<CURL*, std::shared_ptr<Transfer>> active_;  // the loop thread's own
};

}  // namespace plat::http
