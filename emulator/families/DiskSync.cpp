/*
 * Turns an account's change log into one page of a client's sync. BuildSyncPage checks the token,
 * has MakeScope work out the folders covered, and feeds the changes after the token to a
 * PageBuilder, which looks up each entry's present state in the tree. AddAncestors must run after
 * the last Add and before Finish, which sorts the lists and moves them into the page.
 */
#include "families/DiskSync.h"

#include <algorithm>
#include <set>

#include "families/DiskCodes.h"

namespace emu::disk {

namespace {

// The folders whose entries a sync reports: the requested ones and those below them down to
// the depth, deleted ones included (their entries' deletions are reported too).
struct Scope {
  std::set<std::string> roots;
  std::set<std::string> folders;

  // A requested folder's own changes count although its parent may lie outside the scope.
  bool Holds(char kind, const std::string& id, const std::string& parent) const {
    return (kind == 'D' && roots.count(id) > 0) || folders.count(parent) > 0;
  }
};

int MakeScope(const DiskTree& tree, const SyncRequest& request, Scope* scope) {
  const std::vector<std::string> roots = request.folders.empty() ? std::vector<std::string>{kRootId} : request.folders;
  // Depth 1 on a root at level 2 keeps folders up to level 3. Text that does not start with a
  // number reads as 0, the root alone.
  const long long depth = request.depth.empty() ? -1 : std::strtoll(request.depth.c_str(), nullptr, 10);
  for (const std::string& root : roots) {
    if (!tree.FindFolder(root)) return kBadRequest;  // the service's answer for a folder gone
    scope->roots.insert(root);
    const int base = tree.Level(root);
    for (const std::string& id : tree.Subtree(root, true)) {
      if (depth < 0 || tree.Level(id) - base <= depth) scope->folders.insert(id);
    }
  }
  return 0;
}

// Collects a page's entries once each, live ones apart from removals.
class PageBuilder {
 public:
  PageBuilder(const DiskTree& tree, const Scope& scope) : tree_(tree), scope_(scope) {}

  // False when the change names nothing reportable here.
  bool Add(const Change& change, bool initial) {
    const bool live = change.op == 'P';
    if (!live && initial) return false;
    SyncEntry entry;
    entry.folder = change.kind == 'D' ? tree_.FindAnyFolder(change.item) : nullptr;
    entry.file = change.kind == 'F' ? tree_.FindAnyFile(change.item) : nullptr;
    if ((!entry.folder && !entry.file) || (entry.folder && entry.folder->hidden)) return false;
    const bool deleted = entry.folder ? entry.folder->deleted : entry.file->deleted;
    if (live && deleted) return false;
    // A live entry is judged by where it is now, a removal by the folder recorded in the change.
    const std::string& parent = live ? (entry.folder ? entry.folder->parent : entry.file->parent) : change.parent;
    if (!scope_.Holds(change.kind, change.item, parent)) return false;
    if (!live) entry.mark = {change.op == 'X', change.op == 'M', change.parent};
    // Three puts of one file share a key and are listed once, while moves out of two different
    // folders are both kept. A repeat still returns true and counts towards the page size.
    Keep(std::string(1, change.kind) + change.op + change.item + (live ? "" : parent), entry, live);
    return true;
  }

  // The folders above each live entry that lie inside the scope, so the client can place it.
  void AddAncestors() {
    // Parents are copied first because Keep appends to liveFolders_, which would invalidate a loop
    // over it.
    std::vector<std::string> parents;
    for (const auto* list : {&liveFolders_, &liveFiles_}) {
      for (const SyncEntry& e : *list) parents.push_back(e.folder ? e.folder->parent : e.file->parent);
    }
    for (std::string id : parents) {
      while (scope_.folders.count(id) > 0 && scope_.roots.count(id) == 0) {
        const Folder* folder = tree_.FindFolder(id);
        if (!folder) break;
        // Add builds the same key for a live folder, so one already listed is not repeated.
        Keep("DP" + id, SyncEntry{folder, nullptr, {}}, true);
        id = folder->parent;
      }
    }
  }

  void Finish(SyncPage* page) {
    // Stable, so folders of one level stay in the order they were collected.
    std::stable_sort(liveFolders_.begin(), liveFolders_.end(), [this](const SyncEntry& a, const SyncEntry& b) {
      return tree_.Level(a.folder->id) < tree_.Level(b.folder->id);
    });
    page->folders = std::move(removedFolders_);
    page->folders.insert(page->folders.end(), liveFolders_.begin(), liveFolders_.end());
    page->files = std::move(removedFiles_);
    page->files.insert(page->files.end(), liveFiles_.begin(), liveFiles_.end());
  }

 private:
  void Keep(const std::string& key, const SyncEntry& entry, bool live) {
    if (!seen_.insert(key).second) return;
    auto& list = entry.folder ? (live ? liveFolders_ : removedFolders_) : (live ? liveFiles_ : removedFiles_);
    list.push_back(entry);
  }

  const DiskTree& tree_;
  const Scope& scope_;
  std::set<std::string> seen_;
  std::vector<SyncEntry> removedFolders_, liveFolders_, removedFiles_, liveFiles_;
};

}  // namespace

std::int64_t ParseSyncToken(const std::string& token) {
  if (token.empty()) return 0;
  // Eighteen digits always fit in 64 bits, so stoll cannot overflow.
  if (token.size() > 18 || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoll(token);
}

int BuildSyncPage(const DiskTree& tree, std::span<const Change> changes, std::int64_t seq,
                  const SyncRequest& request, SyncPage* page) {
  const std::int64_t from = ParseSyncToken(request.syncToken);
  if (from < 0 || from > seq) return kBadRequest;
  Scope scope;
  if (int rc = MakeScope(tree, request, &scope)) return rc;
  const int pageSize = request.pageSize <= 0 ? kDefaultSyncPage : std::min(request.pageSize, kMaxSyncPage);
  const bool initial = from == 0 || request.snapshotToken == "0";
  PageBuilder builder(tree, scope);
  std::int64_t last = from;
  int counted = 0;
  page->completed = true;
  for (const Change& change : changes) {
    if (change.seq <= from) continue;
    // Tested before the next change is looked at: with page size 2 and reportable changes 5, 6 and
    // 7, the page ends with token 6, but with only 5 and 6 it is complete.
    if (counted == pageSize) {
      page->completed = false;
      break;
    }
    if (builder.Add(change, initial)) ++counted;
    // Advances past unreported changes too, so the next page does not examine them again.
    last = change.seq;
  }
  builder.AddAncestors();
  builder.Finish(page);
  page->syncToken = std::to_string(page->completed ? seq : last);
  page->snapshotToken = initial && !page->completed ? "0" : std::to_string(seq);
  return 0;
}

}  // namespace emu::disk
