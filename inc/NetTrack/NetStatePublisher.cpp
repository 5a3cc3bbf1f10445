/*
 * Serializes answers and event handling under one lock, so a closed generation can no longer
 * change the flag.
 */
#include "NetTrack/NetStatePublisher.h"

void NetStatePublisher::Attach(plat::Event* event) {
  std::lock_guard guard(lock_);
  event_ = event;
  if (event_ != nullptr) event_->Reset();
}

unsigned NetStatePublisher::Open() {
  std::lock_guard guard(lock_);
  open_ = true;
  return ++generation_;
}

void NetStatePublisher::Close() {
  std::lock_guard guard(lock_);
  open_ = false;
  // The event stays unset, so ending a run does not look like a change.
  flag_ = 1;
}

void NetStatePublisher::Publish(unsigned generation, int answer) {
  std::lock_guard guard(lock_);
  if (!open_ || generation != generation_ || flag_ == answer) return;
  flag_ = answer;
  if (event_ != nullptr) event_->Set();
}
