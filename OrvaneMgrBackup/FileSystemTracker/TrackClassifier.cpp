/*
 * Sorts raw events into six maps of pending changes keyed by path, judging an event by the
 * attributes on disk now against the snapshot. Removed keeps the old attributes aside under
 * removePending_, so that the Added that follows can recognise a move; the next Removed, Modified
 * or Renamed first settles that state through ConfirmRemoval. Renames carry along the pending and
 * snapshot entries below a folder. The flush later weighs the count and tick of an entry, so
 * events must come in the order they happened.
 */
#include "FileSystemTracker/TrackClassifier.h"

#include <algorithm>
#include <vector>

#include "FileSystemTracker/TrackPaths.h"

namespace {

// The record of an item where it is now (new items) or was (the others).
TrackChangeRecord NewRecord(const std::wstring& path) {
  TrackChangeRecord record;
  record.NewParent = ParentOf(path);
  record.NewName = NameOf(path);
  return record;
}

TrackChangeRecord OldRecord(const std::wstring& path) {
  TrackChangeRecord record;
  record.Parent = ParentOf(path);
  record.OldName = NameOf(path);
  return record;
}

// prefix replaced by to in text, when text is prefix or lies under it.
bool Rebase(std::wstring& text, const std::wstring& prefix, const std::wstring& to) {
  // A parent field may equal the prefix itself, hence the first test: for /w/a to /w/b, both /w/a
  // and /w/a/x are rewritten, while /w/ab stays.
  if (text != prefix && !IsUnderPath(text, prefix)) return false;
  text = to + text.substr(prefix.size());
  return true;
}

}  // namespace

CTrackClassifier::CTrackClassifier(std::wstring root, bool allowHidden)
    : root_(std::move(root)), allowHidden_(allowHidden) {}

bool CTrackClassifier::HasPending() const {
  return !new_.empty() || !del_.empty() || !show_.empty() || !hide_.empty() || !mod_.empty() || !rename_.empty();
}

// A repeated event on a key replaces the kind, tick and record but adds to count; the reconciling
// compares counts between maps to tell how an item ended up.
void CTrackClassifier::Put(PendingMap& map, const std::wstring& key, bool isDir, std::int64_t tick,
                           TrackChangeRecord record) {
  Pending& entry = map[key];
  entry.isDir = isDir;
  entry.tick = tick;
  entry.record = std::move(record);
  ++entry.count;
}

// With always set the snapshot entry goes unchecked; otherwise it stays when the path can be read
// again, as something is there once more.
void CTrackClassifier::ConfirmRemoval(bool always) {
  if (!removePending_) return;
  removePending_ = false;
  if (always || !ReadTrackAttr(removedPath_).valid) snapshot_.erase(removedPath_);
}

// A change inside a folder can alter the folder's own times. From /w/a/b/f with root /w this
// re-reads /w/a/b and /w/a; an unreadable folder keeps its old entry.
void CTrackClassifier::RefreshParents(const std::wstring& path) {
  for (std::wstring folder = ParentOf(path); IsUnderPath(folder, root_); folder = ParentOf(folder)) {
    auto it = snapshot_.find(folder);
    if (it == snapshot_.end()) continue;
    const TrackAttr fresh = ReadTrackAttr(folder);
    if (fresh.valid) it->second = fresh;
  }
}

bool CTrackClassifier::CoveredByNewFolder(const std::wstring& path) const {
  for (std::wstring folder = ParentOf(path); IsUnderPath(folder, root_) || folder == root_; folder = ParentOf(folder)) {
    auto it = new_.find(folder);
    if (it != new_.end() && it->second.isDir) return true;
    if (folder == root_) break;
  }
  return false;
}

// Reads the disk from path upwards, stopping short of root_, then the folder that holds root_; the
// first item gone or hidden settles it.
bool CTrackClassifier::ChainGoneOrHidden(const std::wstring& path) const {
  if (root_ == L"/") return false;
  for (std::wstring item = path; IsUnderPath(item, root_); item = ParentOf(item)) {
    const TrackAttr attr = ReadTrackAttr(item);
    if (!attr.valid || attr.hidden) return true;
  }
  const std::wstring parent = ParentOf(root_);
  if (parent.size() <= 1) return false;
  const TrackAttr attr = ReadTrackAttr(parent);
  return !attr.valid || attr.hidden;
}

void CTrackClassifier::Added(const std::wstring& path, std::int64_t tick) {
  TrackChangeRecord record = NewRecord(path);
  TrackAttr attr = ReadTrackAttr(path);
  if (!attr.valid) {
    if (!removePending_) {
      snapshot_.emplace(path, TrackAttr{});  // unreadable: kept, not classified
      return;
    }
    auto removed = snapshot_.find(removedPath_);
    if (removed != snapshot_.end()) {
      attr = removed->second;  // a move whose target is already gone again
      snapshot_.emplace(path, attr);
    } else {
      removePending_ = false;
      attr.valid = true;  // a visible file, without a snapshot entry
    }
  } else {
    snapshot_.emplace(path, attr);
  }
  ClassifyAdded(path, attr, record, tick);
  if (removePending_) {
    removePending_ = false;
    if (removedPath_ != path) del_.erase(removedPath_);
  }
  RefreshParents(path);
}

