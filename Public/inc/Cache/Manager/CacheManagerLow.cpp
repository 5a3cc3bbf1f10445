// The low-priority cycle of the cache thread: the request slots served every time, and one
// housekeeping step in rotation.
#include <algorithm>
#include <mutex>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "Log/Log.h"

namespace {

constexpr const wchar_t* kFullPathFn = L"CCacheManager::GetFullPathInfo";
constexpr std::size_t kDeleteBatch = 10;
constexpr plat::DWORD kLowStepLogMs = 1000;
constexpr std::int32_t kBigThumbBit = 0x10000;

// The values are positions in the rotation of lowPhase. The gaps 1, 3 and 5 are cycles without a
// housekeeping step, and kPhaseDeleteFile must stay the highest because RunLowPhase uses it as the
// upper bound.
enum LowPhase {
  kPhaseParentId = 0,
  kPhaseSaveDownloadState = 2,
  kPhaseSaveThumbState = 4,
  kPhaseUpdateOtherFolder = 6,
  kPhaseBigThumbState = 7,
  kPhaseDeleteFile = 8,
};

// The next component of text from pos up to sep (or its end); pos moves past the separator.
std::wstring NextComponent(const std::wstring& text, std::size_t& pos, wchar_t sep) {
  // pos must not exceed text.size(), or substr throws. After the last component pos becomes size()
  // + 1, which marks the end: "a/b" gives "a" with pos 2, then "b" with pos 4. An empty text gives
  // one empty component.
  const std::size_t end = text.find(sep, pos);
  std::wstring part = text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
  pos = end == std::wstring::npos ? text.size() + 1 : end + 1;
  return part;
}

// Up to kDeleteBatch ids taken from the front of the list.
std::vector<std::wstring> TakeBatch(std::vector<std::wstring>& ids) {
  const std::size_t n = std::min(ids.size(), kDeleteBatch);
  std::vector<std::wstring> batch(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
  ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
  return batch;
}

}  // namespace

// Serves the four request slots on every call, then runs one phase. lowPhase is advanced before
// RunLowPhase, so that a reset to 0 made there is not overwritten. A full rotation takes nine
// calls, phases 0 to 8.
void CCacheManager::CacheThreadLow() {
  Timed(L"CacheThreadLow", kLowStepLogMs, [this] {
    ServeChildName();
    ServeNamePath();
    GetFullPathInfo();
    ServeQueryItem();
  });
  const int phase = lowPhase;
  lowPhase = phase + 1;
  RunLowPhase(phase);
  LowCycleHook();
}

void CCacheManager::RunLowPhase(int phase) {
  switch (phase) {
    case kPhaseParentId:
      return Timed(L"GetParentID", kLowStepLogMs, [this] { ServeParentId(); });
    case kPhaseSaveDownloadState:
      return Timed(L"SaveDownloadState", kLowStepLogMs, [this] { SaveDownloadState(); });
    case kPhaseSaveThumbState:
      return Timed(L"SaveThumbState", kLowStepLogMs, [this] { SaveThumbState(); });
    case kPhaseUpdateOtherFolder:
      return Timed(L"UpdateOtherFolder", kLowStepLogMs, [this] { UpdateOtherFolder(); });
    case kPhaseBigThumbState:
      return Timed(L"UpdateBigThumbState", kLowStepLogMs, [this] { ServeBigThumbState(); });
    case kPhaseDeleteFile:
      Timed(L"DeleteFile", kLowStepLogMs, [this] { DeleteVanished(); });
      lowPhase = 0;
      return;
    default:
      // An idle phase such as 3 leaves lowPhase at the 4 already stored; a value outside 0 to 8
      // restarts the rotation.
      if (phase < 0 || phase > kPhaseDeleteFile) lowPhase = 0;  // the other phases have no step here
  }
}

// Answers with the child folders of the requested folder; an empty id means the first entry of
// path, or the root when path is empty. The result is 1 even if the folder's row does not load,
// and the child list is then empty.
void CCacheManager::ServeChildName() {
  if (childNameSlot.flag.load(std::memory_order_acquire) == 0) return;
  if (childNameSlot.folderId.empty()) childNameSlot.folderId = path.empty() ? kRootId : path.front().Id;
  childNameSlot.children.clear();
  childNameSlot.result = 1;
  std::unique_ptr<CacheFolder> row;
  if (LoadFolderRow(childNameSlot.folderId, row)) {
    std::vector<std::pair<std::wstring, std::wstring>> names;
    database->ReadChildFolderNames(row->Id, names);
    for (auto& [id, name] : names) childNameSlot.children.push_back({id, name, {}});
  }
  // Cleared so that a later request that sets no id gets the default folder again. The slot is
  // lowered last, once the answer is complete.
  childNameSlot.folderId.clear();
  LowerSlot(childNameSlot);
}

void CCacheManager::ServeParentId() {
  if (parentIdSlot.flag.load(std::memory_order_acquire) == 0) return;
  const std::wstring& id = parentIdSlot.itemId;
  // The id may belong to a folder or a file, so the file table is asked only when the folder table
  // has no answer. An empty id leaves parentId as it was.
  if (!id.empty() && !database->Folders().GetCatalogParentId(id, parentIdSlot.parentId)) {
    database->Files().GetFileParentId(id, parentIdSlot.parentId);
  }
  LowerSlot(parentIdSlot);
}

// The answer is the row's Path; if no row loads, the slot's path keeps its earlier value.
void CCacheManager::ServeNamePath() {
  if (namePathSlot.flag.load(std::memory_order_acquire) == 0) return;
  std::wstring id = namePathSlot.itemId;
  CutIdPath(id);
  std::unique_ptr<CacheFolder> row;
  if (LoadFolderRow(id, row)) namePathSlot.path = row->Path;
  LowerSlot(namePathSlot);
}

void CCacheManager::ServeQueryItem() {
  if (queryItemSlot.flag.load(std::memory_order_acquire) == 0) return;
  LoadFolderRow(queryItemSlot.folderId, queryItemSlot.row);  // frees a row a timed-out caller left
  LowerSlot(queryItemSlot);
}

// Uses the current folder's row when the ids match, which saves a database read, and loads the row
// otherwise. loaded owns that row and must live until the pairs are built. If no row is found the
// answer is an empty list.
void CCacheManager::GetFullPathInfo() {
  if (fullPathSlot.flag.load(std::memory_order_acquire) == 0) return;
  fullPathSlot.pairs.clear();
  std::unique_ptr<CacheFolder> loaded;
  const CacheFolder* row = curFolderItem.get();
  if (row == nullptr || row->Id != fullPathSlot.folderId) {
    LoadFolderRow(fullPathSlot.folderId, loaded);
    row = loaded.get();
  }
  if (row != nullptr) {
    fullPathSlot.pairs = PairPath(row->Path, row->NamePath);
    if (row->NamePath.empty()) RenamePairsFromRows(fullPathSlot.pairs);
  }
  LowerSlot(fullPathSlot);
}

// Pairs the ids of Path ("/") with the names of NamePath ("\") from the top, until Path has
// no further component or NamePath ends.
std::vector<CachePathPair> CCacheManager::PairPath(const std::wstring& idPath, const std::wstring& namePath) {
  std::vector<CachePathPair> pairs;
  std::size_t idPos = 0;
  std::size_t namePos = 0;
  // "a/b" with "X\Y" gives (a, X) and (b, Y). The shorter path decides the length, and since the
  // test comes after the body there is at least one pair, even for two empty paths.
  do {
    std::wstring id = NextComponent(idPath, idPos, L'/');
    std::wstring name = NextComponent(namePath, namePos, L'\\');
    pairs.push_back({std::move(id), std::move(name)});
  } while (idPos <= idPath.size() && namePos <= namePath.size());
  return pairs;
}

void CCacheManager::RenamePairsFromRows(std::vector<CachePathPair>& pairs) {
  MGR_LOG(CLog::kInfo, kFullPathFn, L"[GetFullPathInfo] NamePath为空");
  MGR_LOG(CLog::kInfo, kFullPathFn, L"[GetFullPathInfo] 获取路径ID,Size:%d", static_cast<int>(pairs.size()));
  std::vector<std::wstring> ids;
  for (const CachePathPair& pair : pairs) ids.push_back(pair.Id);
  CacheItemList rows;
  if (LoadItemsByIds(ids, kCacheItemFolder, rows)) {
    MGR_LOG(CLog::kInfo, kFullPathFn, L"[GetFullPathInfo] 根据ID List查询详细信息成功, Size:%d",
            static_cast<int>(rows.size()));
    // Names are matched to ids by position, so a missing row would shift those after it. On a
    // different count the pairs stay unchanged; the order of rows must follow ids.
    if (!rows.empty() && rows.size() == ids.size()) {
      for (std::size_t i = 0; i < rows.size(); ++i) pairs[i] = {ids[i], rows[i]->Name};
      MGR_LOG(CLog::kInfo, kFullPathFn, L"[GetFullPathInfo] 重置NamePath返回结果，Size:%d",
              static_cast<int>(pairs.size()));
    }
  }
  ReleaseItems(rows);
}

// A change of the current folder, or of a folder it shows (for RefreshFolder), lists the
// current folder again.
void CCacheManager::UpdateOtherFolder() {
  if (folderChangedSlot.flag.load(std::memory_order_acquire) == 0) return;
  if (curFolderItem) {
    const std::wstring& id = folderChangedSlot.folderId;
    bool shown = false;
    // The shown items are searched only when the request sets children to 1, and viewLock is
    // released before SetRefresh is called.
    if (folderChangedSlot.children == 1) {
      std::lock_guard guard(viewLock);
      shown = folderGetter->FindShown(id) != nullptr;
    }
    if (id == curFolderItem->Id || shown) SetRefresh();
  }
  LowerSlot(folderChangedSlot);
}

void CCacheManager::ServeBigThumbState() {
  if (bigThumbSlot.flag.load(std::memory_order_acquire) == 0) return;
  std::vector<CacheItem*> marked;
  std::lock_guard guard(viewLock);  // the marked items stay listed until they are written
  for (const CacheItemPtr& item : folderGetter->AllItems()) {
    auto* file = dynamic_cast<CacheFile*>(item.get());
    if (file == nullptr || file->BigThumbnailUrl.empty()) continue;
    auto id = std::find(bigThumbSlot.fileIds.begin(), bigThumbSlot.fileIds.end(), file->Id);
    if (id == bigThumbSlot.fileIds.end()) continue;
    // Keeps the low 16 bits and replaces everything above them with the big-thumbnail bit: 0x20003
    // becomes 0x10003.
    file->Thumbnail = (file->Thumbnail & 0xFFFF) | kBigThumbBit;
    marked.push_back(file);
    bigThumbSlot.fileIds.erase(id);
  }
  bigThumbSlot.fileIds.clear();
  // Lowered before the database write, so the requester does not wait for the transaction. From
  // here on only marked is used, not the slot.
  LowerSlot(bigThumbSlot);
  if (marked.empty()) return;
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  if (database->Files().UpdateThumbnailStates(marked)) {
    db.CommitTransaction();
  } else {
    db.RollbackTransaction();
  }
}

// Marks the listed files whose thumbnails have finished and writes them in one transaction. When
// none of the ids is listed, no transaction is opened.
void CCacheManager::SaveThumbState() {
  std::vector<std::wstring> ids;
  if (!thumbnails->TakeFinishedIds(ids)) return;
  std::vector<CacheItem*> ready;
  std::lock_guard guard(viewLock);  // the ready items stay listed until they are written
  folderGetter->SetThumbnailReady(ids, ready);
  if (ready.empty()) return;
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  database->Files().UpdateThumbnailStates(ready);
  db.CommitTransaction();
}

// Removes at most ten file ids and ten folder ids per turn in one transaction, which keeps each
// step short. With 25 files waiting, three turns take 10, 10 and 5. The ids leave the pending
// lists as they are taken.
void CCacheManager::DeleteVanished() {
  if (deletedFileIds.empty() && deletedFolderIds.empty()) return;
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  const std::vector<std::wstring> files = TakeBatch(deletedFileIds);
  if (!files.empty()) database->Files().DeleteFiles(files);
  const std::vector<std::wstring> folders = TakeBatch(deletedFolderIds);
  if (!folders.empty()) database->AddDeleteIds(folders);
  db.CommitTransaction();
}
