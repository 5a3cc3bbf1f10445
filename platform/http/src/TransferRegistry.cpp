/*
 * Keeps the live transfers in a map by id and settles the race between a request to end a transfer
 * and its completion. Flag and FlagAll pass over entries that MarkCompleting has marked, and all
 * three work under one lock, so a flag reported as set is seen by MarkCompleting. Remove then
 * wakes the threads in WaitGone.
 */
#include "TransferRegistry.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "Transfer.h"

namespace plat::http {

std::int64_t TransferRegistry::NextId() {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1);
}

void TransferRegistry::Add(Transfer* transfer) {
  std::lock_guard lock(lock_);
  live_[transfer->Id()] = Entry{transfer, false};
}

bool TransferRegistry::Flag(std::int64_t id, int code) {
  std::lock_guard lock(lock_);
  auto it = live_.find(id);
  if (it == live_.end() || it->second.completing) return false;
  it->second.transfer->Flag(code);
  return true;
}

std::vector<std::int64_t> TransferRegistry::FlagAll(int code) {
  std::lock_guard lock(lock_);
  std::vector<std::int64_t> ids;
  for (auto& [id, entry] : live_) {
    if (entry.completing) continue;
    entry.transfer->Flag(code);
    ids.push_back(id);
  }
  return ids;
}

int TransferRegistry::MarkCompleting(std::int64_t id) {
  std::lock_guard lock(lock_);
  auto it = live_.find(id);
  if (it == live_.end()) return 0;
  it->second.completing = true;
  return it->second.transfer->Flagged();
}

void TransferRegistry::Remove(std::int64_t id) {
  {
    std::lock_guard lock(lock_);
    live_.erase(id);
  }
  // Notified after the lock is released, so a woken waiter does not block on it at once.
  gone_.notify_all();
}

bool TransferRegistry::WaitGone(const std::vector<std::int64_t>& ids, DWORD ms) {
  std::unique_lock lock(lock_);
  // The condition is tested before the first wait, so an empty list returns true immediately.
  // Transfers added later do not prolong the wait.
  return gone_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !AnyLive(ids); });
}

bool TransferRegistry::AnyLive(const std::vector<std::int64_t>& ids) const {
  return std::any_of(ids.begin(), ids.end(), [&](std::int64_t id) { return live_.contains(id); });
}

}  // namespace plat::http
