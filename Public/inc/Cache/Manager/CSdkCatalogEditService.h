/*
 * Implements the edit interface by plain forwarding and keeps no state of its own, so the tasks
 * depend on ICatalogEditService and not on the library. Calls with a callback return the status of
 * issuing them and deliver the outcome through the callback. The two Sync calls take none and give
 * status and reply together.
 */
#pragma once

#include "Cache/Manager/ICatalogEditService.h"

// The edit calls through the flat API of the service library (libQuorelSdk.so), signed in
// as the library's current account.
class CSdkCatalogEditService : public ICatalogEditService {
 public:
  int Copy(const tagCopyContentCatalogParam& param, RequestCallback<tagCopyContentCatalogRet> callback,
           void* userData) override;
  int Move(const tagMoveContentCatalogParam& param, RequestCallback<tagMoveContentCatalogRet> callback,
           void* userData) override;
  // The callback takes a pointer here, so a receiver has to allow for null before it reads the
  // reply.
  int UpdateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret,
                 void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) override;
  // CUpdateCatalog passes its own ret member and itself as userData.
  int UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                        RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) override;
  // Holds up the calling thread until the reply is there; CShareCopyTo runs it from Execute.
  int SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) override;
  int SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret) override;
  int MgtVirDirInfo(const MgtVirDirInfoReq& req, RequestCallback<MgtVirDirInfoRsp> callback,
                    void* userData) override;
  int Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
            void* userData) override;
  int GetOutLink(const tagGetOutLinkParam& param, RequestCallback<tagGetOutLinkRet> callback,
                 void* userData) override;
  int DelOutLink(const tagDelOutLinkParam& param, RequestCallback<tagDelOutLinkRet> callback,
                 void* userData) override;
  int ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret, RequestCallback<tagModOutLinkRes> callback,
                 void* userData) override;
};
