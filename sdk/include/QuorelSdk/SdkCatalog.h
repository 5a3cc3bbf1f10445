#pragma once

// Catalogue exports of libQuorelSdk.so: folder listings, folder edits, copies, moves,
// deletions, counts, incremental sync, virtual folders and file versions.
//
// Each returns the service operation's status (0 success; the codes of CICatalog and
// CIContent), or -1 after a caught failure. An asynchronous export registers its callback
// under the operation's code ("always": whatever the pointer, null included; "if given":
// only a non-null one), returns the start status at once, and delivers the result only
// through the callback, on an HTTP engine thread, with a record valid during the call.
// Exports marked "refreshes" bring the catalogue class up to the account's current session
// (token, address, device id, application-lock session) before they send; the others use
// the session the class already holds.

#include "QuorelSdk/SdkExport.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogListRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "server/src/disk/ContentEditRecords.h"
#include "server/src/disk/IContent.h"

// The whole folder tree (5000 always; refreshes); userData comes back in the record's head.
QUOREL_SDK_API int getWholeCatalog(const tagGetWholeCatalogParam& param, RequestCallback<tagGetWholeCatalogRet> callback,
                                   void* userData);
// One page of a folder (5001 always). With a null callback the page is read synchronously
// into a record that is dropped: only the status comes back.
QUOREL_SDK_API int ls(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData);
QUOREL_SDK_API int GetDisk(const tagGetDiskParam& param, RequestCallback<tagGetDiskRet> callback, void* userData);
// One page into ret (refreshes); the page's items are appended to ret's lists.
QUOREL_SDK_API int SyncLs(const tagGetDiskParam& param, tagGetDiskRet& ret);
// The whole folder into ret, in pages of 200 (refreshes): param's startNumber and endNumber
// are overwritten for each page, and each page's items are appended to what ret already
// holds. Paging ends after a failing page, after the page that reaches ret.nodeCount, or
// between pages when *stop holds 1 (stop may be null; it is read between pages only, so
// another thread may set it). Then ret.catalogList is rearranged: the phone videos,
// pictures and files folders first, in that order, one of each (the last seen), then the
// other folders in their order, without the drafts folder and the formal root; the files
// keep their order. Returns the last page's status; after a caught failure the status of
// the last page that completed (-1 before any) and no rearrangement.
QUOREL_SDK_API int SyncLsAll(tagGetDiskParam& param, tagGetDiskRet& ret, int* stop);
// A folder tree of a given depth (refreshes).
QUOREL_SDK_API int SyncGetRecursiveDisk(const tagGetRecursiveDiskParam& param, tagGetRecursiveDiskRet& ret);
QUOREL_SDK_API int AsyncGetRecursiveDisk(const tagGetRecursiveDiskParam& param,
                                         RequestCallback<tagGetRecursiveDiskRet> callback, void* userData);  // 5011 always

// Folder creation (5002 always; refreshes).
QUOREL_SDK_API int Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                         void* userData);
QUOREL_SDK_API int CreateCatalogExt(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                                    void* userData);
// Refreshes with param.deviceID as the device id when that is not empty.
QUOREL_SDK_API int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret);
QUOREL_SDK_API int SyncMkdir(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret);  // refreshes

// Deletion of folders and files (5003 always; refreshes); the callback takes the status alone.
QUOREL_SDK_API int Remove(const DELCATALOGPARA& param, void (*callback)(int result));
QUOREL_SDK_API int SyncRemove(const DELCATALOGPARA& param);  // refreshes

// Copy (5004 always) and move (5005 always); all four refresh.
QUOREL_SDK_API int copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
                        void* userData);
QUOREL_SDK_API int SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret);
QUOREL_SDK_API int move(const tagMoveContentCatalogParam& param, RequestCallback<tagMoveContentCatalogRet> callback,
                        void* userData);
QUOREL_SDK_API int SyncMove(const tagMoveContentCatalogParam& param, tagMoveContentCatalogRet& ret);

// Rename or retype a folder (refreshes): the callback and userData are written into ret,
// the callback is registered under 5006 only when it is not null, and the request is
// always sent asynchronously (with a null callback the reply is dropped).
QUOREL_SDK_API int updateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                                     RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData);
QUOREL_SDK_API int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param,
                                         tagUpdateCatalogInfoRet& ret);  // refreshes

// Several folders with sub-folders (5008 always) and the account's counts (5007 always);
// both refresh; their records have no user data.
QUOREL_SDK_API int creatMultiCatalog(const tagCreatMultiCatalogParam& param,
                                     RequestCallback<tagCreatMultiCatalogRet> callback);
QUOREL_SDK_API int QryCtnCtlgCount(const tagQryCtnCtlgCountParam& param, RequestCallback<tagQryCtnCtlgCountRet> callback);

// Incremental folder sync (refreshes): the callback is written into ret; with a callback
// it is registered under 5009 and the request is asynchronous, without one it fills ret.
QUOREL_SDK_API int SyncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret,
                                   RequestCallback<tagSyncDirFileInfoRet> callback, void* userData);

// Virtual-folder members: asynchronous whatever the callback (5010 always); the request is
// taken by value. The synchronous form fills rsp. Neither refreshes.
QUOREL_SDK_API int MgtVirDirInfo(MgtVirDirInfoReq req, RequestCallback<MgtVirDirInfoRsp> callback, void* userData);
QUOREL_SDK_API int SyncMgtVirDirInfo(const MgtVirDirInfoReq& req, MgtVirDirInfoRsp& rsp);

// A file's versions (2007 always) and their management (2008 always): asynchronous
// whatever the callback; neither refreshes.
QUOREL_SDK_API int GetFileVerInfo(const tagGetContentInfoParam& param, CIContent::FileVerCallback callback,
                                  void* userData);
QUOREL_SDK_API int MgtFileVersionInfo(tagMgtFileVersionParam& param, RequestCallback<tagBaseRet> callback,
                                      void* userData);
