/*
 * Hands each edit call to the service library's global function and returns that function's status
 * unchanged. Parameters, callback and userData pass straight through, so the callback finds its
 * task by the pointer the task gave. The leading :: matters throughout: several methods bear the
 * name of the function they call and would otherwise call themselves.
 */
#include "Cache/Manager/CSdkCatalogEditService.h"

#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkContent.h"
#include "QuorelSdk/SdkShare.h"

int CSdkCatalogEditService::Copy(const tagCopyContentCatalogParam& param,
                                 RequestCallback<tagCopyContentCatalogRet> callback, void* userData) {
  // The :: also rules out std::copy; the next method does the same for std::move.
  return ::copy(param, callback, userData);
}

int CSdkCatalogEditService::Move(const tagMoveContentCatalogParam& param,
                                 RequestCallback<tagMoveContentCatalogRet> callback, void* userData) {
  return ::move(param, callback, userData);
}

int CSdkCatalogEditService::UpdateFile(const tagUpdateContentInfoParam& param, tagUpdateContentInfoRet& ret,
                                       void (*callback)(int status, tagUpdateContentInfoRet* ret), void* userData) {
  // ret is the caller's record, and the callback gets its reply by pointer, not by reference as in
  // the other calls.
  return ::updateFile(param, ret, callback, userData);
}

int CSdkCatalogEditService::UpdateCatalogInfo(const tagUpdateCatalogInfoParam& param, tagUpdateCatalogInfoRet& ret,
                                              RequestCallback<tagUpdateCatalogInfoRet> callback, void* userData) {
  return ::updateCatalogInfo(param, ret, callback, userData);
}

int CSdkCatalogEditService::SyncCopy(const tagCopyContentCatalogParam& param, tagCopyContentCatalogRet& ret) {
  // No callback is involved: the reply is in ret when the call returns.
  return ::SyncCopy(param, ret);
}

int CSdkCatalogEditService::SyncUpdateCatalogInfo(const tagUpdateCatalogInfoParam& param,
                                                  tagUpdateCatalogInfoRet& ret) {
  return ::SyncUpdateCatalogInfo(param, ret);
}

int CSdkCatalogEditService::MgtVirDirInfo(const MgtVirDirInfoReq& req, RequestCallback<MgtVirDirInfoRsp> callback,
                                          void* userData) {
  return ::MgtVirDirInfo(req, callback, userData);
}

int CSdkCatalogEditService::Mkdir(const tagCreateCatalogParam& param, RequestCallback<tagCreateCatalogRet> callback,
                                  void* userData) {
  return ::Mkdir(param, callback, userData);
}

int CSdkCatalogEditService::GetOutLink(const tagGetOutLinkParam& param, RequestCallback<tagGetOutLinkRet> callback,
                                       void* userData) {
  // The library function has a parameter for a reply record that this interface does not offer.
  // Callers read the reply from the record their callback is given.
  tagGetOutLinkRet unused;
  return ::GetOutLink(param, unused, callback, userData);
}

int CSdkCatalogEditService::DelOutLink(const tagDelOutLinkParam& param, RequestCallback<tagDelOutLinkRet> callback,
                                       void* userData) {
  tagDelOutLinkRet unused;
  return ::DelOutLink(param, unused, callback, userData);
}

int CSdkCatalogEditService::ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret,
                                       RequestCallback<tagModOutLinkRes> callback, void* userData) {
  // Unlike the two link calls above, this one passes on a reply record owned by the caller.
  return ::ModOutLink(req, ret, callback, userData);
}
