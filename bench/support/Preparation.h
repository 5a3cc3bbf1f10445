#pragma once

#include <chrono>

#include "Usage.h"

namespace bench {

// What this process spends preparing a reference tool's requests inside a timed run: the
// bodies and config files written, the replies read back. It is neither the tool's work nor
// the project's, so a benchmark takes it out of the tool's wall time and prints it apart.
// One thread.
class Preparation {
 public:
  // Wall seconds, and the processor seconds of the thread that prepared.
  struct Spent {
    double seconds = 0;
    double cpu = 0;
  };

  // Counts from its making to its end.
  class Scope {
   public:
    explicit Scope(Preparation& counted)
        : counted_(counted), start_(std::chrono::steady_clock::now()), cpu_(Usage::Of(RUSAGE_THREAD).cpu) {}
    ~Scope() {
      counted_.spent_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      counted_.spent_.cpu += Usage::Of(RUSAGE_THREAD).cpu - cpu_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Preparation& counted_;
    std::chrono::steady_clock::time_point start_;
    double cpu_;
  };

  // What was counted since the last Take.
  Spent Take() {
    const Spent spent = spent_;
    spent_ = {};
    return spent;
  }

 private:
  Spent spent_;
};

}  // namespace bench
