#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Manager/ScanNode.h"

class CSqliteManager;
class CCatalogInfoTable;
class CFileInfoTable;
class CCalTime;

// What the scanner's writer uses of Cache.db and of the manager. The references must outlive
// the writer; every function runs on the cache thread.
struct ScanStore {
  CSqliteManager& connection;
  CCatalogInfoTable& folders;
  CFileInfoTable& files;
  // Queues folders whose rows and subtrees are deleted in the background.
  std::function<void(const std::vector<std::wstring>& ids)> deleteSubtrees;
  // Stores a KeyValueTable value (key 0 the sync token, key 1 the snapshot token).
  std::function<bool(int key, const std::wstring& value)> storeValue;
  // Hands items to the item-release thread; empties the list.
  std::function<void(CacheItemList& items)> release;
};

// Writes the scanner's pages into CatalogInfo and FileInfo, one folder per SaveNext, each in
// a transaction of its own. Cache thread only.
//
// A folder is written under its parent's row, which gives its NamePath and Path; a folder
// whose parent has no row yet (listed later, or in a later page) and the files of a folder
// without a row wait, and are tried again once other folders were written, also in later
// pages. The page's tokens are stored only once nothing of it or of an earlier page waits,
// so a restart syncs again what was not written; at the end of a complete listing, folders
// whose parent never came are given up (logged). The root's row is made when missing.
//
// Rows are compared in full (entity tag, name, time and place): an unchanged row is not
// written; a folder that moved or was renamed takes its descendants' paths along.
class CScanWriter {
 public:
  static constexpr wchar_t kRootName[] = L"我的文件";

  explicit CScanWriter(ScanStore store) : store_(std::move(store)) {}
  CScanWriter(const CScanWriter&) = delete;
  CScanWriter& operator=(const CScanWriter&) = delete;

  // A page that arrived, with its tokens; last when the listing is complete with it.
  void TakePage(ScanNodeList nodes, const std::wstring& syncToken, const std::wstring& snapshotToken, bool last);
  // Writes the next folder; false once the page (and what waited, where it could be
  // written) is done.
  bool SaveNext();
  // False when the page's tokens could not be stored: no further page is asked for until the
  // cache starts again, from the tokens stored before.
  bool MayGoOn() const { return mayGoOn_; }
  // Folders waiting for their parent.
  std::size_t Waiting() const { return waiting_.size(); }
  // True once when rows were written or deleted since the last call.
  bool TakeChange() { return std::exchange(changed_, false); }

 private:
  enum class Saved { kWritten, kNoParent };

  Saved SaveTo(ScanNode& node);
  // Both take the folder's stopwatch, which logs the slow stretches of its writing.
  Saved SaveFolderRow(ScanNode& node, std::unique_ptr<CacheFolder>& folderRow, CCalTime& timer);
  void SaveFiles(ScanNode& node, const CacheFolder& folderRow, CCalTime& timer);
  std::unique_ptr<CacheFolder> ReadFolder(const std::wstring& id);
  // The stored rows of those files, wherever they are.
  CacheItemList ReadStoredFiles(const std::vector<std::unique_ptr<CacheFile>>& files);
  std::unique_ptr<CacheFolder> RootRow();
  void Check(bool written);  // notes a failed write: the folder's transaction is rolled back
  void Wrote(bool written);  // a write of rows: Check, and the catalogue changed
  void AbsorbWaiting(ScanNode& node);
  void FinishPage();

  ScanStore store_;
  ScanNodeList nodes_;    // of the page being written, oldest first
  ScanNodeList waiting_;  // waiting for their parent's row, oldest first
  bool progress_ = false;  // a folder was written since the waiting ones were last tried
  bool pageOpen_ = false;
  bool last_ = false;
  bool mayGoOn_ = true;
  bool writeFailed_ = false;
  bool changed_ = false;
  std::wstring syncToken_;
  std::wstring snapshotToken_;
};
