#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "families/DiskModel.h"
#include "families/DiskTree.h"

namespace emu::disk {

// An account's tree and its whole change log, read together, with the log's last number.
// Never changed once made, so sync requests on any thread read one at once.
struct SyncSnapshot {
  SyncSnapshot(DiskTree loadedTree, std::vector<Change> loadedChanges, std::int64_t lastSeq)
      : tree(std::move(loadedTree)), changes(std::move(loadedChanges)), seq(lastSeq) {}

  // The changes numbered above after, in order.
  std::span<const Change> After(std::int64_t after) const;

  const DiskTree tree;
  const std::vector<Change> changes;  // by seq
  const std::int64_t seq;
};

// The snapshots read at the store's latest generation, by account, so that the pages of one
// sync read the account once instead of once per page. A snapshot kept at a newer
// generation drops the older ones: any write may have changed them. Thread-safe; its lock
// calls nothing while held, so it may be taken under the store lock.
class SyncSnapshots {
 public:
  // Null unless the account's snapshot was read at that generation.
  std::shared_ptr<const SyncSnapshot> Find(const std::string& owner, std::uint64_t generation) const;
  // A snapshot read at an older generation than the kept ones is not kept.
  void Keep(const std::string& owner, std::uint64_t generation, std::shared_ptr<const SyncSnapshot> snapshot);

 private:
  mutable std::mutex lock_;
  std::uint64_t generation_ = 0;
  std::map<std::string, std::shared_ptr<const SyncSnapshot>> byOwner_;
};

}  // namespace emu::disk
