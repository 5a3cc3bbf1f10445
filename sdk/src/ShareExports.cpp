/*
 * Forwards the SDK's token, group, item, notification, out-link, share and public-account calls to
 * the service classes under server/src. Each function makes one ForwardIfGiven call, giving it the
 * export's own name, the callback as a plain pointer, the EN_ code that goes with the call and a
 * lambda that makes the service call, and returns what comes back. The callback thus travels
 * twice, beside its code and inside the lambda, and both must be the same one. No state is kept
 * here. The lambdas capture by reference, so they are usable only until the export returns.
 */
#include "ExportFrame.h"
#include "QuorelSdk/SdkShare.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/pubacc/PublicAcc.h"
#include "server/src/share/IOutLink.h"
#include "server/src/share/IShare.h"
#include "server/src/share/Notify.h"

using sdk::AsVoid;
using sdk::ForwardIfGiven;

// The callback is an untyped pointer here and in the two list calls below, so it goes on without
// AsVoid. The compiler cannot check that its signature suits tagAuthGetTokenRet; that is left to
// the caller.
QUOREL_SDK_API int authGetToken(const tagAuthGetTokenParam& param, tagAuthGetTokenRet& ret, void* callback,
                                void* userData) {
  return ForwardIfGiven("authGetToken", callback, EN_IADRESSOP_AUTH_GETTOKEN,
                        [&] { return CIAdressOP::authGetToken(param, ret, callback, userData); });
}

QUOREL_SDK_API int groupGetList(const tagGroupGetListParam& param, tagGroupGetListRet& ret, void* callback,
                                void* userData) {
  // Nothing but the text of this line and the next ties the EN_ code to the service call, so
  // change the two together when copying this shape for a new export.
  return ForwardIfGiven("groupGetList", callback, EN_IADRESSOP_GROUP_GETLIST,
                        [&] { return CIAdressOP::groupGetList(param, ret, callback, userData); });
}

QUOREL_SDK_API int itemGetList(const tagItemGetListParam& param, tagItemGetListRet& ret, void* callback,
                               void* userData) {
  return ForwardIfGiven("itemGetList", callback, EN_IADRESSOP_ITEM_GETLIST,
                        [&] { return CIAdressOP::itemGetList(param, ret, callback, userData); });
}

// The callback type names the same record type as ret, so a function made for another result is
// refused when the caller is compiled, which the void* exports cannot offer.
QUOREL_SDK_API int sendNotifySMS(const tagSendNotifySMSReq& req, tagSendNotifySMSRet& ret,
                                 RequestCallback<tagSendNotifySMSRet> callback, void* userData) {
  // AsVoid erases the type only for the pointer that goes beside the EN_ code; the lambda still
  // passes the typed callback to the service.
  return ForwardIfGiven("sendNotifySMS", AsVoid(callback), EN_CB_NOTIFY_SEND_NOTIFY_SMS,
                        [&] { return CNotify::sendNotifySMS(req, ret, callback, userData); });
}

QUOREL_SDK_API int sendNotifyEmail(const tagSendNotifyEmailReq& req, tagSendNotifyEmailRet& ret,
                                   RequestCallback<tagSendNotifyEmailRet> callback, void* userData) {
  return ForwardIfGiven("sendNotifyEmail", AsVoid(callback), EN_CB_NOTIFY_SEND_NOTIFY_EMAIL,
                        [&] { return CNotify::sendNotifyEmail(req, ret, callback, userData); });
}

// The callback's type does not tell how userData travels. Both this call and DelOutLink take a
// plain RequestCallback, yet here userData is an argument of the service call and there it is
// stored in ret.
QUOREL_SDK_API int GetOutLink(const tagGetOutLinkParam& param, tagGetOutLinkRet& ret,
                              RequestCallback<tagGetOutLinkRet> callback, void* userData) {
  return ForwardIfGiven("GetOutLink", AsVoid(callback), EN_OUTLINK_GETOUTLINK,
                        [&] { return CIOutLink::getOutLink(param, ret, callback, userData); });
}

QUOREL_SDK_API int DelOutLink(const tagDelOutLinkParam& param, tagDelOutLinkRet& ret,
                              RequestCallback<tagDelOutLinkRet> callback, void* userData) {
  // delOutLink has no userData argument, so the value goes in through ret. It must be stored
  // before the call, for ret is the only thing handed over that carries it. The caller's
  // ret.userData is overwritten, with null too when userData is null.
  return ForwardIfGiven("DelOutLink", AsVoid(callback), EN_OUTLINK_DELOUTLINK, [&] {
    ret.userData = userData;
    return CIOutLink::delOutLink(param, ret, callback);
  });
}

QUOREL_SDK_API int GetOutLinkLst(const tagGetOutLinkLstReq& req, tagGetOutLinkLstRes& ret,
                                 RequestCallbackWithUserData<tagGetOutLinkLstRes> callback, void* userData) {
  return ForwardIfGiven("GetOutLinkLst", AsVoid(callback), EN_OUTLINK_GETOUTLINKLST,
                        [&] { return CIOutLink::getOutLinkLst(req, ret, callback, userData); });
}

// Takes no userData, as do GetOutLinkInfo and DlFromOutLink, and leaves the userData question to
// the caller: nothing is written to ret before the service gets it.
QUOREL_SDK_API int Dl2DFromOutLink(const tagDl2DFromOutLinkReq& req, tagDl2DFromOutLinkRes& ret,
                                   RequestCallback<tagDl2DFromOutLinkRes> callback) {
  return ForwardIfGiven("Dl2DFromOutLink", AsVoid(callback), EN_OUTLINK_DL2DFROMOUTLINK,
                        [&] { return CIOutLink::dl2DFromOutLink(req, ret, callback); });
}

