/*
 * Carries out one command on the catalogue through the cache manager and a view that receives its
 * messages. A command first calls Start, then resolves its paths with Find or FindParent, which
 * show folder after folder and look names up in the lists. Edits are handed to the manager and end
 * in Answer, which waits for the message that belongs to that edit. Functions returning int give 0
 * to go on or the exit status, so callers pass a non-zero value straight up.
 */
#include "CacheTool.h"

#include <cstdint>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "CacheRows.h"
#include "plat/msg/MessageLoop.h"
#include "plat/Text.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "server/src/disk/ContentEditRecords.h"

// The two numbers are the fewest and the most arguments: ls takes 0 or 1, mv exactly 2. The
// handlers index args without looking at its size, so a row must match what its handler reads.
const CacheTool::Command CacheTool::kCommands[] = {
    {"sync", 0, 0, &CacheTool::Sync},     {"ls", 0, 1, &CacheTool::Ls},       {"search", 1, 1, &CacheTool::Search},
    {"mkdir", 1, 1, &CacheTool::Mkdir},   {"rename", 2, 2, &CacheTool::Rename}, {"mv", 2, 2, &CacheTool::Mv},
    {"rm", 1, 1, &CacheTool::Rm},
};

namespace {

constexpr plat::DWORD kSyncWaitMs = 600000;
constexpr plat::DWORD kDeleteWaitMs = 30000;
constexpr char kRootStays[] = "the root is never renamed, moved or deleted";

std::string Utf8(const std::wstring& text) { return plat::ToUtf8(text); }

// A folder gives "d - ID NAME", a file of 120 bytes "f 120 ID NAME". The name comes last, so that
// spaces in it do not shift the other fields.
std::string EntryLine(const CacheItem& item) {
  const bool folder = item.IsFile == kCacheItemFolder;
  const std::string size = folder ? "-" : std::to_string(static_cast<std::int64_t>(item.ContentSize));
  return std::string(folder ? "d " : "f ") + size + " " + Utf8(item.Id) + " " + Utf8(item.Name) + "\n";
}

}  // namespace

std::wstring CacheTool::Found::Id() const { return item ? item->Id : CCacheManager::kRootId; }

// cache_ is null when no command got as far as Start, hence the test before closing.
CacheTool::~CacheTool() {
  // The cache stops before its view goes, and both before the flat API's shutdown.
  if (cache_) cache_->CloseCache();
  // The view keeps references to the manager and its folder getter, so it has to go before the
  // manager is freed.
  view_.reset();
  cache_.reset();
}

int CacheTool::Run(const Args& args) { return RunCommand(args, kCommands); }

// The order is fixed: the view is built on the manager, and InitCache needs the handle of the
// view's window, to which the cache then sends its messages.
int CacheTool::Start() {
  cache_ = std::make_unique<CCacheManager>();
  view_ = std::make_unique<CacheView>(*cache_);
  if (!cache_->InitCache(view_->Handle(), login_.UserId(), login_.Account())) return Fail("cache start", -1);
  return 0;
}

// An empty path means the root and is printed as "/", so that the message still names something.
int CacheTool::Refuse(const std::string& path, const char* why) {
  err_ += "mgr-cache: " + (path.empty() ? std::string("/") : path) + ": " + why + "\n";
  return 1;
}

void CacheTool::Print(const CacheItemList& items) {
  for (const CacheItemPtr& item : items) out_ += EntryLine(*item);
}

int CacheTool::Show(const std::wstring& id, ShownFolder* shown) {
  return view_->ShowFolder(id, shown) ? 0 : Fail("listing of " + Utf8(id), -1);
}

// For names {a, b} this shows the root, finds folder a, shows a and finds b; the listing and
// parentId left behind are those of a, not of b. With no names the item stays null, which means
// the root, and the listing is the root's own.
int CacheTool::Walk(const std::vector<std::wstring>& names, const std::string& path, Found* found) {
  std::wstring folderId = CCacheManager::kRootId;
  if (int rc = Show(folderId, &found->listing)) return rc;
  found->item.reset();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // On the first round the item is null and the root's list is already there; later rounds have
    // to show the folder found in the round before.
    if (found->item) {
      folderId = found->item->Id;
      if (int rc = Show(folderId, &found->listing)) return rc;
    }
    found->item.reset();
    for (const CacheItemPtr& item : found->listing.items) {
      // A name in the middle of the path must be a folder, so a file of the same name is passed
      // over. The last name takes either kind, and the first match in display order wins.
      const bool wanted = i + 1 == names.size() || item->IsFile == kCacheItemFolder;
      if (wanted && item->Name == names[i]) {
        // A copy is kept because the next Show replaces the list this item lies in.
        found->item = item->Copy();
        break;
      }
    }
    if (!found->item) return Refuse(path, "no such file or folder");
  }
  found->parentId = folderId;
  return 0;
}

