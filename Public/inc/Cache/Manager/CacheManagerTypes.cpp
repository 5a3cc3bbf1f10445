// What differs between the kinds of cache: the rows a folder shows and where its listing
// pages come from.
#include "Cache/CacheItemRow.h"
#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/CCalTime.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheManager.h"

namespace {

constexpr plat::DWORD kShareTakeLogMs = 2000;

}  // namespace

// The sent-shares cache reads its shared folders under kRootId, whatever cur is; other types read
// the children of cur. False means the query could not be prepared, while a folder without rows
// gives true.
bool CCacheManager::ReadFolderRows(const FolderPathEntry& cur) {
  CCacheStatement statement;
  const bool prepared = cacheType == kSentSharesCache ? database->Folders().QuerySentShareCatalogs(kRootId, statement)
                                                      : database->Folders().QueryCatalogsByParent(cur.Id, statement);
  if (!prepared) return false;
  AdoptRows(statement, false);
  return true;
}

bool CCacheManager::ReadFileRows(const FolderPathEntry& cur) {
  CCacheStatement statement;
  // The sent-shares cache has one flat file list, so cur does not narrow it.
  const bool prepared = cacheType == kSentSharesCache ? database->Files().QueryAllFiles(statement)
                                                      : database->Files().QueryFilesByParent(cur.Id, statement);
  if (!prepared) return false;
  AdoptRows(statement, true);
  return true;
}

// Rows that cannot be read are skipped; a newer request stops the read.
void CCacheManager::AdoptRows(CCacheStatement& statement, bool files) {
  while (statement.NextRow()) {
    CacheItemPtr row = files ? CacheItemPtr(ReadFileRow(statement.Get())) : CacheItemPtr(ReadCatalogRow(statement.Get()));
    if (row) Adopt(std::move(row));
    // Tested after the row is adopted, so a stopped read leaves the rows so far in the list and
    // its callers still return true.
    if (NewerRequestWaits()) break;
  }
}

bool CCacheManager::TakeListedPage(const FolderPathEntry& cur, CacheItemList& folders, CacheItemList& files,
                                   bool& complete, bool& error) {
  // Outside the own-files cache a virtual folder gets its pages from the share results, any other
  // folder from the normal listing. False with nothing waiting for cur leaves the output arguments
  // untouched.
  if (cacheType != kOwnFilesCache && cur.virtualFolder != 0) {
    if (!listGetter->HasShareResultsFor(cur.Id)) return false;
    CCalTime timer(L"ReadSDKFiles1", kShareTakeLogMs, clock);
    return listGetter->FetchShareItems(folders, files, complete, error);
  }
  return listGetter->HasPendingFor(cur.Id) && listGetter->FetchItems(folders, files, complete, error);
}
