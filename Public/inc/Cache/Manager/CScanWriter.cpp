/*
 * Drains scanned pages into the folder and file tables, one node per SaveNext call. TakePage
 * queues nodes left over from earlier pages ahead of the new ones; SaveNext takes the front node,
 * folds waiting nodes of the same folder into it and writes it through SaveTo, folder row first
 * because the files copy their NamePath from it. A node without a parent row moves to waiting_ and
 * is tried again after a round that made progress. Failed writes meet in writeFailed_, which
 * decides between commit and rollback. FinishPage then settles the page's tokens.
 */
#include "Cache/Manager/CScanWriter.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheStatement.h"
#include "Cache/Db/CCalTime.h"
#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"
#include "Cache/Db/CSqliteManager.h"
#include "Log/Log.h"
#include "plat/Format.h"
#include "StaticTable/StaticTable.h"

namespace {

template <class Item>
bool Holds(const std::vector<std::unique_ptr<Item>>& items, const std::wstring& id) {
  return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->Id == id; });
}

bool Holds(const std::vector<std::wstring>& ids, const std::wstring& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The Id is not compared, since the stored row was read by it. Path and NamePath must be derived
// from the parent before the call.
bool SameFolder(const CacheFolder& a, const CacheFolder& b) {
  return a.Etage == b.Etage && a.Name == b.Name && a.UpdateTime == b.UpdateTime && a.ParentId == b.ParentId &&
         a.Path == b.Path && a.NamePath == b.NamePath;
}

// ParentId is left out because SaveFiles has already split off files stored under another folder.
// A difference in Digest, ContentSize or the thumbnail addresses alone does not count as a change.
bool SameFile(const CacheFile& a, const CacheFile& b) {
  return a.Etage == b.Etage && a.Name == b.Name && a.UpdateTime == b.UpdateTime && a.NamePath == b.NamePath;
}

// Copies the listed fields one by one, so that the stored row keeps everything else it holds, such
// as its ParentId.
void TakeListedFields(CacheFile& row, const CacheFile& listed) {
  row.Name = listed.Name;
  row.ThumbnailUrl = listed.ThumbnailUrl;
  row.BigThumbnailUrl = listed.BigThumbnailUrl;
  row.UpdateTime = listed.UpdateTime;
  row.Etage = listed.Etage;
  row.Digest = listed.Digest;
  row.ContentSize = listed.ContentSize;
  row.NamePath = listed.NamePath;
}

// The waiting node's files and removals go before the newer node's own, unless the newer one
// says otherwise about the same file.
void Absorb(ScanNode& newer, ScanNode& older) {
  // The folder's whole subtree is going, so nothing the older node carried matters any more.
  if (newer.removed) return;
  // A node that brings only files takes over the waiting row with its parent and name, so that the
  // folder can still be created from it.
  if (!newer.row && older.row) {
    newer.row = std::move(older.row);
    newer.ParentId = older.ParentId;
    newer.Name = older.Name;
  }
  // With older files A and B and removal C, and newer file C and removal A, the result is files B
  // and C and removal A: the newer word on A and C wins.
  std::vector<std::unique_ptr<CacheFile>> files;
  for (auto& f : older.files) {
    if (!Holds(newer.files, f->Id) && !Holds(newer.removedFileIds, f->Id)) files.push_back(std::move(f));
  }
  std::move(newer.files.begin(), newer.files.end(), std::back_inserter(files));
  newer.files = std::move(files);
  std::vector<std::wstring> removed;
  for (const std::wstring& id : older.removedFileIds) {
    if (!Holds(newer.files, id)) removed.push_back(id);
  }
  removed.insert(removed.end(), newer.removedFileIds.begin(), newer.removedFileIds.end());
  newer.removedFileIds = std::move(removed);
}

}  // namespace