int CacheTool::Find(const std::string& path, Found* found) { return Walk(PathNames(path), path, found); }

// For "a/b/c" the name is c and the walk covers {a, b}; for "c" the walk is empty and the parent
// is the root. A path without names is refused, as there is nothing to create.
int CacheTool::FindParent(const std::string& path, Found* parent, std::wstring* name) {
  std::vector<std::wstring> names = PathNames(path);
  if (names.empty()) return Refuse(path, "no name given");
  *name = names.back();
  names.pop_back();
  if (int rc = Walk(names, path, parent)) return rc;
  if (!parent->Folder()) return Refuse(path, "no such folder");
  // Walk leaves the list of the folder that holds the parent, so the parent itself is shown now.
  // The root needs no second request, since Walk has just shown it.
  return parent->item ? Show(parent->Id(), &parent->listing) : 0;
}

// A time-out fails with -1, while an answer that succeeded() rejects fails with its own status,
// from which the exit status is taken. The message must be the one this kind of edit is answered
// with, or the wait runs to its end.
int CacheTool::Answer(const char* what, plat::UINT message, bool (*succeeded)(int status)) {
  int status = 0;
  if (!view_->WaitAnswer(message, &status)) return Fail(std::string(what) + " answer", -1);
  if (!succeeded(status)) return Fail(what, status);
  out_ += "result: " + std::to_string(status) + "\n";
  return 0;
}

// The cache goes on showing the rows Cache.db held when a listing fails, as the view shows
// them; they may no longer be the cloud's, which the note says.
void CacheTool::NoteCached(const std::string& path, const std::wstring& folderId) {
  const std::int32_t failure = cache_->ListingFailure(folderId);
  if (failure == 0) return;
  err_ += "mgr-cache: " + (path.empty() ? std::string("/") : path) + ": the listing failed with result " +
          std::to_string(failure) + "; these are the cached entries\n";
}

int CacheTool::Sync(const Args&) {
  if (int rc = Start()) return rc;
  ShownFolder root;
  if (int rc = Show(CCacheManager::kRootId, &root)) return rc;
  // The loop must run on this thread while the scan goes on, because the view's window gets its
  // messages here. The limit of 600000 ms is ten minutes.
  if (plat::RunLoopUntil([this] { return cache_->ScanComplete(); }, kSyncWaitMs) != plat::LoopEnd::Done) {
    return Fail("sync", -1);
  }
  std::int64_t folders = 0;
  std::int64_t files = 0;
  if (!CacheRows(cache_->GetDbPath()).Count(&folders, &files)) return Fail("count", -1);
  out_ += "folders: " + std::to_string(folders) + "\nfiles: " + std::to_string(files) + "\n";
  return 0;
}

int CacheTool::Ls(const Args& args) {
  if (int rc = Start()) return rc;
  const std::string path = args.empty() ? "" : args[0];
  Found found;
  if (int rc = Find(path, &found)) return rc;
  // For a file the list that was shown is its folder's, so a failed listing is looked up under
  // parentId.
  if (!found.Folder()) {
    out_ += EntryLine(*found.item);
    NoteCached(path, found.parentId);
    return 0;
  }
  // A null item is the root, whose list Walk has already fetched; another folder still has to be
  // shown, since the list at hand is that of its parent.
  if (found.item) {
    if (int rc = Show(found.Id(), &found.listing)) return rc;
  }
  Print(found.listing.items);
  NoteCached(path, found.Id());
  return 0;
}

int CacheTool::Search(const Args& args) {
  if (int rc = Start()) return rc;
  // The cache thread serves nothing before the view's first folder request.
  ShownFolder shown;
  if (int rc = Show(CCacheManager::kRootId, &shown)) return rc;
  if (!view_->Search(plat::FromUtf8(args[0]), &shown)) return Fail("search", -1);
  Print(shown.items);
  return 0;
}

