/*
 * Keeps a browser-like history and, for each folder, the crumb path that led to it. Folder, name
 * and tag lie in three parallel vectors that must change together, with position_ as the index of
 * the place shown. The setters only fill the current values; Navigate then records them, so it has
 * to come last. Going back or forward copies an entry into the current values.
 */
#include "RssAddrBar/RssCrumbs.h"

#include <algorithm>

void RssCrumbs::Init(const std::wstring& rootId, const std::wstring& rootName) {
  current_ = rootId;
  currentName_ = rootName;
  currentTag_.clear();
  Navigate();
}

void RssCrumbs::SetCurrentFolder(const std::wstring& id) {
  // The folder being left becomes the parent in the new crumb path, so call this once per move.
  previous_ = current_;
  current_ = id;
}

void RssCrumbs::Navigate() {
  const int n = static_cast<int>(folders_.size());
  if (position_ < n - 1) {
    const std::size_t next = static_cast<std::size_t>(position_) + 1;
    // Opening the folder that is next anyway counts as a step forward and keeps the later entries.
    // From A in A, B, C, opening B keeps C, while opening D leaves A, D.
    if (folders_[next] == current_) {
      ++position_;
      return;
    }
    folders_.resize(next);
    names_.resize(next);
    tags_.resize(next);
    Append();
  } else if (folders_.empty() || folders_.back() != current_ || names_.back() != currentName_ ||
             tags_.back() != currentTag_) {
    Append();
  }
  position_ = static_cast<int>(folders_.size()) - 1;
}

void RssCrumbs::Append() {
  folders_.push_back(current_);
  names_.push_back(currentName_);
  tags_.push_back(currentTag_);
  BuildCrumbPath();
}

void RssCrumbs::BuildCrumbPath() {
  // The first route to a folder is kept, even when it is reached another way later.
  if (paths_.count(current_) != 0) return;
  const AddrCrumbEx crumb{current_, previous_, currentName_, currentTag_};
  std::vector<AddrCrumbEx> path;
  // With no path known for the parent, the path starts at this folder.
  if (auto parent = paths_.find(previous_); parent != paths_.end()) path = parent->second;
  path.push_back(crumb);
  paths_[current_] = std::move(path);
}

bool RssCrumbs::CanGoBack() const { return folders_.size() > 1 && position_ != 0; }

bool RssCrumbs::CanGoForward() const {
  return folders_.size() >= 2 && position_ != static_cast<int>(folders_.size()) - 1;
}

void RssCrumbs::TakeEntry(int index) {
  const std::size_t at = static_cast<std::size_t>(index);
  // previous_ is left alone; the next SetCurrentFolder sets it from the folder restored here.
  current_ = folders_[at];
  currentName_ = names_[at];
  currentTag_ = tags_[at];
}

bool RssCrumbs::GoBack() {
  if (!CanGoBack()) return false;
  TakeEntry(--position_);
  return true;
}

bool RssCrumbs::GoForward() {
  if (!CanGoForward()) return false;
  TakeEntry(++position_);
  return true;
}

std::wstring RssCrumbs::GetBackFolder() const {
  return CanGoBack() ? folders_[static_cast<std::size_t>(position_) - 1] : std::wstring();
}

std::wstring RssCrumbs::GetForwardFolder() const {
  return CanGoForward() ? folders_[static_cast<std::size_t>(position_) + 1] : std::wstring();
}

std::wstring RssCrumbs::GetBackTag() const {
  return CanGoBack() ? tags_[static_cast<std::size_t>(position_) - 1] : std::wstring();
}

std::wstring RssCrumbs::GetForwardTag() const {
  return CanGoForward() ? tags_[static_cast<std::size_t>(position_) + 1] : std::wstring();
}

void RssCrumbs::ResetHistory() {
  if (folders_.empty()) return;
  folders_.resize(1);
  names_.resize(1);
  tags_.resize(1);
  position_ = 0;
  TakeEntry(0);
  // Must be cleared before the path is rebuilt, or the first entry would name a stale folder as
  // its parent.
  previous_.clear();
  paths_.clear();
  BuildCrumbPath();
}

void RssCrumbs::RemoveEntry(std::size_t index, bool atPositionToo) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  folders_.erase(folders_.begin() + at);
  names_.erase(names_.begin() + at);
  tags_.erase(tags_.begin() + at);
  const int removed = static_cast<int>(index);
  // Keeps position_ on the same entry when an earlier one goes. If the current entry itself is
  // removed for its tag, the one before it takes over, if there is one.
  if ((removed < position_ || (atPositionToo && removed == position_)) && position_ > 0) --position_;
}

void RssCrumbs::RemoveTagFromHistory(const std::wstring& tag) {
  if (tag.empty()) return;
  for (std::size_t i = 0; i < tags_.size();) {
    if (tags_[i] == tag) {
      RemoveEntry(i, true);
    } else {
      ++i;
    }
  }
  // Removing a tag can leave the same folder twice in a row: A, T, A becomes A, A and then A. The
  // first of the pair goes, so a position on it now meets its twin.
  for (std::size_t i = 0; i + 1 < folders_.size();) {
    if (folders_[i] == folders_[i + 1]) {
      RemoveEntry(i, false);
    } else {
      ++i;
    }
  }
  if (folders_.empty()) return;
  position_ = std::min(position_, static_cast<int>(folders_.size()) - 1);
  TakeEntry(position_);
}

const std::vector<AddrCrumbEx>* RssCrumbs::CurrentPath() const {
  // The pointer looks into paths_ and must not be kept past ResetHistory, which clears the map.
  auto found = paths_.find(current_);
  return found != paths_.end() ? &found->second : nullptr;
}
