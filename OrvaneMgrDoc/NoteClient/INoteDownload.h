#pragma once

#include <cstdint>

// One package download as its progress dialog drives it: Start once, then Read on each
// tick until it reports an end; Cancel stops the transfer. The calls come from one thread
// (the dialog's); the transfer itself runs elsewhere.
class INoteDownload {
 public:
  enum class State { kRunning, kSucceeded, kFailed };

  struct Progress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;  // 0 while unknown
    State state = State::kRunning;
  };

  // False when the transfer did not start.
  virtual bool Start() = 0;
  virtual Progress Read() = 0;
  virtual void Cancel() = 0;

 protected:
  ~INoteDownload() = default;
};
