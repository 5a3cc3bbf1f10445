#pragma once

#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "server/src/disk/ContentEditRecords.h"
#include "server/src/share/OutLinkRecords.h"

// The service calls of the catalogue edit tasks, in the shape of the flat API: each
// asynchronous call returns the start status at once (0 issued) and, when issued, later
// calls its callback once on a thread of the service library with a record that carries
// userData and lives for the call only. CSdkCatalogEditService forwards to the flat API;
// tests put a fake in its place. Any thread.
class ICatalogEditService {
 public:
  virtual ~ICatalogEditService() = default;

  virtual int Copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
                   void* userData) = 0;
  virtual int Move(const tagMoveContentCatalogParam& param, RequestCallback<tagMoveContentCatalogRet> callback,
                   void* userData) = 0;
  virtual int UpdateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret,
                         void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) = 0;
  virtual int UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                                RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) = 0;
  // Synchronous: the status of the finished request.
  virtual int SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) = 0;
  virtual int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) = 0;
  virtual int MgtVirDirInfo(const MgtVirDirInfoReq& req, RequestCallback<MgtVirDirInfoRsp> callback,
                            void* userData) = 0;
  virtual int Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                    void* userData) = 0;
  virtual int GetOutLink(const tagGetOutLinkParam& param, RequestCallback<tagGetOutLinkRet> callback,
                         void* userData) = 0;
  virtual int DelOutLink(const tagDelOutLinkParam& param, RequestCallback<tagDelOutLinkRet> callback,
                         void* userData) = 0;
  virtual int ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret,
                         RequestCallback<tagModOutLinkRes> callback, void* userData) = 0;
};
