#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/XmlCursor.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/CatalogListRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"

// The catalogue class: folder listings, edits, copies, moves and virtual folders of the
// signed-in user's cloud disk, posted to base address + "/devapp/ICatalog" (deletions to
// "/devapp/IContent"). All members are static; the class is never instantiated for use.
//
// Results: 0 success; -2 before init (nothing sent, no callback); -1 an asynchronous request
// the engine refused (no callback follows); a failed synchronous exchange's transport code;
// -50 a reply without "result" or without a mandatory payload element; otherwise the
// server's resultCode. A "result" without resultCode counts as 0 and its payload is not read.
//
// Synchronous calls block the calling thread in the HTTP layer. Asynchronous calls return
// at once with the result record untouched; the reply is read on an engine thread by the
// dispatcher, which calls the callback with a fresh record (valid only during the call)
// whose head carries the user data. The caller files the callback under the operation's
// code (CServerCallBack::AddCallback) beforehand; the request carries the code as well.
//
// Readers append to the lists of the record they are given and never clear them. The
// folder-tree readers (whole catalogue, created folders) refuse a tree more than 256 levels
// deep below its top node: -50, the record untouched.
class ORVANE_EXPORT CICatalog {
 public:
  CICatalog() = default;
  ~CICatalog() = default;

  // Stores the session and builds the header block; the last call wins. Any thread; logs
  // nothing. Hooked into CAas::InitServer.
  static void init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                   const std::wstring& deviceId, const std::wstring& sessionId);

  // The one reader of a "catalogInfo" element: xml's main position is that element and it
  // stays there. Every field is written; a missing element gives an empty text or 0.
  static void ParseCatalogInfo(plat::XmlCursor& xml, tagCatalogInfo& info);

  // --- Listings ---
  // Asynchronous with a callback (codes 5001, 5011), else synchronous.
  static int GetDisk(const tagGetDiskParam& param, tagGetDiskRet& ret, RequestCallback<tagGetDiskRet> callback,
                     void* userData);
  static int GetRecursiveDisk(const tagGetRecursiveDiskParam& param, tagGetRecursiveDiskRet& ret,
                              RequestCallback<tagGetRecursiveDiskRet> callback, void* userData);
  // Asynchronous when async is set, with the callback of the result record (5000, 5009).
  static int GetWholeCatalog(const tagGetWholeCatalogParam& param, tagGetWholeCatalogRet& ret, bool async,
                             void* userData);
  static int syncDirFileInfo(const tagSyncDirFileInfoParam& param, tagSyncDirFileInfoRet& ret, bool async,
                             void* userData);

  static int ParseGetDiskRet(const std::wstring& reply, tagGetDiskRet& ret);
  static int ParseGetRecursiveDiskRet(const std::wstring& reply, tagGetRecursiveDiskRet& ret);
  // Leaves out every node whose id contains the formal, draft or public folder's id, with
  // its subtree, at every level.
  static int ParseGetWholeCatalogRet(const std::wstring& reply, tagGetWholeCatalogRet& ret);
  static int ParseSyncDirInfo(std::wstring reply, tagSyncDirFileInfoRet& ret);

  // --- Edits: asynchronous when async is set, with the callback of the result record ---
  static int CreateCatalog(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret, bool async);     // 5002
  static int CreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret, bool async);  // 5002
  static int creatMultiCatalog(const tagCreatMultiCatalogParam& param, tagCreatMultiCatalogRet& ret,
                               bool async);  // 5008
  static int UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                               bool async);  // 5006
  static int delCatalogContent(const DELCATALOGPARA& param, DELCATALOGRET& ret, bool async);  // 5003
  static int QryCtnCtlgCount(const tagQryCtnCtlgCountParam& param, tagQryCtnCtlgCountRet& ret,
                             bool async);  // 5007

  static int ParseCreateCatalogRet(const std::wstring& reply, tagCreateCatalogRet& ret);
  static int ParseCreatMultiCatalog(const std::wstring& reply, tagCreatMultiCatalogRet& ret);
  static int ParseUpdateCatalogInfoRet(const std::wstring& reply, tagUpdateCatalogInfoRet& ret);
  static int ParseDelCatalog(const std::wstring& reply);
  static int ParseQryCtnCtlgCountRet(const std::wstring& reply, tagQryCtnCtlgCountRet& ret);

  // --- Copy, move, virtual folders ---
  static int CopyContentCatalog(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret,
                                bool async);  // 5004
  static int MoveContentCatalog(const tagMoveContentCatalogParam& param, tagMoveContentCatalogRet& ret,
                                bool async);  // 5005
  // Asynchronous when async is set, whatever the callback (5010); else synchronous, and the
  // callback is not called.
  static int mgtVirDirInfo(MgtVirDirInfoReq req, RequestCallback<MgtVirDirInfoRsp> callback, bool async,
                           void* userData);
  // Never sends the ignore-event line.
  static int SyncMgtVirDirInfo(const MgtVirDirInfoReq& req, MgtVirDirInfoRsp& rsp);

  static int ParseCopyContentCatalogRet(const std::wstring& reply, tagCopyContentCatalogRet& ret);
  static int ParseMoveContentCatalogRet(const std::wstring& reply, tagMoveContentCatalogRet& ret);
  static int ParseMgtVirDirInfo(std::wstring reply, MgtVirDirInfoRsp& rsp);
};
