/*
 * Grants one claim per key: Take enters the key in a set, and a Held that goes removes it and
 * wakes the waiters.
 */
#include "families/TaskClaims.h"

#include <chrono>

namespace emu::transfer {

TaskClaims::Held::Held(Held&& other) noexcept : owner_(other.owner_), key_(std::move(other.key_)) {
  other.owner_ = nullptr;
}

TaskClaims::Held& TaskClaims::Held::operator=(Held&& other) noexcept {
  if (this != &other) {
    // The old claim must go back first, or its key would stay in the set.
    if (owner_) owner_->Release(key_);
    owner_ = other.owner_;
    key_ = std::move(other.key_);
    other.owner_ = nullptr;
  }
  return *this;
}

TaskClaims::Held::~Held() {
  if (owner_) owner_->Release(key_);
}

TaskClaims::Held TaskClaims::Take(const std::string& key) {
  std::unique_lock hold(lock_);
  if (!changed_.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] { return !held_.contains(key); })) return {};
  held_.insert(key);
  return Held(this, key);
}

void TaskClaims::Settle(const std::string& key) {
  std::unique_lock hold(lock_);
  changed_.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] { return !held_.contains(key); });
}

void TaskClaims::Release(const std::string& key) {
  std::lock_guard hold(lock_);
  held_.erase(key);
  // Waiters for different keys share this condition, so waking one could miss the right one.
  changed_.notify_all();
}

}  // namespace emu::transfer
