// The flush of the change classification: what is pending, reconciled and in time order.
#include <algorithm>
#include <vector>

#include "FileSystemTracker/TrackClassifier.h"
#include "FileSystemTracker/TrackPaths.h"

namespace {

// Keys of map for which drop answers true, erased.
template <class Map, class Drop>
void DropWhere(Map& map, Drop drop) {
  // drop may erase from the other maps but not from the one being walked, whose iterator that
  // could break.
  for (auto it = map.begin(); it != map.end();) {
    it = drop(it->first, it->second) ? map.erase(it) : std::next(it);
  }
}

}  // namespace

// For an item both made and deleted, the counts tell how it ended. Made, deleted, made gives 2
// against 1: it is new and the deletion goes. Deleted, made, deleted gives 1 against 2: it was
// there before, so the new entry goes. With equal counts a later deletion cancels both, while a
// later creation leaves both, as a replacement.
void CTrackClassifier::ReconcileNew() {
  std::vector<std::wstring> dropped;
  DropWhere(new_, [&](const std::wstring& key, Pending& made) {
    mod_.erase(key);
    auto del = del_.find(key);
    if (del == del_.end()) return false;
    bool dropNew = false;
    if (made.count == del->second.count) {
      if (del->second.tick > made.tick) {  // deleted after it was made: neither is news
        del_.erase(del);
        dropNew = true;
      }
    } else if (made.count > del->second.count) {
      del_.erase(del);
    } else {
      dropNew = true;
    }
    if (dropNew) dropped.push_back(key);
    return dropNew;
  });
  for (const std::wstring& key : dropped) {
    show_.erase(key);
    hide_.erase(key);
  }
  DropWhere(new_, [&](const std::wstring& key, Pending& made) {
    auto hidden = hide_.find(key);
    if (hidden == hide_.end()) return false;
    auto shown = show_.find(key);
    // The item ended up hidden when it was hidden more often than shown; 1 against 1 leaves it
    // visible, and its new record covers both.
    const bool drop = shown == show_.end() || hidden->second.count > shown->second.count;
    hide_.erase(hidden);
    if (shown != show_.end()) show_.erase(shown);
    (void)made;
    return drop;
  });
  if (!allowHidden_) {
    DropWhere(new_, [&](const std::wstring&, Pending& made) {
      return ChainGoneOrHidden(JoinTrackPath(made.record.NewParent, made.record.NewName));
    });
  }
}

// Needs new_ already reconciled, since changes that lie in a new folder are dropped here.
void CTrackClassifier::ReconcileOthers() {
  const auto goneOrHidden = [&](const Pending& entry) {
    return !allowHidden_ && ChainGoneOrHidden(JoinTrackPath(entry.record.Parent, entry.record.OldName));
  };
  DropWhere(del_, [&](const std::wstring& key, Pending& entry) {
    hide_.erase(key);
    mod_.erase(key);
    if (CoveredByNewFolder(key)) return true;
    // Shown and then deleted since the last flush: the two cancel out.
    if (show_.erase(key) > 0) return true;
    return goneOrHidden(entry);
  });
  DropWhere(rename_, [&](const std::wstring&, Pending& entry) {
    const TrackChangeRecord& r = entry.record;
    const std::wstring now = JoinTrackPath(r.NewParent, r.NewName);
    // A chain that led back to its start, a to b to a, is no change.
    if (CoveredByNewFolder(now) || (r.Parent == r.NewParent && r.OldName == r.NewName)) return true;
    return !allowHidden_ && ChainGoneOrHidden(now);
  });
  DropWhere(show_, [&](const std::wstring& key, Pending& entry) {
    if (CoveredByNewFolder(key)) return true;
    auto hidden = hide_.find(key);
    if (hidden != hide_.end()) {
      // Shown 2 against hidden 1 leaves the showing, 1 against 1 leaves neither, and 1 against 2
      // leaves the hiding.
      const bool showWins = entry.count > hidden->second.count;
      const bool tie = entry.count == hidden->second.count;
      if (showWins || tie) hide_.erase(hidden);
      if (!showWins) return true;
    }
    return goneOrHidden(entry);
  });
  DropWhere(hide_,
            [&](const std::wstring& key, Pending& entry) { return CoveredByNewFolder(key) || goneOrHidden(entry); });
  // Comes last, because a surviving show_ or hide_ entry takes the place of the content change.
  DropWhere(mod_, [&](const std::wstring& key, Pending& entry) {
    return CoveredByNewFolder(key) || show_.count(key) > 0 || hide_.count(key) > 0 || goneOrHidden(entry);
  });
}

void CTrackClassifier::Collect(TrackChangeList& list, const HoldCheck& hold) {
  DropWhere(new_, [&](const std::wstring& key, Pending& entry) {
    // A held file keeps its entry, tick and count for the next flush.
    if (!entry.isDir && hold && hold(key, ReadTrackAttr(key))) return false;  // still being written
    entry.record.Tick = entry.tick;
    list.push_back(entry.record);
    return true;
  });
  for (PendingMap* map : {&rename_, &show_, &hide_, &mod_, &del_}) {
    for (auto& [key, entry] : *map) {
      entry.record.Tick = entry.tick;
      list.push_back(entry.record);
    }
    map->clear();
  }
}

void CTrackClassifier::ApplyFilter(TrackChangeList& list, const Filter& filter) {
  if (!filter) return;
  for (auto it = list.begin(); it != list.end();) {
    it = filter(&*it) != 0 ? list.erase(it) : std::next(it);
  }
  // Works on the filtered, time-ordered list, so the two records must be neighbours once the
  // filter has dropped its own. The deletion's record stays, with its tick.
  for (auto it = list.begin(); it != list.end() && std::next(it) != list.end();) {
    auto next = std::next(it);
    if (it->Type == FCHG_DEL && next->Type == FCHG_NEW && next->NewParent == it->Parent &&
        next->NewName == it->OldName) {
      it->Type = FCHG_MOD3;  // replaced in place: the file's content changed
      list.erase(next);
      continue;
    }
    ++it;
  }
}

TrackChangeList CTrackClassifier::Flush(const HoldCheck& hold, const Filter& filter) {
  if (removePending_ && !ReadTrackAttr(removedPath_).valid) snapshot_.erase(removedPath_);
  removePending_ = false;
  ReconcileNew();
  ReconcileOthers();
  TrackChangeList list;
  Collect(list, hold);
  // The merging in ApplyFilter looks at neighbours, so sorting comes first; records of equal tick
  // keep the order Collect gave them.
  std::stable_sort(list.begin(), list.end(),
                   [](const TrackChangeRecord& a, const TrackChangeRecord& b) { return a.Tick < b.Tick; });
  ApplyFilter(list, filter);
  return list;
}
