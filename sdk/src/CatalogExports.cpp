/*
 * Exports folder and file-version operations as plain functions over CICatalog and CIContent. Each
 * export runs its body under its own name through RunNamingSession, RunPlain or an ExportFrame.
 * Asynchronous forms file the callback under an operation code before sending, so the dispatcher
 * knows it by the time a reply can arrive, and return the status of the send. Synchronous forms
 * file nothing and fill the caller's record or return only the status. Where the catalog class is
 * refreshed, that comes before the request, so the request uses the refreshed state.
 */
#include <atomic>
#include <cwchar>
#include <string>

#include "ClientRefresh.h"
#include "ExportFrame.h"
#include "LocalRecord.h"
#include "PhoneFolderOrder.h"
#include "QuorelSdk/SdkCatalog.h"
#include "server/src/disk/ICatalog.h"

namespace {
namespace catalog_exports {

// Serves as both the length of a page and the step between pages in ReadAllPages; the two must
// stay equal, or the ranges would overlap or leave gaps.
constexpr int kPageSize = 200;

// The folder's item count as the page gave it; an empty or non-numeric text counts as 0.
long ItemCount(const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 10); }

// Read between pages only; another thread may write it meanwhile.
bool StopAsked(int* stop) { return stop != nullptr && std::atomic_ref<int>(*stop).load() == 1; }

// Pages through the folder into ret; status holds the last completed page's status.
void ReadAllPages(tagGetDiskParam& param, tagGetDiskRet& ret, int* stop, int& status) {
  // With 450 items the ranges asked for are 1-200, 201-400 and 401-600, and the loop ends as 400 +
  // 200 >= 450. With exactly 400 items it ends after the second page, without asking for an empty
  // third.
  for (long offset = 0;; offset += kPageSize) {
    // Item numbers are 1-based and the end is inclusive, hence the + 1 on the start only. The
    // range is written into the caller's param, which keeps the last range asked for when the loop
    // ends.
    param.startNumber = std::to_wstring(offset + 1);
    param.endNumber = std::to_wstring(offset + kPageSize);
    // The same ret goes into each call and is not cleared here between pages.
    status = CICatalog::GetDisk(param, ret, nullptr, nullptr);
    // The order matters: a failed page ends the loop before its count is looked at. The count is
    // read again after each page, so a folder that grows meanwhile is still followed; a missing
    // count reads as 0 and ends after one page. The stop flag comes last, so one page is requested
    // even if it was already 1, and a stopped read returns with status 0.
    if (status != 0 || offset + kPageSize >= ItemCount(ret.nodeCount) || StopAsked(stop)) return;
  }
}

// One page for the callback only: the export's own record is dropped.
int ListPage(const char* name, const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData) {
  // Shared by ls and GetDisk, which differ only in the name passed on. Both file under
  // EN_CATALOG_LS, so one callback function can serve both although the dispatcher keeps a
  // pointer's first code.
  return sdk::RunNamingSession(name, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_LS);
    tagGetDiskRet dropped;
    return CICatalog::GetDisk(param, dropped, callback, userData);
  });
}

using CreateOperation = int (*)(const tagCreateCatalogParam&, tagCreateCatalogRet&, bool);

// Common body of Mkdir and CreateCatalogExt: the caller picks the service operation through
// create, while the code filed is EN_CATALOG_MKDIR for both.
int CreateFolder(const char* name, CreateOperation create, const tagCreateCatalogParam& param,
                 RequestCallback<tagCreateCatalogRet> callback, void* userData) {
  return sdk::RunNamingSession(name, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_MKDIR);
    sdk::RefreshCatalog();
    // The callback and user data travel inside the record, as create has no parameters for them.
    // The record is local to this call, so the exporting function's caller sees only the returned
    // status.
    auto ret = sdk::CarryingCallback<tagCreateCatalogRet>(callback, userData);
    return create(param, ret, true);
  });
}

}  // namespace catalog_exports
}  // namespace

QUOREL_SDK_API int getWholeCatalog(const tagGetWholeCatalogParam& param, RequestCallback<tagGetWholeCatalogRet> callback,
                                   void* userData) {
  return sdk::RunNamingSession("getWholeCatalog", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_GETWHOLE);
    sdk::RefreshCatalog();
    // Only the callback goes into the record here; userData is a separate argument of
    // GetWholeCatalog.
    auto ret = sdk::CarryingCallback<tagGetWholeCatalogRet>(callback);
    return CICatalog::GetWholeCatalog(param, ret, true, userData);
  });
}

QUOREL_SDK_API int ls(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData) {
  return catalog_exports::ListPage("ls", param, callback, userData);
}

QUOREL_SDK_API int GetDisk(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData) {
  return catalog_exports::ListPage("GetDisk", param, callback, userData);
}

