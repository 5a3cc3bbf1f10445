/*
 * Runs a sampling loop on its own thread, sharing the sample list and the stop flag with callers
 * under one mutex. Each pass takes a sample, writes it to the CSV file, adds it to the list and
 * sleeps until the next due time or Stop.
 */
#include "Sampler.h"

namespace soak {

Sampler::Sampler(std::function<pid_t()> pid, std::string folder, const std::string& csv, std::chrono::seconds period)
    : pid_(std::move(pid)), folder_(std::move(folder)), csv_(csv), period_(period) {
  csv_ << "seconds,rss_kib,anon_kib,file_kib,descriptors,threads,runtime_bytes,round,load\n" << std::flush;
  thread_ = std::thread([this] { Run(); });
}

Sampler::~Sampler() { Stop(); }

void Sampler::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The joinable test lets the destructor call Stop again after an explicit one.
  if (thread_.joinable()) thread_.join();
}

std::vector<ProcessSample> Sampler::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

void Sampler::Run() {
  std::unique_lock lock(mutex_);
  auto next = std::chrono::steady_clock::now();
  while (!stopping_) {
    // Take locks this mutex itself, and Samples and Stop need not wait for a slow reading.
    lock.unlock();
    Take();
    lock.lock();
    // Counted from the last due time, so with a 10 s period a 2 s sample is followed by an 8 s
    // wait.
    next += period_;
    wake_.wait_until(lock, next, [this] { return stopping_; });
  }
}

void Sampler::Take() {
  const pid_t pid = pid_();
  if (pid <= 0) return;
  std::optional<ProcessSample> sample = SampleProcess(pid, folder_);
  if (!sample) return;
  sample->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  sample->round = round_;
  csv_ << static_cast<long>(sample->seconds) << ',' << sample->rssKib << ',' << sample->anonKib << ','
       << sample->fileKib << ',' << sample->descriptors << ',' << sample->threads << ',' << sample->folderBytes << ','
       << sample->round << ',' << sample->load << '\n'
       << std::flush;
  std::lock_guard lock(mutex_);
  samples_.push_back(*sample);
}

}  // namespace soak
