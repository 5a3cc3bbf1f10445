/*
 * Keeps the view's list in two layers: edits go to the items of the owning all list, while the
 * display list holds bare pointers to them in drawing order. A request goes through RaiseRequest
 * into latest_; the cache thread copies it with LatestRequest, makes it current with SetApplied
 * and then fills the lists. Sort and the root listing's layout follow the applied request, not the
 * latest one. As the display list owns nothing, a step that frees items must also take their
 * pointers out of it, without reading them after the items are gone.
 */
#include "Cache/Getters/CFolderGetter.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "StaticTable/StaticTable.h"

namespace {

constexpr std::int32_t kSelectedBit = 0x10000;

// Rests on the kinds being consecutive numbers, folder lowest. An item outside the range is
// skipped by AppendItems, which still returns 1.
bool CopiedKind(short kind) { return kind >= kCacheItemFolder && kind <= kCacheItemLinkOther; }

// IsFile and Related are left out: the caller has already checked that the kinds are equal, and
// the link to a sharer record survives an update. State is copied whole, so the selection bit
// becomes that of the source.
void CopyCommonFields(CacheItem& to, const CacheItem& from) {
  to.ContentSize = from.ContentSize;
  to.Id = from.Id;
  to.Name = from.Name;
  to.UpdateTime = from.UpdateTime;
  to.ParentId = from.ParentId;
  to.NamePath = from.NamePath;
  to.Etage = from.Etage;
  to.State = from.State;
  to.ShareType = from.ShareType;
  to.Progress = from.Progress;
  to.BeRead = from.BeRead;
  to.IsShared = from.IsShared;
  to.MatchFlag = from.MatchFlag;
  to.Reserved = from.Reserved;
  to.Style = from.Style;
}

void CopyFileFields(CacheFile& to, const CacheFile& from) {
  to.ThumbnailUrl = from.ThumbnailUrl;
  to.BigThumbnailUrl = from.BigThumbnailUrl;
  to.Digest = from.Digest;
  to.FileVersion = from.FileVersion;
  to.hType = from.hType;
  to.Thumbnail = from.Thumbnail;
}

void CopyFolderFields(CacheFolder& to, const CacheFolder& from) {
  to.Path = from.Path;
  to.QueryTime = from.QueryTime;
  to.BeModified = from.BeModified;
  to.SortInfo = from.SortInfo;
  to.CatalogLevel = from.CatalogLevel;
  to.IsComplete = from.IsComplete;
}

// The fields a fresh server record brings to a listed item of the same Id (file extras too).
void MergeById(CacheItem& to, const CacheItem& from) {
  // NamePath, State and Related are not touched, so a selected item stays selected and keeps its
  // sharer link when the server's record is folded in.
  to.Name = from.Name;
  to.ParentId = from.ParentId;
  to.ContentSize = from.ContentSize;
  to.BeRead = from.BeRead;
  to.ShareType = from.ShareType;
  to.UpdateTime = from.UpdateTime;
  // Both sides must be files before the casts below; for any other pairing only the common fields
  // are taken.
  if (to.IsFile != kCacheItemFile || from.IsFile != kCacheItemFile) return;
  auto& file = static_cast<CacheFile&>(to);
  const auto& fresh = static_cast<const CacheFile&>(from);
  file.BigThumbnailUrl = fresh.BigThumbnailUrl;
  file.ThumbnailUrl = fresh.ThumbnailUrl;
  file.FileVersion = fresh.FileVersion;
  file.Digest = fresh.Digest;
}

// A listed item that matched by kind and Name takes the fresh record's Id.
void MergeByName(CacheItem& to, const CacheItem& from) {
  // From here on the item is found under the server's Id. A file's thumbnail addresses, digest and
  // version stay as they were, unlike in MergeById.
  to.Id = from.Id;
  to.ParentId = from.ParentId;
  to.ContentSize = from.ContentSize;
  to.BeRead = from.BeRead;
  to.ShareType = from.ShareType;
  to.UpdateTime = from.UpdateTime;
}

// Only the link bit survives from the old value: 1 switched on gives 3, 3 switched off gives 1,
// and 2 switched off gives 0.
short ShareFlagged(short shareType, bool on) {
  const short link = static_cast<short>(shareType & 1);
  return on ? static_cast<short>(link | 2) : link;
}

std::vector<const CacheItem*> View(const CacheItemList& items) {
  std::vector<const CacheItem*> view;
  view.reserve(items.size());
  for (const CacheItemPtr& item : items) view.push_back(item.get());
  return view;
}

}  // namespace

