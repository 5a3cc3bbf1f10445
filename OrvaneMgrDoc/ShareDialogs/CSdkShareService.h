/*
 * Implements the sharing service interface as a stateless adapter: the class has no data members,
 * so nothing carries over from one call to the next.
 */
#pragma once

#include "ShareDialogs/IShareService.h"

// The sharing dialogs' calls through the flat API. Any thread.
class CSdkShareService final : public IShareService {
 public:
  int GetShareInfo(const tagGetShareInfoReq& req, RequestCallbackWithUserData<tagGetShareInfoRsp> callback,
                   void* userData) override;
  int InviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret) override;
  int CancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret) override;
  // The signature has no reply parameter.
  int SendNotifySMS(const tagSendNotifySMSReq& req) override;
  int SendNotifyEmail(const tagSendNotifyEmailReq& req) override;
  int CheckNetState() override;
};
