#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "FileSystemTracker/FolderSnapshot.h"
#include "Records/TrackChange.h"

// The change classification of one watched folder: raw events (added, removed, modified,
// renamed) become pending changes keyed by path, the folder's snapshot kept in step, moves
// and renames told apart; Flush reconciles what is pending into one list of change records
// in time order. No clock and no thread of its own: every event brings its tick (a
// strictly growing stamp the caller gives), and the caller decides when to flush. One
// thread at a time.
class CTrackClassifier {
 public:
  // A file still being written that a flush must hold back (the caller's probe).
  using HoldCheck = std::function<bool(const std::wstring& path, const TrackAttr& attr)>;
  // The caller's filter of one record: non-zero drops it (it may rewrite the record).
  using Filter = std::function<int(TrackChangeRecord*)>;

  CTrackClassifier(std::wstring root, bool allowHidden);

  const std::wstring& Root() const { return root_; }
  TrackSnapshot& Snapshot() { return snapshot_; }

  // The raw events; isDir is the event's own word on the item's kind, for an item the
  // snapshot does not know.
  void Added(const std::wstring& path, std::int64_t tick);
  void Removed(const std::wstring& path, bool isDir, std::int64_t tick);
  void Modified(const std::wstring& path, std::int64_t tick);
  void Renamed(const std::wstring& from, const std::wstring& to, std::int64_t tick);

  // The folder moved to another root (the bound folder was renamed or moved): snapshot and
  // pending changes follow.
  void MoveRoot(const std::wstring& newRoot);

  bool HasPending() const;
  // Reconciles the pending changes and returns them in time order, the filter applied (with a
  // filter, a deletion followed by a creation of the same item becomes a content change).
  // Items hold keeps pending stay for a later flush.
  TrackChangeList Flush(const HoldCheck& hold, const Filter& filter);

 private:
  struct Pending {
    bool isDir = false;
    std::int64_t tick = 0;
    int count = 0;
    TrackChangeRecord record;
  };
  using PendingMap = std::map<std::wstring, Pending>;

  void Put(PendingMap& map, const std::wstring& key, bool isDir, std::int64_t tick, TrackChangeRecord record);
  void ConfirmRemoval(bool always);
  void RefreshParents(const std::wstring& path);
  void ClassifyAdded(const std::wstring& path, const TrackAttr& attr, TrackChangeRecord& record, std::int64_t tick);
  void ModifiedFolder(const std::wstring& path, const TrackAttr& was, const TrackAttr& is, TrackChangeRecord& record,
                      std::int64_t tick);
  void ModifiedFile(const std::wstring& path, TrackAttr& was, const TrackAttr& is, TrackChangeRecord& record,
                    std::int64_t tick);
  void RecordRename(const std::wstring& from, const std::wstring& to, bool isDir, std::int64_t tick);
  void ReKeyPending(const std::wstring& from, const std::wstring& to);
  void ReKeySnapshot(const std::wstring& from, const std::wstring& to);
  bool CoveredByNewFolder(const std::wstring& path) const;
  bool ChainGoneOrHidden(const std::wstring& path) const;
  void ReconcileNew();
  void ReconcileOthers();
  void Collect(TrackChangeList& list, const HoldCheck& hold);
  static void ApplyFilter(TrackChangeList& list, const Filter& filter);

  std::wstring root_;
  const bool allowHidden_;
  TrackSnapshot snapshot_;
  PendingMap new_;
  PendingMap del_;
  PendingMap show_;
  PendingMap hide_;
  PendingMap mod_;
  PendingMap rename_;  // keyed by the path before the first rename
  bool removePending_ = false;
  std::wstring removedPath_;
  TrackAttr removedData_;
};