// The change is a plain function pointer, so the callers' lambdas capture nothing and get the text
// and index as arguments. Number, change and pending flag are set under one lock, so LatestRequest
// cannot copy a half-made request.
int CFolderGetter::RaiseRequest(void (*change)(FolderRequest&, const std::wstring&, std::int32_t),
                                const std::wstring& text, std::int32_t index) {
  {
    std::lock_guard guard(lock_);
    ++latest_.counter;
    change(latest_, text, index);
    pending_ = true;
  }
  // The event is set after the lock is released, so the woken thread can read the request without
  // waiting for this one.
  Wake();
  return 1;
}

void CFolderGetter::Wake() const {
  if (wake_) wake_->Set();
}

int CFolderGetter::RequestFolder(const std::wstring& folderId) {
  return RaiseRequest(
      [](FolderRequest& r, const std::wstring& id, std::int32_t) {
        r.text = id;
        r.mode = kRequestFolder;
      },
      folderId, 0);
}

int CFolderGetter::RequestSearch(const std::wstring& keyword) {
  if (keyword.empty()) return 0;
  return RaiseRequest(
      [](FolderRequest& r, const std::wstring& word, std::int32_t) {
        r.text2 = word;
        r.mode = kRequestSearch;
      },
      keyword, 0);
}

int CFolderGetter::RequestCategory(std::int32_t index) {
  return RaiseRequest(
      [](FolderRequest& r, const std::wstring&, std::int32_t i) {
        // RaiseRequest has already raised the number here, so an index outside 0 to 5 repeats the
        // previous mode as a new request. Index 3 gives kRequestCategoryFirst + 3, and 5 leaves
        // that row for the links mode.
        if (i < 0 || i > 5) return;
        r.mode = i == 5 ? kRequestLinks : kRequestCategoryFirst + i;
        r.category = i;
      },
      {}, index);
}

void CFolderGetter::SetSortRequest(std::int32_t key, std::int32_t order) {
  // Key and order are two separate atomics. A sort that runs between the two stores applies the
  // new key with the old order; SortWanted then still sees the order differ.
  requestedKey_ = key;
  requestedOrder_ = order;
  Wake();
}

FolderRequest CFolderGetter::LatestRequest() const {
  std::lock_guard guard(lock_);
  return latest_;
}

bool CFolderGetter::IsPending() const {
  std::lock_guard guard(lock_);
  return pending_;
}

void CFolderGetter::SetApplied(const FolderRequest& request) {
  // applied_ belongs to the cache thread and needs no lock; only pending_ is shared with the
  // requesting threads.
  applied_ = request;
  std::lock_guard guard(lock_);
  pending_ = false;
}

void CFolderGetter::MarkDone(std::int32_t counter) {
  applied_.doneCounter = counter;
  std::lock_guard guard(lock_);
  if (latest_.mode == applied_.mode) latest_.doneCounter = counter;
}

void CFolderGetter::RequestAgain(const FolderRequest& previous, std::int32_t counter) {
  {
    std::lock_guard guard(lock_);
    // A newer request of the view wins. If request 7 cannot be entered and the latest number is
    // still 7, the previous request returns as number 8; if the view has already raised it to 8,
    // nothing changes.
    if (latest_.counter != counter) return;
    latest_ = previous;
    latest_.counter = counter + 1;
    pending_ = true;
  }
  Wake();
}

void CFolderGetter::AdoptItem(CacheItemPtr item) {
  // Null is kept out because the loops over the all list dereference each entry unchecked.
  if (item) all_.push_back(std::move(item));
}

// The exchange leaves a well-defined empty all list behind, ready for new items.
CacheItemList CFolderGetter::TakeItems() { return std::exchange(all_, {}); }

void CFolderGetter::DropShown(const CacheItemList& items) {
  std::unordered_set<const CacheItem*> dropped;
  for (const CacheItemPtr& item : items) dropped.insert(item.get());
  // Compares addresses only and does not read the shown items.
  std::erase_if(display_, [&dropped](const CacheItem* item) { return dropped.count(item) != 0; });
}

