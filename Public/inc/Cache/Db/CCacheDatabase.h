#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"
#include "Cache/Db/CKeyValueTable.h"
#include "Cache/Db/CPubAccInfoTable.h"
#include "Cache/Db/CSharerTable.h"
#include "Cache/Db/CSqliteManager.h"
#include "Cache/Db/CSubtreeDeleter.h"
#include "Cache/Db/CacheItemRefs.h"

// The cache manager's handle on Cache.db: the one connection of the cache thread, a table
// object per table on it, the operations the cache thread runs, and the subtree deleter.
//
// Cache kinds and their tables: 0 (own files) CatalogInfo, FileInfo, KeyValueTable; 1 and 2
// (received and sent shares) and SharerTable; 3 and above (public accounts) CatalogInfo,
// FileInfo, PubAccInfo, KeyValueTable.
//
// Threads: everything but AddDeleteIds and StopDeleter runs on the cache thread. The deleter
// works on its own thread over its own connection to the file; the cache thread's
// transactions (BeginTransaction on Connection()) take in only the cache thread's
// statements. No lock of this object is held while another is taken.
class CCacheDatabase {
 public:
  // Where a moved folder goes.
  struct FolderPlace {
    std::wstring Id;
    std::wstring ParentId;
    std::wstring Path;
    std::wstring NamePath;
  };

  explicit CCacheDatabase(int kind = 0, plat::Clock& clock = plat::ProcessClock());
  virtual ~CCacheDatabase();  // stops the deleter (joined), then closes the connection
  CCacheDatabase(const CCacheDatabase&) = delete;
  CCacheDatabase& operator=(const CCacheDatabase&) = delete;

  // Opens (creating) the file for this cache and for its deleter; the journal goes to WAL
  // mode so that the deleter's connection and the cache thread's work side by side. False
  // when it cannot be opened; every later operation then fails.
  bool Open(const std::wstring& path);
  // Creates the tables of the kind (with their indexes); false at the first failure.
  bool CreateTables();

  CSqliteManager& Connection() { return m_connection; }
  CCatalogInfoTable& Folders() { return m_folderTable; }
  CFileInfoTable& Files() { return m_fileTable; }
  CKeyValueTable& KeyValues() { return m_keyValueTable; }
  CSharerTable& Sharers() { return m_sharerTable; }
  CPubAccInfoTable& PubAccs() { return m_pubAccTable; }

  // The folder rows / file rows of a parent appended as new items; rows that cannot be read
  // are dropped. False when the select fails.
  bool ReadFolderChildren(const std::wstring& parentId, CacheItemList& out);
  bool ReadFileChildren(const std::wstring& parentId, CacheItemList& out);
  // (id, name) of each child folder, appended.
  bool ReadChildFolderNames(const std::wstring& parentId, std::vector<std::pair<std::wstring, std::wstring>>& out);

  // Full-row writes; folders (IsFile 0) to CatalogInfo, files to FileInfo. An empty list does
  // nothing and is true; a null item is false.
  bool UpdateFolderRows(const CacheItemRefs& items);
  bool UpdateFileRows(const CacheItemRefs& items);
  bool UpdateRow(const CacheItem* item);
  bool InsertRow(const CacheItem* item);
  bool InsertFolderRows(const CacheItemRefs& items);
  bool InsertFileRows(const CacheItemRefs& items);

  // Sets ParentId, Path and NamePath of the moved folder and rewrites the Path and NamePath
  // prefixes of every row below it (folders and files), so that they follow it. Run it
  // inside the caller's transaction with the rest of the move.
  bool MoveFolderRow(const FolderPlace& place);
  // Per item, by its kind (folders in CatalogInfo, the others in FileInfo):
  // ShareType := (ShareType & keepMask) | setBits. Each row keeps its own other bits.
  bool SetShareBits(const CacheItemRefs& items, int keepMask, int setBits);

  // The scanner's sync and snapshot tokens (KeyValueTable keys 0 and 1); true only when
  // both were read.
  bool ReadScannerKeys(std::wstring& syncToken, std::wstring& snapshotToken);

  // Queues folder ids whose subtrees (and own rows) the deleter removes; returns 1. Any
  // thread.
  int AddDeleteIds(const std::vector<std::wstring>& ids);
  // Stops the deleter and joins it (bounded); queued ids stay. Any thread; called by the
  // destructor.
  void StopDeleter();
  // For tests: the deleter's queue and thread.
  CSubtreeDeleter& Deleter() { return m_deleter; }

 private:
  static constexpr int kBusyWaitMs = 10000;

  bool ReadRows(CCacheStatement& statement, bool files, CacheItemList& out);

  const int m_kind;
  CSqliteManager m_connection;
  CCatalogInfoTable m_folderTable{m_connection};
  CFileInfoTable m_fileTable{m_connection};
  CPubAccInfoTable m_pubAccTable{m_connection};
  CKeyValueTable m_keyValueTable{m_connection};
  CSharerTable m_sharerTable{m_connection};
  CSubtreeDeleter m_deleter;
};
