/*
 * Cuts an account's change log at a number by binary search, and holds snapshots of one store
 * generation at a time, so Find and Keep must be given the generation the data was read at.
 */
#include "families/SyncSnapshot.h"

#include <algorithm>

namespace emu::disk {

std::span<const Change> SyncSnapshot::After(std::int64_t after) const {
  // upper_bound skips the number itself: with changes 3, 5, 8, after 5 yields 8 alone.
  const auto first = std::upper_bound(changes.begin(), changes.end(), after,
                                      [](std::int64_t number, const Change& change) { return number < change.seq; });
  return {first, changes.end()};
}

std::shared_ptr<const SyncSnapshot> SyncSnapshots::Find(const std::string& owner, std::uint64_t generation) const {
  std::lock_guard guard(lock_);
  if (generation != generation_) return nullptr;
  const auto it = byOwner_.find(owner);
  return it == byOwner_.end() ? nullptr : it->second;
}

void SyncSnapshots::Keep(const std::string& owner, std::uint64_t generation,
                         std::shared_ptr<const SyncSnapshot> snapshot) {
  std::lock_guard guard(lock_);
  if (generation < generation_) return;
  if (generation > generation_) {
    byOwner_.clear();
    generation_ = generation;
  }
  byOwner_[owner] = std::move(snapshot);
}

}  // namespace emu::disk