CacheItem* CFolderGetter::FindShown(const std::wstring& id) const { return FindLastById(display_, id); }

void CFolderGetter::Append(CacheItemPtr item) {
  // The pointer must be read before the move, which leaves item null.
  display_.push_back(item.get());
  all_.push_back(std::move(item));
}

int CFolderGetter::AppendItems(const std::vector<const CacheItem*>& items) {
  if (items.empty()) return 0;
  for (const CacheItem* item : items) {
    if (item && CopiedKind(item->IsFile)) Append(item->Copy());
  }
  return 1;
}

int CFolderGetter::AppendItems(const CacheItemList& items) { return AppendItems(View(items)); }

bool CFolderGetter::IsRootListing() const { return applied_.mode == kRequestFolder && applied_.text == MY_FILE_ID; }

int CFolderGetter::RebuildDisplayList(bool sortAfter) {
  if (!sortAfter || !IsRootListing()) {
    // By identity, not by position: an item added to both lists after one was adopted (an
    // edit of the view's thread) is neither shown twice nor hides the adopted one.
    const std::unordered_set<const CacheItem*> shown(display_.begin(), display_.end());
    for (const CacheItemPtr& item : all_) {
      if (shown.count(item.get()) == 0) display_.push_back(item.get());
    }
  } else {
    // Only the first match of each phone folder is lifted out; further matches stay among the
    // others in their old order. A, pictures, B, videos becomes videos, pictures, A, B.
    CacheItem* videos = nullptr;
    CacheItem* pictures = nullptr;
    std::vector<CacheItem*> others;
    for (const CacheItemPtr& item : all_) {
      if (!videos && item->Id.find(PHONE_VIDEO_ID) != std::wstring::npos) {
        videos = item.get();
      } else if (!pictures && item->Id.find(PHONE_PICTURE_ID) != std::wstring::npos) {
        pictures = item.get();
      } else {
        others.push_back(item.get());
      }
    }
    display_.clear();
    if (videos) display_.push_back(videos);
    if (pictures) display_.push_back(pictures);
    display_.insert(display_.end(), others.begin(), others.end());
  }
  if (sortAfter && autoSort_) Sort();
  return 1;
}

// Counts folders in the all list, not in the display list: one folder gives 0, two or seven give
// 2. Outside the root listing nothing is pinned.
std::size_t CFolderGetter::PinnedCount() const {
  if (!IsRootListing()) return 0;
  const auto folders = std::count_if(all_.begin(), all_.end(),
                                     [](const CacheItemPtr& item) { return item->IsFile == kCacheItemFolder; });
  return folders >= 2 ? 2 : 0;
}

int CFolderGetter::Sort() {
  // Lists filled for an older request are not worth sorting once the view has asked for something
  // else.
  if (applied_.counter != LatestRequest().counter) return 0;
  // Recorded before the size check, so that SortWanted turns false even for a list of one item or
  // none; otherwise it would keep asking for a sort.
  appliedKey_ = requestedKey_;
  appliedOrder_ = requestedOrder_;
  if (display_.size() < 2) return 0;
  FolderSortSpec spec;
  spec.key = appliedKey_;
  spec.descending = appliedOrder_ != 0;
  spec.pinned = PinnedCount();
  spec.linkMode = applied_.mode == kRequestLinks;
  // Points at the getter's own copy of the records, the one that the items' Related numbers count
  // in.
  spec.sharers = &sharers_;
  SortFolderItems(display_, spec);
  return 1;
}

void CFolderGetter::ShowLinks(const std::vector<CacheItem*>& links) {
  // This frees the items the display list still points at; the next line replaces those pointers
  // before anything reads them.
  all_.clear();
  display_ = links;
}

void CFolderGetter::Clear() {
  display_.clear();
  all_.clear();
}

int CFolderGetter::RemoveItems(const std::vector<std::wstring>& ids) {
  const std::unordered_set<std::wstring> gone(ids.begin(), ids.end());
  const auto removed = [&gone](const CacheItem* item) { return gone.count(item->Id) != 0; };
  // The display list goes first: the test reads each item's Id, which is only possible while the
  // all list still owns the item.
  std::erase_if(display_, removed);
  std::erase_if(all_, [&removed](const CacheItemPtr& item) { return removed(item.get()); });
  return 1;
}