void CScanWriter::TakePage(ScanNodeList nodes, const std::wstring& syncToken, const std::wstring& snapshotToken,
                           bool last) {
  // This overwrites nodes_, so the previous page must be drained first, that is, SaveNext has
  // returned false. Older nodes stay in front, which lets a newer node of the same folder absorb
  // them later.
  nodes_ = std::move(waiting_);
  waiting_.clear();
  std::move(nodes.begin(), nodes.end(), std::back_inserter(nodes_));
  progress_ = false;
  pageOpen_ = true;
  last_ = last;
  syncToken_ = syncToken;
  snapshotToken_ = snapshotToken;
}

bool CScanWriter::SaveNext() {
  if (nodes_.empty()) {
    // If child B is listed before its parent A, B goes to waiting_, A is written and sets
    // progress_, and B is then tried again. Resetting progress_ for each retry round ends the
    // loop: a round that writes nothing finishes the page.
    if (waiting_.empty() || !progress_) {
      FinishPage();
      return false;
    }
    nodes_ = std::move(waiting_);  // something was written: their parents may be there now
    waiting_.clear();
    progress_ = false;
  }
  ScanNodePtr node = std::move(nodes_.front());
  nodes_.erase(nodes_.begin());
  // Has to come before the write, so that what waited for this folder goes into the same
  // transaction.
  AbsorbWaiting(*node);
  if (!store_.connection.BeginTransaction()) {
    MGR_LOG(CLog::kError, L"CCacheScanner::SaveNext", L"[Scanner] no transaction for %s", node->Id);
  }
  // Check only ever raises the flag, so it is lowered here for each folder.
  writeFailed_ = false;
  const Saved saved = SaveTo(*node);
  const bool ended = writeFailed_ ? store_.connection.RollbackTransaction() : store_.connection.CommitTransaction();
  if (writeFailed_ || !ended) {
    MGR_LOG(CLog::kError, L"CCacheScanner::SaveNext", L"[Scanner] folder %s not written", node->Id);
  }
  // True although nothing was written: the caller has to come back, as other nodes may supply the
  // parent.
  if (saved == Saved::kNoParent) {
    waiting_.push_back(std::move(node));
    return true;
  }
  progress_ = true;
  CacheItemList files;
  for (auto& f : node->files) files.push_back(std::move(f));
  store_.release(files);
  return true;
}

void CScanWriter::AbsorbWaiting(ScanNode& node) {
  // Merging by Id keeps one node per folder, which is then written or waits as a whole. erase
  // returns the next position, so the iterator only steps on for nodes that stay.
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if ((*it)->Id != node.Id) {
      ++it;
      continue;
    }
    Absorb(node, **it);
    it = waiting_.erase(it);
  }
}

void CScanWriter::FinishPage() {
  // SaveNext may be called again with nothing left to do; the tokens of a page are handled once.
  if (!pageOpen_) return;
  pageOpen_ = false;
  // No later page can bring the missing parents after the last one. Clearing the list also lets
  // the tokens be stored below.
  if (last_ && !waiting_.empty()) {
    MGR_LOG(CLog::kWarn, L"CCacheScanner::SaveNext", L"[Scanner] %d folders without a parent given up",
            static_cast<int>(waiting_.size()));
    waiting_.clear();
  }
  if (!waiting_.empty()) {  // the page's tokens stay unstored until they are written
    mayGoOn_ = true;
    return;
  }
  // The snapshot token is only tried when the sync token was stored.
  mayGoOn_ = store_.storeValue(0, syncToken_) && store_.storeValue(1, snapshotToken_);
  if (!mayGoOn_) MGR_LOG(CLog::kError, L"CCacheScanner::SaveNext", L"[Scanner] tokens not stored");
}

