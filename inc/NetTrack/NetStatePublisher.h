#pragma once

#include <atomic>
#include <mutex>

#include "plat/Event.h"

// The tracker's output: the published flag (1 reachable, 0 not) and the one event attached
// by the caller, set on each change of the flag.
//
// A run publishes under the generation it was opened with; once that generation is closed a
// run that is still ending publishes nothing. The attached event is not owned: the caller
// keeps it alive until it is detached (DeAttach, or a later Attach); once either returns the
// publisher never touches it again. The publisher's lock is taken after the tracker's start
// lock and nothing is taken under it.
class NetStatePublisher {
 public:
  explicit NetStatePublisher(std::atomic<int>& flag) : flag_(flag) {}
  NetStatePublisher(const NetStatePublisher&) = delete;
  NetStatePublisher& operator=(const NetStatePublisher&) = delete;

  // Replaces the attached event (null: none); a new event is reset first.
  void Attach(plat::Event* event);
  void DeAttach() { Attach(nullptr); }

  // Begins a generation and returns it.
  unsigned Open();
  // Ends the generation; the flag reads 1 again.
  void Close();
  // Stores answer and sets the attached event when answer differs from the flag, while
  // generation is the open one.
  void Publish(unsigned generation, int answer);

 private:
  std::mutex lock_;
  std::atomic<int>& flag_;
  plat::Event* event_ = nullptr;
  unsigned generation_ = 0;
  bool open_ = false;
};