CacheItem* CFolderGetter::FindById(const std::wstring& id) const {
  for (const CacheItemPtr& item : all_) {
    if (item->Id == id) return item.get();
  }
  return nullptr;
}

int CFolderGetter::RenameItems(const std::vector<const CacheItem*>& items) {
  if (items.empty()) return 0;
  for (const CacheItem* item : items) {
    if (CacheItem* listed = item ? FindById(item->Id) : nullptr) listed->Name = item->Name;
  }
  return 1;
}

int CFolderGetter::UpdateItems(const std::vector<std::wstring>& ids, const std::vector<const CacheItem*>& items) {
  // The two inputs are paired by position, so unequal counts cannot be matched up and nothing is
  // changed.
  if (ids.empty() || ids.size() != items.size()) return 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    CacheItem* listed = FindById(ids[i]);
    const CacheItem* from = items[i];
    if (!listed || !from) continue;
    // The equal kinds are what make the casts below valid.
    if (listed->IsFile != from->IsFile || from->IsFile > kCacheItemFile) return 0;
    // Id is overwritten too, so an item can take a new Id here, and later ids of the same call are
    // looked up against it.
    CopyCommonFields(*listed, *from);
    if (from->IsFile == kCacheItemFile) {
      CopyFileFields(static_cast<CacheFile&>(*listed), static_cast<const CacheFile&>(*from));
    } else {
      CopyFolderFields(static_cast<CacheFolder&>(*listed), static_cast<const CacheFolder&>(*from));
    }
  }
  return 1;
}

// Changes listed items in place, so the display list shows the new values without a rebuild. A
// fresh item that matches neither by Id nor by kind and Name is passed over, not added.
int CFolderGetter::MergeListing(const std::vector<const CacheItem*>& fresh) {
  if (fresh.empty()) return 0;
  for (const CacheItem* item : fresh) {
    if (!item) continue;
    if (CacheItem* same = FindById(item->Id)) {
      MergeById(*same, *item);
      continue;
    }
    // Name counts only when the Id is unknown, as for an item listed before the server gave it its
    // Id. The kind must match as well, since a folder and a file may share a name.
    const auto named = std::find_if(all_.begin(), all_.end(), [item](const CacheItemPtr& listed) {
      return listed->IsFile == item->IsFile && listed->Name == item->Name;
    });
    if (named != all_.end()) MergeByName(**named, *item);
  }
  return 1;
}

int CFolderGetter::SetShareFlag(const std::vector<const CacheItem*>& items, bool on) {
  int first = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    CacheItem* listed = items[i] ? FindById(items[i]->Id) : nullptr;
    if (!listed) continue;
    listed->ShareType = ShareFlagged(listed->ShareType, on);
    // Only the first given item decides the result; if it is not listed, the result stays -1 even
    // when later ones were changed.
    if (i == 0) first = listed->ShareType;
  }
  return first;
}

void CFolderGetter::SelectItems(const std::set<std::size_t>& positions) {
  for (std::size_t position : positions) {
    // The set is in ascending order, so after the first position beyond the end all others are
    // beyond it too.
    if (position >= display_.size()) break;
    const std::wstring id = display_[position]->Id;
    // Goes by Id through the whole all list, so several items with the same Id are marked
    // together.
    for (const CacheItemPtr& item : all_) {
      if (item->Id == id) item->State |= kSelectedBit;
    }
  }
}

void CFolderGetter::ClearSelected() {
  for (const CacheItemPtr& item : all_) item->State &= ~kSelectedBit;
}

void CFolderGetter::LinkSharers(const std::vector<SharerRecord>& sharers) {
  sharers_ = sharers;
  for (const CacheItemPtr& item : all_) {
    for (std::size_t i = 0; i < sharers_.size(); ++i) {
      if (sharers_[i].FolderId == item->Id) {
        // Related is a position in sharers_ counted from 1: the first record gives 1. Reordering
        // sharers_ without linking again would make the numbers point at other records.
        item->Related = static_cast<std::int32_t>(i + 1);
        break;
      }
    }
  }
}

CacheItem* FindLastById(const std::vector<CacheItem*>& items, const std::wstring& id) {
  // Searches from the back, so the entry added last wins among equal Ids; null entries are
  // skipped.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (*it && (*it)->Id == id) return *it;
  }
  return nullptr;
}