void CTrackClassifier::ClassifyAdded(const std::wstring& path, const TrackAttr& attr, TrackChangeRecord& record,
                                     std::int64_t tick) {
  const bool moved = removePending_ && removedData_.SameAs(attr);
  if (CoveredByNewFolder(path)) {
    // Clearing removePending_ here makes Added leave the source's del_ entry alone: the source
    // counts as deleted, and the target is part of its new folder.
    if (moved) {
      removePending_ = false;
      ReKeySnapshot(removedPath_, path);
    }
    return;
  }
  if (attr.hidden && !allowHidden_) return;
  if (!moved) {
    record.Type = attr.dir ? DCHG_NEW : FCHG_NEW;
    Put(new_, path, attr.dir, tick, record);
    return;
  }
  removePending_ = false;
  if (removedPath_ != path) del_.erase(removedPath_);
  if (attr.dir) {
    ReKeySnapshot(removedPath_, path);
  } else {
    snapshot_.erase(removedPath_);
  }
  RecordRename(removedPath_, path, attr.dir, tick);
}

void CTrackClassifier::Removed(const std::wstring& path, bool isDir, std::int64_t tick) {
  // A removal still open here found no matching Added, so its snapshot entry goes before the
  // fields are used for this one.
  ConfirmRemoval(true);
  TrackChangeRecord record = OldRecord(path);
  auto it = snapshot_.find(path);
  bool folder = isDir;
  if (it != snapshot_.end()) {
    if (!it->second.valid) {
      snapshot_.erase(it);
      return;
    }
    removePending_ = true;
    removedPath_ = path;
    removedData_ = it->second;
    folder = it->second.dir;
    if (it->second.hidden && !allowHidden_) {
      removePending_ = false;
      return;
    }
  }
  if (folder) {
    // The deleted folder stands for its content. The search starts at path + "/" because a sibling
    // such as /w/a-1 sorts between /w/a and /w/a/x and would end the loop too early.
    auto below = del_.lower_bound(path + L"/");
    while (below != del_.end() && IsUnderPath(below->first, path)) below = del_.erase(below);
  }
  record.Type = folder ? DCHG_DEL : FCHG_DEL;
  Put(del_, path, folder, tick, record);
  RefreshParents(path);
}

void CTrackClassifier::Modified(const std::wstring& path, std::int64_t tick) {
  ConfirmRemoval(false);
  TrackChangeRecord record = OldRecord(path);
  const TrackAttr is = ReadTrackAttr(path);
  auto it = snapshot_.find(path);
  if (is.valid && it != snapshot_.end()) {
    if (is.dir) {
      ModifiedFolder(path, it->second, is, record, tick);
    } else {
      ModifiedFile(path, it->second, is, record, tick);
    }
  }
  RefreshParents(path);
}

void CTrackClassifier::ModifiedFolder(const std::wstring& path, const TrackAttr& was, const TrackAttr& is,
                                      TrackChangeRecord& record, std::int64_t tick) {
  if (allowHidden_ || was.hidden == is.hidden) return;
  // was refers to this very snapshot entry, so the hidden bits must be compared before it is
  // overwritten.
  snapshot_[path] = is;
  record.Type = is.hidden ? DCHG_MOD2 : DCHG_MOD1;
  PendingMap& target = is.hidden ? hide_ : show_;
  for (const auto& [key, entry] : target) {
    if (entry.isDir && IsUnderPath(path, key)) return;
  }
  Put(target, path, true, tick, record);
  if (!is.hidden) {
    auto below = new_.lower_bound(path + L"/");
    while (below != new_.end() && IsUnderPath(below->first, path)) below = new_.erase(below);
  }
}

void CTrackClassifier::ModifiedFile(const std::wstring& path, TrackAttr& was, const TrackAttr& is,
                                    TrackChangeRecord& record, std::int64_t tick) {
  // was is the snapshot's own entry and is updated whatever the outcome, so that a repeated event
  // compares equal; the checks below need this copy of the old state.
  const TrackAttr before = was;
  was = is;
  if (!allowHidden_ && before.hidden != is.hidden) {
    record.Type = is.hidden ? FCHG_MOD2 : FCHG_MOD1;
    Put(is.hidden ? hide_ : show_, path, false, tick, record);
    return;
  }
  if (!allowHidden_ && is.hidden) return;
  if (!is.ContentMayDiffer(before)) return;
  if (CoveredByNewFolder(path)) return;
  record.Type = FCHG_MOD3;
  Put(mod_, path, false, tick, record);
}

