#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/Db/CCacheStatement.h"
#include "Cache/Db/CSqliteManager.h"
#include "Cache/Db/CacheItemRefs.h"

// The file table FileInfo of Cache.db: one row per cloud file, its columns in the order
// ReadFileRow reads them. Same rules as CCatalogInfoTable: statements on the given
// connection, no transaction of its own; operations on items take files (any other item
// fails); list operations stop at the first failing element; deletes normalise ids.
class CFileInfoTable {
 public:
  static constexpr std::size_t kMaxIdsPerQuery = 500;

  explicit CFileInfoTable(CSqliteManager& connection) : m_db(connection) {}

  // The table, its index on ParentId and its index on FileStyle.
  bool Create();

  // Full-row selects handed out for stepping; read each row with ReadFileRow.
  bool QueryFilesByParent(const std::wstring& parentId, CCacheStatement& statement);
  bool QueryFileById(const std::wstring& id, CCacheStatement& statement);
  // The rows of those of the ids that have one, in no particular order; false for an empty
  // list or one longer than kMaxIdsPerQuery.
  bool QueryFilesByIds(const std::vector<std::wstring>& ids, CCacheStatement& statement);
  // Every row: the sent-shares cache's file list, the same in every folder.
  bool QueryAllFiles(CCacheStatement& statement);
  bool QueryFilesByStyle(int style, CCacheStatement& statement);
  // Rows whose name contains the keyword literally (LIKE, ASCII letters without case).
  bool SearchFilesByName(const std::wstring& keyword, CCacheStatement& statement);

  bool GetFileParentId(const std::wstring& id, std::wstring& parentId);

  // Inserts; an id already stored keeps its row and counts as success. An empty list is true.
  bool InsertFile(const CacheItem& item);
  bool InsertFiles(const CacheItemRefs& items);
  // For freshly listed files: the state word and the progress stored as 0.
  bool InsertListedFiles(const CacheItemRefs& items);
  // Full-row updates by Id. An empty list is true.
  bool UpdateFile(const CacheItem& item);
  bool UpdateFiles(const CacheItemRefs& items);
  // Only the Thumbnail column of each item's row. An empty list is true.
  bool UpdateThumbnailStates(const CacheItemRefs& items);

  // An empty list is false and touches nothing.
  bool DeleteFiles(const std::vector<std::wstring>& ids);
  bool DeleteFilesByParent(const std::wstring& parentId);

  bool MoveFile(const std::wstring& id, const std::wstring& newParentId, const std::wstring& newNamePath);
  // Every file whose NamePath is oldNamePath or lies under oldNamePath + "\" gets
  // newNamePath in place of that prefix.
  bool RewriteDescendantNamePaths(const std::wstring& oldNamePath, const std::wstring& newNamePath);
  // Per id: ShareType := (ShareType & keepMask) | setBits, a missing value taken as 0. An
  // empty list is true.
  bool UpdateFileShareBits(const std::vector<std::wstring>& ids, int keepMask, int setBits);

  // Read flags (the shares' caches): BeRead := 0 per id (an empty list is true); the number
  // of a parent's rows with the read value added to count, which is not reset first.
  bool SetFilesRead(const std::vector<std::wstring>& ids);
  bool CountFilesByRead(const std::wstring& parentId, int readValue, int& count);

 private:
  bool InsertEach(const CacheItemRefs& items, bool listed);

  CSqliteManager& m_db;
};
