#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "families/DiskModel.h"
#include "families/DiskTree.h"
#include "families/DiskWire.h"

namespace emu::disk {

struct SyncRequest {
  std::vector<std::string> folders;  // the folders to sync; empty: the root
  std::string syncToken;             // empty or "0": from the start
  std::string snapshotToken;         // "0" while the listing from the start goes on
  std::string depth;                 // levels of folders below them; empty or negative: all
  int pageSize = 0;                  // 0 or less: kDefaultSyncPage
};

struct SyncEntry {
  const Folder* folder = nullptr;  // one of the two
  const File* file = nullptr;
  SyncMark mark;
};

struct SyncPage {
  std::vector<SyncEntry> folders;  // removals first, then live folders, parents first
  std::vector<SyncEntry> files;    // removals first
  std::string syncToken;
  std::string snapshotToken;
  bool completed = false;
};

inline constexpr int kDefaultSyncPage = 200;
inline constexpr int kMaxSyncPage = 1000;

// One page of the changes below the requested folders since the token, replayed from the
// account's change log (changes: the log after the token at least, in order; seq: the log's
// last entry). A page holds up to pageSize changed entries plus the folders above them that the
// client may not know yet; hidden folders are never listed. The reply's token is the last
// change examined, or seq once the log is exhausted. The listing from token "0" leaves out
// deletions and moves; its replies carry snapshot token "0" until the last, which carries
// seq, as every other reply does. 0, or kBadRequest for a token that is not a number up to seq
// or an unknown folder. The page points into tree.
int BuildSyncPage(const DiskTree& tree, std::span<const Change> changes, std::int64_t seq,
                  const SyncRequest& request, SyncPage* page);

// The token's change number; -1 when it is not one.
std::int64_t ParseSyncToken(const std::string& token);

}  // namespace emu::disk
