#pragma once

#include "server/src/dispatch/BaseRet.h"
#include "server/src/share/NotifyRecords.h"
#include "server/src/share/ShareRecords.h"

// The flat API's sharing and notification calls the dialogs make. GetShareInfo runs
// asynchronously: its callback runs once on a reply thread with the record valid only during
// the call (or not at all when the call fails at once: the return is then non-zero). The
// others are synchronous (no callback) and block the caller until the service answered.
class IShareService {
 public:
  virtual int GetShareInfo(const tagGetShareInfoReq& req, RequestCallbackWithUserData<tagGetShareInfoRsp> callback,
                           void* userData) = 0;
  virtual int InviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret) = 0;
  virtual int CancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret) = 0;
  virtual int SendNotifySMS(const tagSendNotifySMSReq& req) = 0;
  virtual int SendNotifyEmail(const tagSendNotifyEmailReq& req) = 0;
  // Non-zero while the network is up.
  virtual int CheckNetState() = 0;

 protected:
  ~IShareService() = default;
};