int CacheTool::Mkdir(const Args& args) {
  if (int rc = Start()) return rc;
  Found parent;
  std::wstring name;
  if (int rc = FindParent(args[0], &parent, &name)) return rc;
  tagCreateCatalogParam request;
  request.parentCatalogID = parent.Id();
  request.newCatalogName = name;
  // A non-zero return ends the command here, without waiting for an answer.
  if (cache_->mkdir(parent.Id(), request) != 0) return Fail("mkdir", -1);
  return Answer("mkdir", WM_MKDIR);
}

int CacheTool::Rename(const Args& args) {
  if (int rc = Start()) return rc;
  Found found;
  if (int rc = Find(args[0], &found)) return rc;
  if (!found.item) return Refuse(args[0], kRootStays);
  const std::wstring name = plat::FromUtf8(args[1]);
  // Folders and files differ in request, manager call and answer message; the three have to be
  // changed together.
  if (found.Folder()) {
    tagUpdateCatalogInfoParam request;
    request.catalogID = found.Id();
    request.catalogName = name;
    // static_cast checks nothing: it relies on the test of Folder() above, as the cast to
    // CacheFile below relies on its being false.
    const auto& folder = static_cast<const CacheFolder&>(*found.item);
    if (cache_->updateCatalogInfo(request, found.parentId, folder) != 0) return Fail("rename", -1);
    return Answer("rename", WM_UPDATE_CATALOG);
  }
  tagUpdateContentInfoParam request;
  request.contentID = found.Id();
  request.contentName = name;
  if (cache_->updateFile(static_cast<const CacheFile&>(*found.item), request) != 0) return Fail("rename", -1);
  return Answer("rename", WM_UPDATE_CONTENT);
}

int CacheTool::Mv(const Args& args) {
  if (int rc = Start()) return rc;
  Found target;
  if (int rc = Find(args[1], &target)) return rc;
  if (!target.Folder()) return Refuse(args[1], "not a folder");
  // Find leaves the list of the folder that holds the target. The move needs the name path and id
  // path of the target itself, so it is shown once more, unless it is the root.
  if (target.item) {
    if (int rc = Show(target.Id(), &target.listing)) return rc;
  }
  CacheMoveTarget place{target.listing.namePath, target.listing.path, {}};
  Found found;
  if (int rc = Find(args[0], &found)) return rc;
  if (!found.item) return Refuse(args[0], kRootStays);
  tagMoveContentCatalogParam request;
  request.newCatalogID = target.Id();
  if (found.Folder()) {
    // A folder is sent by id and its name is added to place as well; a file is sent by id alone.
    request.catalogInfoList.push_back(found.Id());
    place.folderNames.push_back(found.item->Name);
  } else {
    request.contentInfoList.push_back(found.Id());
  }
  if (cache_->move(request, place) != 0) return Fail("mv", -1);
  return Answer("mv", WM_MOVEEX);
}

int CacheTool::Rm(const Args& args) {
  if (int rc = Start()) return rc;
  Found found;
  if (int rc = Find(args[0], &found)) return rc;
  if (!found.item) return Refuse(args[0], kRootStays);
  MgtVirDirInfoReq request;
  (found.Folder() ? request.catalogIDList : request.contentIDList).push_back(found.Id());
  if (cache_->deleteFile(request, view_->Handle()) != 0) return Fail("rm", -1);
  // DeleteSucceeded replaces the default test because an entry the cloud no longer has also counts
  // as deleted.
  if (int rc = Answer("rm", WM_DELETE_FILE, &DeleteSucceeded)) return rc;
  if (!found.Folder()) return 0;
  // A folder's rows leave Cache.db in the background; the next run reads it without them.
  CacheRows rows(cache_->GetDbPath());
  const std::wstring id = found.Id();
  // The answer is already printed at this point, so a time-out here reports failure for the cached
  // rows, not for the deletion itself.
  if (plat::RunLoopUntil([&] { return !rows.HasFolder(id); }, kDeleteWaitMs) != plat::LoopEnd::Done) {
    return Fail("rm of the cached rows", -1);
  }
  return 0;
}
