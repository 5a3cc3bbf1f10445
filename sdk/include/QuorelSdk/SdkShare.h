#pragma once

// Sharing, public-link, notification, contact and public-account exports of libQuorelSdk.so.
//
// Each files a non-null callback under its operation's code, then forwards. Without a
// callback the request runs on the calling thread and fills the result record; with one the
// export returns the status of sending and the outcome reaches the callback on an HTTP
// engine thread, in a record valid only during the call. Results are the forwarded
// operation's codes; -1 after a caught failure. A callback function serves one operation:
// the dispatcher keeps the code a pointer was first filed under.

#include "QuorelSdk/SdkExport.h"
#include "server/src/adressop/AdressOPRecords.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/pubacc/PublicAccRecords.h"
#include "server/src/share/NotifyRecords.h"
#include "server/src/share/OutLinkRecords.h"
#include "server/src/share/ShareRecords.h"

// Contacts open API; callback is a void(int result, const Record& record).
QUOREL_SDK_API int authGetToken(const tagAuthGetTokenParam& param, tagAuthGetTokenRet& ret, void* callback,
                                void* userData);
QUOREL_SDK_API int groupGetList(const tagGroupGetListParam& param, tagGroupGetListRet& ret, void* callback,
                                void* userData);
// With a callback the request runs on a worker thread of the service library.
QUOREL_SDK_API int itemGetList(const tagItemGetListParam& param, tagItemGetListRet& ret, void* callback,
                               void* userData);

// Notifications about a public link; userData never reaches the callback.
QUOREL_SDK_API int sendNotifySMS(const tagSendNotifySMSReq& req, tagSendNotifySMSRet& ret,
                                 RequestCallback<tagSendNotifySMSRet> callback, void* userData);
QUOREL_SDK_API int sendNotifyEmail(const tagSendNotifyEmailReq& req, tagSendNotifyEmailRet& ret,
                                   RequestCallback<tagSendNotifyEmailRet> callback, void* userData);

// Public links. GetOutLink hands userData to the callback's record.
QUOREL_SDK_API int GetOutLink(const tagGetOutLinkParam& param, tagGetOutLinkRet& ret,
                              RequestCallback<tagGetOutLinkRet> callback, void* userData);
// userData is stored in ret.userData (with or without a callback) and reaches the
// callback's record from there.
QUOREL_SDK_API int DelOutLink(const tagDelOutLinkParam& param, tagDelOutLinkRet& ret,
                              RequestCallback<tagDelOutLinkRet> callback, void* userData);
QUOREL_SDK_API int GetOutLinkLst(const tagGetOutLinkLstReq& req, tagGetOutLinkLstRes& ret,
                                 RequestCallbackWithUserData<tagGetOutLinkLstRes> callback, void* userData);
// These three carry no user data.
QUOREL_SDK_API int Dl2DFromOutLink(const tagDl2DFromOutLinkReq& req, tagDl2DFromOutLinkRes& ret,
                                   RequestCallback<tagDl2DFromOutLinkRes> callback);
QUOREL_SDK_API int GetOutLinkInfo(const tagGetOutLinkInfoReq& req, tagGetOutLinkInfoRes& ret,
                                  RequestCallback<tagGetOutLinkInfoRes> callback);
QUOREL_SDK_API int DlFromOutLink(const tagDlFromOutLinkReq& req, tagDlFromOutLinkRes& ret,
                                 RequestCallback<tagDlFromOutLinkRes> callback);
// As DelOutLink: userData goes into ret.userData.
QUOREL_SDK_API int ModOutLink(const tagModOutLinkReq& req, tagModOutLinkRes& ret,
                              RequestCallback<tagModOutLinkRes> callback, void* userData);

// Shares between users; the callback gets the user data as its third argument too.
QUOREL_SDK_API int InviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret,
                               RequestCallbackWithUserData<tagInviteShareRet> callback, void* userData);
QUOREL_SDK_API int CancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret,
                               RequestCallbackWithUserData<tagCancelShareRet> callback, void* userData);
QUOREL_SDK_API int GetShareList(const tagGetShareListReq& req, tagGetShareListRsp& ret,
                                RequestCallbackWithUserData<tagGetShareListRsp> callback, void* userData);
QUOREL_SDK_API int GetShareInfo(const tagGetShareInfoReq& req, tagGetShareInfoRsp& ret,
                                RequestCallbackWithUserData<tagGetShareInfoRsp> callback, void* userData);
QUOREL_SDK_API int LeaveShare(const tagLeaveShareReq& req, tagLeaveShareRsp& ret,
                              RequestCallbackWithUserData<tagLeaveShareRsp> callback, void* userData);
QUOREL_SDK_API int ReplyShare(const tagReplyShareReq& req, tagReplyShareRsp& ret,
                              RequestCallbackWithUserData<tagReplyShareRsp> callback, void* userData);
QUOREL_SDK_API int GetCatalogInfos(const tagGetCatalogInfosReq& req, tagGetCatalogInfosRes& ret,
                                   RequestCallbackWithUserData<tagGetCatalogInfosRes> callback, void* userData);

// Public accounts, each on an account object made for the call from the current log-in;
// callback is a void(int result, Record* record, void* userData). ret may be null: a
// synchronous call then does not read the reply.
QUOREL_SDK_API int GetPublicAcc(const tagGetPublicAccReq& req, tagGetPubAccRspList* ret, void* callback,
                                void* userData);
QUOREL_SDK_API int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp* ret, void* callback, void* userData);