// The snapshot is re-keyed even when the target is hidden or gone and no record is made.
// ReKeyPending moves just what lies below from, leaving the entry of from itself for RecordRename
// to find.
void CTrackClassifier::Renamed(const std::wstring& from, const std::wstring& to, std::int64_t tick) {
  ConfirmRemoval(false);
  const TrackAttr attr = ReadTrackAttr(to);
  if (attr.valid && (!attr.hidden || allowHidden_)) {
    if (attr.dir) ReKeyPending(from, to);
    RecordRename(from, to, attr.dir, tick);
  }
  RefreshParents(from);
  RefreshParents(to);
  ReKeySnapshot(from, to);
}

// A rename of an item still pending as new or shown just changes the place in that entry: x
// created and renamed to y before a flush is one new item y.
void CTrackClassifier::RecordRename(const std::wstring& from, const std::wstring& to, bool isDir, std::int64_t tick) {
  for (auto& [key, entry] : rename_) {
    if (JoinTrackPath(entry.record.NewParent, entry.record.NewName) != from) continue;
    entry.tick = tick;  // a chained rename: the first one's entry follows
    entry.record.NewParent = ParentOf(to);
    entry.record.NewName = NameOf(to);
    // The item is now reported under its last name, so a change made under the middle one follows.
    // With a to b at tick 1, b modified at 2 and b to c at 3, the rename a to c gets tick 3 and
    // the change of c gets tick 4, behind it.
    auto mod = mod_.find(from);
    if (mod != mod_.end()) {
      Pending moved = mod->second;
      mod_.erase(mod);
      moved.tick = tick + 1;
      moved.record.Parent = ParentOf(to);
      moved.record.OldName = NameOf(to);
      mod_[to] = moved;
    }
    return;
  }
  const auto follow = [&](PendingMap& map, bool asNew) {
    auto it = map.find(from);
    if (it == map.end()) return false;
    Pending moved = it->second;
    map.erase(it);
    moved.tick = tick;
    (asNew ? moved.record.NewParent : moved.record.Parent) = ParentOf(to);
    (asNew ? moved.record.NewName : moved.record.OldName) = NameOf(to);
    map[to] = moved;
    return true;
  };
  if (follow(new_, true)) {
    follow(show_, false);
    follow(hide_, false);
    return;
  }
  if (follow(show_, false)) {
    follow(hide_, false);
    return;
  }
  TrackChangeRecord record = OldRecord(from);
  record.NewParent = ParentOf(to);
  record.NewName = NameOf(to);
  record.Type = isDir ? DCHG_RNAME : FCHG_RNAME;
  Put(rename_, from, isDir, tick, record);
}

// Map keys can't be changed in place, so each map is built anew. For /w/a to /w/b, the entry
// /w/a/f becomes /w/b/f and its parent field /w/a becomes /w/b.
void CTrackClassifier::ReKeyPending(const std::wstring& from, const std::wstring& to) {
  for (PendingMap* map : {&new_, &del_, &show_, &hide_, &mod_, &rename_}) {
    PendingMap rebuilt;
    for (auto& [key, entry] : *map) {
      std::wstring newKey = key;
      if (IsUnderPath(key, from)) {
        Rebase(newKey, from, to);
        Rebase(entry.record.Parent, from, to);
        Rebase(entry.record.NewParent, from, to);
      }
      rebuilt[newKey] = entry;
    }
    map->swap(rebuilt);
  }
}

void CTrackClassifier::ReKeySnapshot(const std::wstring& from, const std::wstring& to) {
  std::vector<std::pair<std::wstring, TrackAttr>> moved;
  auto it = snapshot_.find(from);
  if (it != snapshot_.end()) {
    moved.emplace_back(to, it->second);
    snapshot_.erase(it);
  }
  for (auto below = snapshot_.lower_bound(from + L"/"); below != snapshot_.end() && IsUnderPath(below->first, from);) {
    std::wstring key = below->first;
    Rebase(key, from, to);
    moved.emplace_back(key, below->second);
    below = snapshot_.erase(below);
  }
  for (auto& [key, old] : moved) {
    // A rename can change the hidden bit, which comes from the name, and the inode's change time;
    // with the old values a later Modified could see a change that isn't one.
    const TrackAttr fresh = ReadTrackAttr(key);
    snapshot_[key] = fresh.valid ? fresh : old;
  }
}

// root_ is replaced last because both calls need the old one. The root itself has no snapshot
// entry, so one under its new path is erased.
void CTrackClassifier::MoveRoot(const std::wstring& newRoot) {
  ReKeySnapshot(root_, newRoot);
  snapshot_.erase(newRoot);
  ReKeyPending(root_, newRoot);
  root_ = newRoot;
}