CScanWriter::Saved CScanWriter::SaveTo(ScanNode& node) {
  // The removal is only queued and writes nothing in this transaction, so changed_ is set directly
  // and not through Wrote.
  if (node.removed) {
    store_.deleteSubtrees({node.Id});
    changed_ = true;
    return Saved::kWritten;
  }
  CCalTime timer(L"CCacheScanner::SaveTo*****************************");
  // The root is created on demand, so its own files never wait for a row.
  std::unique_ptr<CacheFolder> folderRow = node.Id == MY_FILE_ID ? RootRow() : ReadFolder(node.Id);
  timer.TimeOut(CCalTime::kDefaultThresholdMs, L"CCacheScanner::SaveTo::ReadFolder1");
  if (node.row && SaveFolderRow(node, folderRow, timer) == Saved::kNoParent) return Saved::kNoParent;
  // A node without a row of its own, for a folder that is not stored, has only files or removals
  // to offer and waits for the folder.
  if (!folderRow) return Saved::kNoParent;
  SaveFiles(node, *folderRow, timer);
  return Saved::kWritten;
}

// folderRow goes in as the stored row or null. After an insert it holds the new row, so that
// SaveFiles has one in either case.
CScanWriter::Saved CScanWriter::SaveFolderRow(ScanNode& node, std::unique_ptr<CacheFolder>& folderRow,
                                              CCalTime& timer) {
  const std::unique_ptr<CacheFolder> parent = node.ParentId == MY_FILE_ID ? RootRow() : ReadFolder(node.ParentId);
  if (!parent) return Saved::kNoParent;
  CacheFolder& row = *node.row;
  // Under a parent with NamePath R\A and Path r/a, a folder named B with Id b gets R\A\B and
  // r/a/b. With an empty parent Path the listed Path is kept.
  row.NamePath = parent->NamePath + L"\\" + row.Name;
  if (!parent->Path.empty()) row.Path = parent->Path + L"/" + row.Id;
  if (!folderRow) {
    Wrote(store_.folders.InsertCatalog(row));
    timer.TimeOut(CCalTime::kDefaultThresholdMs, L"CCacheScanner::SaveTo::Database.Insert");
    folderRow = std::move(node.row);
    return Saved::kWritten;
  }
  // Compared after the paths were derived, so a different place of the parent counts as a change
  // even when the listed fields are equal.
  if (SameFolder(*folderRow, row)) return Saved::kWritten;
  // Saved before the stored row is overwritten, because the rewrite of the descendants needs the
  // old paths as well as the new.
  const std::wstring oldPath = folderRow->Path;
  const std::wstring oldNamePath = folderRow->NamePath;
  folderRow->Name = row.Name;
  folderRow->UpdateTime = row.UpdateTime;
  folderRow->Etage = row.Etage;
  folderRow->ParentId = row.ParentId;
  folderRow->Path = row.Path;
  folderRow->NamePath = row.NamePath;
  Wrote(store_.folders.UpdateCatalog(*folderRow));
  // A new entity tag or time alone leaves the descendants untouched. Check is enough here, as
  // Wrote has already set changed_ for this folder.
  if (oldPath != row.Path || oldNamePath != row.NamePath) {
    Check(store_.folders.RewriteDescendantPaths(oldPath, row.Path, oldNamePath, row.NamePath));
    Check(store_.files.RewriteDescendantNamePaths(oldNamePath, row.NamePath));
  }
  timer.TimeOut(CCalTime::kDefaultThresholdMs, L"CCacheScanner::SaveTo::Database.Update");
  return Saved::kWritten;
}

