// Samples a process every period on a thread of its own and keeps the samples, each also
// appended to a CSV file as it is taken (so that a soak cut short leaves its figures).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProcessSample.h"

namespace soak {

class Sampler {
 public:
  // pid is asked before every sample (the client may be found late); a pid <= 0 or a
  // process that is gone gives no sample. The CSV file is written from the first sample.
  Sampler(std::function<pid_t()> pid, std::string folder, const std::string& csv, std::chrono::seconds period);
  // Stops the thread (it ends within one sample).
  ~Sampler();
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  // The round that later samples are marked with.
  void SetRound(int round) { round_ = round; }
  // The samples so far, oldest first.
  std::vector<ProcessSample> Samples() const;
  void Stop();

 private:
  void Run();
  void Take();

  std::function<pid_t()> pid_;
  std::string folder_;
  std::ofstream csv_;
  std::chrono::seconds period_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<int> round_{0};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<ProcessSample> samples_;
  std::thread thread_;
};

}  // namespace soak
