/*
 * Tracks the shown folder, the visited folders and a crumb path per folder id. A move takes two
 * steps: the setters store the folder, its parent and its name, then Navigate records them and
 * fills the path cache. folders_ and names_ run in parallel and change together, with position_
 * marking the shown entry. GoBack and GoForward move position_ and current_ by themselves; a
 * Navigate straight after GoBack would cut off the forward entries.
 */
#include "ShareAddrBar/ShareCrumbs.h"

#include <algorithm>
#include <set>

void ShareCrumbs::Init(const std::wstring& rootId, const std::wstring& rootName, PathQuery query) {
  rootId_ = rootId;
  query_ = std::move(query);
  currentName_ = rootName;
  current_ = rootId;
  Navigate();
}

// Without this test, setting the same folder twice would make it its own parent in previous_.
void ShareCrumbs::SetCurrentFolder(const std::wstring& id) {
  if (id == current_) return;
  previous_ = current_;
  current_ = id;
}

void ShareCrumbs::SetCurrentAndParent(const std::wstring& id, const std::wstring& parent) {
  current_ = id;
  previous_ = parent;
}

void ShareCrumbs::Navigate() {
  const int n = static_cast<int>(folders_.size());
  // With history A, B, C at position 0, going to B just moves the position to 1. Going to D cuts
  // the list to A, then appends D, giving A, D at position 1.
  if (position_ < n - 1) {
    if (folders_[static_cast<std::size_t>(position_) + 1] == current_) {
      ++position_;
      return;
    }
    folders_.resize(static_cast<std::size_t>(position_) + 1);
    names_.resize(folders_.size());
  }
  if (folders_.empty()) {
    names_.clear();
    folders_.push_back(current_);
    names_.push_back(currentName_);
  } else if (folders_.back() != current_) {
    folders_.push_back(current_);
    names_.push_back(currentName_);
  } else {
    // Same folder as the last entry: no second entry is made, but its name is brought up to date.
    names_.back() = currentName_;
  }
  BuildCrumbPath();
  position_ = static_cast<int>(folders_.size()) - 1;
}

void ShareCrumbs::BuildCrumbPath() {
  if (paths_.count(current_) != 0) return;
  const AddrCrumb crumb{current_, previous_, currentName_};
  // This creates the map entry before the path is known, so a query that returns nothing leaves an
  // empty path cached, and the count test above stops a new query until ForgetPaths drops it.
  // References into a std::map survive later insertions.
  std::vector<AddrCrumb>& path = paths_[current_];
  if (current_ == rootId_) {
    path = {crumb};
    return;
  }
  // The parent's path plus this crumb saves a query: root, B gives root, B, C. The id test matters
  // when previous_ equals current_, as find would then return the empty entry just created.
  if (auto parent = paths_.find(previous_); parent != paths_.end() && parent->first != current_) {
    path = parent->second;
    path.push_back(crumb);
    return;
  }
  if (!query_) return;
  // The query yields no parent ids, so these crumbs carry an empty one.
  for (const auto& [id, name] : query_(current_)) path.push_back(AddrCrumb{id, std::wstring(), name});
}

bool ShareCrumbs::CanGoBack() const { return folders_.size() > 1 && position_ != 0; }

bool ShareCrumbs::CanGoForward() const {
  return folders_.size() >= 2 && position_ != static_cast<int>(folders_.size()) - 1;
}

void ShareCrumbs::GoBack() {
  if (!CanGoBack()) return;
  current_ = folders_[static_cast<std::size_t>(--position_)];
}

void ShareCrumbs::GoForward() {
  if (!CanGoForward()) return;
  current_ = folders_[static_cast<std::size_t>(++position_)];
}

std::wstring ShareCrumbs::GetBackFolder() const {
  return CanGoBack() ? folders_[static_cast<std::size_t>(position_) - 1] : std::wstring();
}

std::wstring ShareCrumbs::GetForwardFolder() const {
  return CanGoForward() ? folders_[static_cast<std::size_t>(position_) + 1] : std::wstring();
}

// Removals can empty the history while position_ stays 0, so the range is tested before the
// access.
std::wstring ShareCrumbs::GetHistoryFolder() const {
  return position_ >= 0 && position_ < static_cast<int>(folders_.size()) ? folders_[static_cast<std::size_t>(position_)]
                                                                          : std::wstring();
}

const std::vector<AddrCrumb>* ShareCrumbs::CurrentPath() const {
  auto found = paths_.find(current_);
  return found != paths_.end() ? &found->second : nullptr;
}

void ShareCrumbs::RenameFolder(const std::wstring& id, const std::wstring& name) {
  for (auto& [folder, path] : paths_) {
    for (AddrCrumb& crumb : path) {
      if (crumb.first == id) crumb.third = name;
    }
  }
}

void ShareCrumbs::RemoveEntry(std::size_t index, bool atPositionToo) {
  folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(index));
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
  const int at = static_cast<int>(index);
  // Keeps position_ on the same folder when an earlier entry goes: in A, B, C at position 2,
  // removing A gives position 1, still C. Removing C itself with atPositionToo steps back to B.
  // The position does not drop below 0.
  if ((at < position_ || (atPositionToo && at == position_)) && position_ > 0) --position_;
}

bool ShareCrumbs::RemoveFromHistory(const std::wstring& id) {
  if (id.empty()) return false;
  RemoveListFromHistory({id});
  // Removing B from A, B, A leaves A twice in a row, which would make one step back appear to do
  // nothing.
  CollapseHistory();
  return true;
}

bool ShareCrumbs::RemoveListFromHistory(const std::vector<std::wstring>& ids) {
  if (folders_.empty() || ids.empty()) return false;
  for (const std::wstring& id : ids) {
    // Runs from the end, so an erase shifts only entries already looked at.
    for (std::size_t i = folders_.size(); i-- > 0;) {
      if (folders_[i] == id) RemoveEntry(i, true);
    }
  }
  return true;
}

bool ShareCrumbs::ForgetPaths(const std::vector<std::wstring>& ids) {
  if (ids.empty()) return false;
  for (const std::wstring& id : ids) paths_.erase(id);
  return true;
}

void ShareCrumbs::CollapseHistory() {
  for (std::size_t i = 0; i + 1 < folders_.size();) {
    if (folders_[i] == folders_[i + 1]) {
      // The index stays put after a removal, so a run of three equal entries shrinks to one.
      // Passing false keeps position 0 of A, A on the A that remains, instead of stepping back
      // past it.
      RemoveEntry(i, false);
    } else {
      ++i;
    }
  }
}

void ShareCrumbs::CollectDescendants(const std::wstring& id, std::vector<std::wstring>& out) const {
  std::set<std::wstring> searched{id};
  std::vector<std::wstring> pass{id};
  while (!pass.empty()) {
    std::set<std::wstring> kept;
    for (const std::wstring& folder : pass) {
      for (const auto& [key, path] : paths_) {
        auto at = std::find_if(path.begin(), path.end(), [&](const AddrCrumb& c) { return c.first == folder; });
        if (at == path.end() || at + 1 == path.end()) continue;
        // Takes just the next folder down; deeper ones follow in later passes. With cached paths
        // root, A, B and root, A, B, C, a search from A adds B twice and then C, so out can hold
        // duplicates, while the set kept searches B once.
        out.push_back((at + 1)->first);
        kept.insert((at + 1)->first);
      }
    }
    pass.clear();
    for (const std::wstring& next : kept) {
      if (searched.insert(next).second) pass.push_back(next);
    }
  }
}
