/*
 * Forwards each sharing request to the matching function of the flat SDK and hands that function's
 * int result back unchanged. Only GetShareInfo passes a callback on; the other requests pass null
 * for both callback and user data.
 */
#include "ShareDialogs/CSdkShareService.h"

#include "QuorelSdk/SdkEvent.h"
#include "QuorelSdk/SdkShare.h"

int CSdkShareService::GetShareInfo(const tagGetShareInfoReq& req,
                                   RequestCallbackWithUserData<tagGetShareInfoRsp> callback, void* userData) {
  tagGetShareInfoRsp ret;
  return ::GetShareInfo(req, ret, callback, userData);
}

int CSdkShareService::InviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret) {
  return ::InviteShare(req, ret, nullptr, nullptr);
}

int CSdkShareService::CancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret) {
  return ::CancelShare(req, ret, nullptr, nullptr);
}

int CSdkShareService::SendNotifySMS(const tagSendNotifySMSReq& req) {
  // The reply is a local that ends with this call, so the caller learns only the int result.
  tagSendNotifySMSRet ret;
  return ::sendNotifySMS(req, ret, nullptr, nullptr);
}

int CSdkShareService::SendNotifyEmail(const tagSendNotifyEmailReq& req) {
  tagSendNotifyEmailRet ret;
  return ::sendNotifyEmail(req, ret, nullptr, nullptr);
}

int CSdkShareService::CheckNetState() { return InternetTrackCheckNetState(); }