QUOREL_SDK_API int SyncLs(const tagGetDiskParam& param, tagGetDiskRet& ret) {
  return sdk::RunNamingSession("SyncLs", [&] {
    sdk::RefreshCatalog();
    return CICatalog::GetDisk(param, ret, nullptr, nullptr);
  });
}

QUOREL_SDK_API int SyncLsAll(tagGetDiskParam& param, tagGetDiskRet& ret, int* stop) {
  const sdk::ExportFrame frame("SyncLsAll");
  // Stays -1 if the guarded body fails before the first page has returned a status.
  int status = -1;
  frame.Guard(
      [&] {
        sdk::RefreshCatalog();
        catalog_exports::ReadAllPages(param, ret, stop, status);
        // Runs once over the final list, after the last page, because sorting page by page could
        // not move a folder from a later page to the front. It also runs after a failed or stopped
        // read, on whatever ret holds by then.
        sdk::PutPhoneFoldersFirst(ret.catalogList);
      },
      L"%s", sdk::SessionId());
  return status;
}

QUOREL_SDK_API int SyncGetRecursiveDisk(const tagGetRecursiveDiskParam& param, tagGetRecursiveDiskRet& ret) {
  return sdk::RunNamingSession("SyncGetRecursiveDisk", [&] {
    sdk::RefreshCatalog();
    return CICatalog::GetRecursiveDisk(param, ret, nullptr, nullptr);
  });
}

QUOREL_SDK_API int AsyncGetRecursiveDisk(const tagGetRecursiveDiskParam& param,
                                         RequestCallback<tagGetRecursiveDiskRet> callback, void* userData) {
  return sdk::RunNamingSession("AsyncGetRecursiveDisk", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_GETRECURSIVEDISK);
    // Required by the signature only; the result goes to the callback, which is passed as an
    // argument instead of inside the record.
    tagGetRecursiveDiskRet dropped;
    return CICatalog::GetRecursiveDisk(param, dropped, callback, userData);
  });
}

QUOREL_SDK_API int Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                         void* userData) {
  return catalog_exports::CreateFolder("Mkdir", &CICatalog::CreateCatalog, param, callback, userData);
}

QUOREL_SDK_API int CreateCatalogExt(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                                    void* userData) {
  return catalog_exports::CreateFolder("CreateCatalogExt", &CICatalog::CreateCatalogExt, param, callback, userData);
}

QUOREL_SDK_API int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) {
  return sdk::RunNamingSession("SyncCreateCatalogExt", [&] {
    // The one refresh here that passes a device id, taken from the request; SyncMkdir refreshes
    // without one.
    sdk::RefreshCatalog(param.deviceID);
    return CICatalog::CreateCatalogExt(param, ret, false);
  });
}

QUOREL_SDK_API int SyncMkdir(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) {
  return sdk::RunNamingSession("SyncMkdir", [&] {
    sdk::RefreshCatalog();
    return CICatalog::CreateCatalog(param, ret, false);
  });
}

// The callback takes just the result code, so there is neither a record nor user data to hand
// back.
QUOREL_SDK_API int Remove(const DELCATALOGPARA& param, void (*callback)(int result)) {
  return sdk::RunNamingSession("Remove", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_REMOVE);
    sdk::RefreshCatalog();
    auto ret = sdk::CarryingCallback<DELCATALOGRET>(callback);
    return CICatalog::delCatalogContent(param, ret, true);
  });
}

QUOREL_SDK_API int SyncRemove(const DELCATALOGPARA& param) {
  return sdk::RunNamingSession("SyncRemove", [&] {
    sdk::RefreshCatalog();
    // The caller learns only the status; the reply's record ends with this call.
    DELCATALOGRET dropped;
    return CICatalog::delCatalogContent(param, dropped, false);
  });
}

QUOREL_SDK_API int copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
                        void* userData) {
  return sdk::RunNamingSession("copy", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_COPY);
    sdk::RefreshCatalog();
    auto ret = sdk::CarryingCallback<tagCopyContentCatalogRet>(callback, userData);
    return CICatalog::CopyContentCatalog(param, ret, true);
  });
}

QUOREL_SDK_API int SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) {
  return sdk::RunNamingSession("SyncCopy", [&] {
    sdk::RefreshCatalog();
    return CICatalog::CopyContentCatalog(param, ret, false);
  });
}

QUOREL_SDK_API int move(const tagMoveContentCatalogParam& param, RequestCallback<tagMoveContentCatalogRet> callback,
                        void* userData) {
  return sdk::RunNamingSession("move", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_MVOE);
    sdk::RefreshCatalog();
    auto ret = sdk::CarryingCallback<tagMoveContentCatalogRet>(callback, userData);
    return CICatalog::MoveContentCatalog(param, ret, true);
  });
}

