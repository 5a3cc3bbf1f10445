/*
 * Pairs catalogue operation codes with the CICatalog readers that turn their replies into records,
 * and gives the whole set to the dispatcher in one call. An asynchronous reply is then matched by
 * its code to a row, which runs the reader and the callback. Synchronous calls pass their reader
 * directly and need no row.
 */
#include "server/src/disk/CatalogFrame.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/disk/ICatalog.h"

namespace {

// Used where the request passes pUserData along; delete, count and multi-create pass nullptr
// instead, so their rows go without it.
constexpr RowForm kWithUserData{.userData = UserData::Record};
constexpr RowForm kCallbackMember{.lpFunction = CallbackMember::AfterParse};

}  // namespace

bool AddCatalogRows() {
  return CDispatchTable::AddRows({
      {EN_CATALOG_GETWHOLE, RecordRow<kWithUserData>(&CICatalog::ParseGetWholeCatalogRet)},
      {EN_CATALOG_LS, RecordRow<kWithUserData>(&CICatalog::ParseGetDiskRet)},
      {EN_CATALOG_MKDIR, RecordRow<kWithUserData>(&CICatalog::ParseCreateCatalogRet)},
      {EN_CATALOG_REMOVE, ResultRow(&CICatalog::ParseDelCatalog)},
      {EN_CATALOG_COPY, RecordRow<kWithUserData>(&CICatalog::ParseCopyContentCatalogRet)},
      {EN_CATALOG_MVOE, RecordRow<kWithUserData>(&CICatalog::ParseMoveContentCatalogRet)},
      {EN_CATALOG_UPDATE, RecordRow<kWithUserData>(&CICatalog::ParseUpdateCatalogInfoRet)},
      {EN_CATALOG_QUERY, RecordRow(&CICatalog::ParseQryCtnCtlgCountRet)},
      {EN_CATALOG_CREATEMULTICATALOG,
       RecordRow<kCallbackMember>(&CICatalog::ParseCreatMultiCatalog,
                                  {.nullCallback = L"stCreatMultiCatalogRet.lpFunction == NULL"})},
      {EN_CATALOG_SYNC_INFO, RecordRow<kWithUserData>(&CICatalog::ParseSyncDirInfo)},
      {EN_CATALOG_VIRDIRINFO, RecordRow<kWithUserData>(&CICatalog::ParseMgtVirDirInfo)},
      {EN_CATALOG_GETRECURSIVEDISK, RecordRow<kWithUserData>(&CICatalog::ParseGetRecursiveDiskRet)},
  });
}