QUOREL_SDK_API int GetOutLinkInfo(const tagGetOutLinkInfoReq& req, tagGetOutLinkInfoRes& ret,
                                  RequestCallback<tagGetOutLinkInfoRes> callback) {
  return ForwardIfGiven("GetOutLinkInfo", AsVoid(callback), EN_OUTLINK_GETOUTLINKINFO,
                        [&] { return CIOutLink::getOutLinkInfo(req, ret, callback); });
}

QUOREL_SDK_API int DlFromOutLink(const tagDlFromOutLinkReq& req, tagDlFromOutLinkRes& ret,
                                 RequestCallback<tagDlFromOutLinkRes> callback) {
  // The string is the exported spelling, with its capital letter, not that of the service method
  // dlFromOutLink. The other out-link and share exports keep to the same rule.
  return ForwardIfGiven("DlFromOutLink", AsVoid(callback), EN_OUTLINK_DLFROMOUTLINK,
                        [&] { return CIOutLink::dlFromOutLink(req, ret, callback); });
}

QUOREL_SDK_API int ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret,
                              RequestCallback<tagModOutLinkRes> callback, void* userData) {
  // Works as DelOutLink does: modOutLink takes three arguments, so userData is put into ret first
  // and reaches the service with it.
  return ForwardIfGiven("ModOutLink", AsVoid(callback), EN_OUTLINK_MODOUTLINK, [&] {
    ret.userData = userData;
    return CIOutLink::modOutLink(req, ret, callback);
  });
}

// From here through GetCatalogInfos the exports have one shape: a callback of the WithUserData
// kind, and userData as the last argument of a static CIShare method. None of them writes to ret
// itself.
QUOREL_SDK_API int InviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret,
                               RequestCallbackWithUserData<tagInviteShareRet> callback, void* userData) {
  return ForwardIfGiven("InviteShare", AsVoid(callback), EN_SHARE_INVITESHARE,
                        [&] { return CIShare::inviteShare(req, ret, callback, userData); });
}

QUOREL_SDK_API int CancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret,
                               RequestCallbackWithUserData<tagCancelShareRet> callback, void* userData) {
  return ForwardIfGiven("CancelShare", AsVoid(callback), EN_SHARE_CANCELSHARE,
                        [&] { return CIShare::cancelShare(req, ret, callback, userData); });
}

QUOREL_SDK_API int GetShareList(const tagGetShareListReq& req, tagGetShareListRsp& ret,
                                RequestCallbackWithUserData<tagGetShareListRsp> callback, void* userData) {
  return ForwardIfGiven("GetShareList", AsVoid(callback), EN_SHARE_GETSHARELIST,
                        [&] { return CIShare::getShareList(req, ret, callback, userData); });
}

QUOREL_SDK_API int GetShareInfo(const tagGetShareInfoReq& req, tagGetShareInfoRsp& ret,
                                RequestCallbackWithUserData<tagGetShareInfoRsp> callback, void* userData) {
  return ForwardIfGiven("GetShareInfo", AsVoid(callback), EN_SHARE_GETSHAREINFO,
                        [&] { return CIShare::getShareInfo(req, ret, callback, userData); });
}

QUOREL_SDK_API int LeaveShare(const tagLeaveShareReq& req, tagLeaveShareRsp& ret,
                              RequestCallbackWithUserData<tagLeaveShareRsp> callback, void* userData) {
  return ForwardIfGiven("LeaveShare", AsVoid(callback), EN_SHARE_LEAVESHARE,
                        [&] { return CIShare::leaveShare(req, ret, callback, userData); });
}

QUOREL_SDK_API int ReplyShare(const tagReplyShareReq& req, tagReplyShareRsp& ret,
                              RequestCallbackWithUserData<tagReplyShareRsp> callback, void* userData) {
  return ForwardIfGiven("ReplyShare", AsVoid(callback), EN_SHARE_REPLYSHARE,
                        [&] { return CIShare::replyShare(req, ret, callback, userData); });
}

QUOREL_SDK_API int GetCatalogInfos(const tagGetCatalogInfosReq& req, tagGetCatalogInfosRes& ret,
                                   RequestCallbackWithUserData<tagGetCatalogInfosRes> callback, void* userData) {
  // Catalog queries are served by CIShare as well, so the code comes from the EN_SHARE_ group
  // although the name does not mention shares.
  return ForwardIfGiven("GetCatalogInfos", AsVoid(callback), EN_SHARE_GETCATALOGINFOS,
                        [&] { return CIShare::getCatalogInfos(req, ret, callback, userData); });
}

// The account object reads the log-in state when made, so it is made for each call; an
// asynchronous request does not use it once the call has returned.
QUOREL_SDK_API int GetPublicAcc(const tagGetPublicAccReq& req, tagGetPubAccRspList* ret, void* callback,
                                void* userData) {
  // The temporary account object lives until the end of this return expression, so it outlasts the
  // call made on it but not the export. ret is a pointer here, unlike the references used by the
  // calls above, and is handed on as given.
  return ForwardIfGiven("GetPublicAcc", callback, EN_PUBLIC_ACC_GET,
                        [&] { return CPublicAcc().GetPublicAcc(req, ret, callback, userData); });
}

// Makes its own account object for the reason given at GetPublicAcc: one kept from an earlier call
// would still hold the log-in state of that time.
QUOREL_SDK_API int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp* ret, void* callback, void* userData) {
  return ForwardIfGiven("CrtPublicAcc", callback, EN_PUBLIC_ACC_CTRL,
                        [&] { return CPublicAcc().CrtPublicAcc(req, ret, callback, userData); });
}