QUOREL_SDK_API int SyncMove(const tagMoveContentCatalogParam& param, tagMoveContentCatalogRet& ret) {
  return sdk::RunNamingSession("SyncMove", [&] {
    sdk::RefreshCatalog();
    return CICatalog::MoveContentCatalog(param, ret, false);
  });
}

QUOREL_SDK_API int updateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                                     RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) {
  return sdk::RunNamingSession("updateCatalogInfo", [&] {
    // The caller's own record carries the callback and user data, where copy and move build a
    // local one. Both fields are overwritten even with a null callback, so a reused record does
    // not keep the previous call's values.
    ret.lpFunction = callback;
    ret.pUserData = userData;
    sdk::RegisterIfGiven(sdk::AsVoid(callback), EN_CATALOG_UPDATE);
    sdk::RefreshCatalog();
    // Sent asynchronously with or without a callback; SyncUpdateCatalogInfo is the form that
    // passes false.
    return CICatalog::UpdateCatalogInfo(param, ret, true);
  });
}

QUOREL_SDK_API int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) {
  return sdk::RunNamingSession("SyncUpdateCatalogInfo", [&] {
    sdk::RefreshCatalog();
    return CICatalog::UpdateCatalogInfo(param, ret, false);
  });
}

QUOREL_SDK_API int creatMultiCatalog(const tagCreatMultiCatalogParam& param,
                                     RequestCallback<tagCreatMultiCatalogRet> callback) {
  return sdk::RunNamingSession("creatMultiCatalog", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_CREATEMULTICATALOG);
    sdk::RefreshCatalog();
    // The export has no user data parameter, so the record carries the callback alone.
    auto ret = sdk::CarryingCallback<tagCreatMultiCatalogRet>(callback);
    return CICatalog::creatMultiCatalog(param, ret, true);
  });
}

QUOREL_SDK_API int QryCtnCtlgCount(const tagQryCtnCtlgCountParam& param,
                                   RequestCallback<tagQryCtnCtlgCountRet> callback) {
  return sdk::RunNamingSession("QryCtnCtlgCount", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_QUERY);
    sdk::RefreshCatalog();
    auto ret = sdk::CarryingCallback<tagQryCtnCtlgCountRet>(callback);
    return CICatalog::QryCtnCtlgCount(param, ret, true);
  });
}

QUOREL_SDK_API int SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret,
                                   RequestCallback<tagSyncDirFileInfoRet> callback, void* userData) {
  return sdk::RunPlain("SyncDirFileInfo", [&] {
    ret.lpFunction = callback;
    sdk::RegisterIfGiven(sdk::AsVoid(callback), EN_CATALOG_SYNC_INFO);
    sdk::RefreshCatalog();
    // The callback decides the mode, whatever the export's name suggests: with one the request is
    // asynchronous, without one it runs synchronously into ret. That is why a null callback is not
    // filed above.
    return CICatalog::syncDirFileInfo(param, ret, callback != nullptr, userData);
  });
}

QUOREL_SDK_API int MgtVirDirInfo(MgtVirDirInfoReq req, RequestCallback<MgtVirDirInfoRsp> callback, void* userData) {
  return sdk::RunPlain("MgtVirDirInfo", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CATALOG_VIRDIRINFO);
    // The callback is passed directly, so no result record is needed, not even a dropped one.
    return CICatalog::mgtVirDirInfo(req, callback, true, userData);
  });
}

QUOREL_SDK_API int SyncMgtVirDirInfo(const MgtVirDirInfoReq& req, MgtVirDirInfoRsp& rsp) {
  return sdk::RunPlain("SyncMgtVirDirInfo", [&] { return CICatalog::SyncMgtVirDirInfo(req, rsp); });
}

QUOREL_SDK_API int GetFileVerInfo(const tagGetContentInfoParam& param, CIContent::FileVerCallback callback,
                                  void* userData) {
  return sdk::RunPlain("GetFileVerInfo", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CONTENT_GET_FILE_VERSION_INFO);
    // Satisfies the result parameter of getFileVerInfo; the version list is meant for the callback
    // and is not returned to the caller.
    std::vector<tagGetContentInfoRet> dropped;
    return CIContent::getFileVerInfo(param, dropped, callback, true, userData);
  });
}

QUOREL_SDK_API int MgtFileVersionInfo(tagMgtFileVersionParam& param, RequestCallback<tagBaseRet> callback,
                                      void* userData) {
  return sdk::RunPlain("MgtFileVersionInfo", [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CONTENT_MGT_FILE_VERSION_INFO);
    return CIContent::mgtFileVerInfo(param, callback, true, userData);
  });
}