void CScanWriter::SaveFiles(ScanNode& node, const CacheFolder& folderRow, CCalTime& timer) {
  // Done before the comparison below, since SameFile also looks at NamePath.
  for (auto& f : node.files) {
    f->NamePath = folderRow.NamePath;
    f->ParentId = node.Id;
  }
  if (!node.removedFileIds.empty()) {
    Wrote(store_.files.DeleteFiles(node.removedFileIds));
    timer.TimeOut(CCalTime::kDefaultThresholdMs,
                  plat::Format(L"CCacheScanner::Saveto::DeleteFile-%d", static_cast<int>(node.removedFileIds.size())));
  }
  if (node.files.empty()) return;
  CacheItemList existing = ReadStoredFiles(node.files);
  std::unordered_map<std::wstring_view, CacheFile*> stored;
  // The keys are views of the Id strings inside existing, and the mapped pointers refer to its
  // rows. existing must therefore stay unchanged until the updates are through.
  for (const CacheItemPtr& e : existing) stored.emplace(e->Id, static_cast<CacheFile*>(e.get()));
  std::vector<const CacheItem*> added;
  std::vector<const CacheItem*> movedIn;
  std::vector<const CacheItem*> changed;
  for (const auto& f : node.files) {
    const auto ex = stored.find(f->Id);
    if (ex == stored.end()) {
      // A file without a stored row is inserted. One stored under another parent is updated from
      // the listed record, and one in this folder is updated through its stored row, but only when
      // it differs.
      added.push_back(f.get());
    } else if (ex->second->ParentId != node.Id) {
      movedIn.push_back(f.get());
    } else if (!SameFile(*ex->second, *f)) {
      TakeListedFields(*ex->second, *f);
      changed.push_back(ex->second);
    }
  }
  // A file that moved in from another folder keeps its one row, which takes the listed one.
  if (!movedIn.empty()) Wrote(store_.files.UpdateFiles(movedIn));
  if (!added.empty()) Wrote(store_.files.InsertFiles(added));
  timer.TimeOut(CCalTime::kDefaultThresholdMs,
                plat::Format(L"CCacheScanner::SaveTo:InsertFile-%d", static_cast<int>(added.size())));
  if (!changed.empty()) Wrote(store_.files.UpdateFiles(changed));
  timer.TimeOut(CCalTime::kDefaultThresholdMs, L"CCacheScanner::SaveTo:UpdateFile");
  // Last, because stored and changed point into these rows.
  store_.release(existing);
}

std::unique_ptr<CacheFolder> CScanWriter::ReadFolder(const std::wstring& id) {
  CCacheStatement statement;
  // A failed query and a missing row both give null, and the callers treat either as a folder that
  // is not there.
  if (!store_.folders.QueryCatalogById(id, statement) || !statement.NextRow()) return nullptr;
  return ReadCatalogRow(statement.Get());
}

CacheItemList CScanWriter::ReadStoredFiles(const std::vector<std::unique_ptr<CacheFile>>& files) {
  CacheItemList rows;
  // With a limit of 100 ids, 250 files would take three queries: 0 to 99, 100 to 199 and 200 to
  // 249.
  for (std::size_t first = 0; first < files.size(); first += CFileInfoTable::kMaxIdsPerQuery) {
    std::vector<std::wstring> ids;
    const std::size_t end = std::min(files.size(), first + CFileInfoTable::kMaxIdsPerQuery);
    for (std::size_t i = first; i < end; ++i) ids.push_back(files[i]->Id);
    CCacheStatement statement;
    // A failed query has to fail the folder too: its files would look new and be inserted although
    // they have rows.
    Check(store_.files.QueryFilesByIds(ids, statement));
    while (statement.NextRow()) {
      if (auto row = ReadFileRow(statement.Get())) rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::unique_ptr<CacheFolder> CScanWriter::RootRow() {
  if (auto row = ReadFolder(MY_FILE_ID)) return row;
  auto root = std::make_unique<CacheFolder>();
  root->Id = MY_FILE_ID;
  root->Name = kRootName;
  root->NamePath = kRootName;
  root->Path = MY_FILE_ID;
  // The row is returned even when the insert fails; the raised flag then rolls the folder's
  // transaction back.
  Wrote(store_.folders.InsertCatalog(*root));
  return root;
}

void CScanWriter::Check(bool written) {
  if (!written) writeFailed_ = true;
}

void CScanWriter::Wrote(bool written) {
  // Set whether or not the write succeeded.
  changed_ = true;
  Check(written);
}
