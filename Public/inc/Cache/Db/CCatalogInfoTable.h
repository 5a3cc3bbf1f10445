#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheStatement.h"
#include "Cache/Db/CSqliteManager.h"
#include "Cache/Db/CacheItemRefs.h"

// The folder table CatalogInfo of Cache.db: one row per cloud folder, its columns in the
// order ReadCatalogRow reads them. Statements on the given connection (which must outlive
// the table), with every value bound; no operation opens a transaction. Same thread rules as
// the connection.
//
// Operations on items take folders (CacheFolder and its kinds); any other item fails the
// operation. List operations stop at the first failing element, leaving the earlier ones
// applied. Deletes store ids as NormalizeCatalogId makes them; the others bind ids as given.
class CCatalogInfoTable {
 public:
  explicit CCatalogInfoTable(CSqliteManager& connection) : m_db(connection) {}

  // The table and its index on ParentId ("if not exists": harmless on every start).
  bool Create();

  // Full-row selects handed out for stepping; read each row with ReadCatalogRow.
  bool QueryCatalogsByParent(const std::wstring& parentId, CCacheStatement& statement);
  bool QueryCatalogById(const std::wstring& id, CCacheStatement& statement);
  // The sent-shares cache's folder list, the same in every folder: every row but the root's
  // (rootId), and a row whose ParentId is the text NULL.
  bool QuerySentShareCatalogs(const std::wstring& rootId, CCacheStatement& statement);
  // Rows whose name contains the keyword literally (LIKE, ASCII letters without case).
  bool SearchCatalogsByName(const std::wstring& keyword, CCacheStatement& statement);

  bool CatalogExists(const std::wstring& id);
  bool GetCatalogParentId(const std::wstring& id, std::wstring& parentId);
  // Appends (id, name) / the id of each child folder; false on a NULL text.
  bool ListCatalogIdsAndNames(const std::wstring& parentId, std::vector<std::pair<std::wstring, std::wstring>>& out);
  bool GetChildCatalogIds(const std::wstring& parentId, std::vector<std::wstring>& ids);

  // Inserts; an id already stored keeps its row and counts as success. An empty list is true.
  bool InsertCatalog(const CacheItem& item);
  bool InsertCatalogs(const CacheItemRefs& items);
  // For freshly listed folders: the state word and the progress stored as 0.
  bool InsertListedCatalogs(const CacheItemRefs& items);
  // Full-row updates by Id. An empty list is true.
  bool UpdateCatalog(const CacheItem& item);
  bool UpdateCatalogs(const CacheItemRefs& items);

  // An empty list is false and touches nothing.
  bool DeleteCatalogs(const std::vector<std::wstring>& ids);
  bool DeleteCatalogsByParent(const std::wstring& parentId);

  bool MoveCatalog(const std::wstring& id, const std::wstring& newParentId, const std::wstring& newPath,
                   const std::wstring& newNamePath);
  // After a folder moved or was renamed: every folder below it (Path under oldPath + "/")
  // gets newPath in place of that prefix, and every folder whose NamePath lies under
  // oldNamePath + "\" gets newNamePath in place of it.
  bool RewriteDescendantPaths(const std::wstring& oldPath, const std::wstring& newPath,
                              const std::wstring& oldNamePath, const std::wstring& newNamePath);
  // Per id: ShareType := (ShareType & keepMask) | setBits, a missing value taken as 0. An
  // empty list is true.
  bool UpdateCatalogShareBits(const std::vector<std::wstring>& ids, int keepMask, int setBits);

  // Read flags (the shares' caches): BeRead := 0 per id (an empty list is true); the number
  // of a parent's rows with the read value added to count, which is not reset first.
  bool SetCatalogsRead(const std::vector<std::wstring>& ids);
  bool CountCatalogsByRead(const std::wstring& parentId, int readValue, int& count);

 private:
  bool InsertEach(const CacheItemRefs& items, bool listed);

  CSqliteManager& m_db;
};
