#pragma once

#include "server/src/dispatch/BaseRet.h"
#include "server/src/share/ShareRecords.h"

// The flat API's share calls of the share caches. GetShareList runs asynchronously: its
// callback runs once on a reply thread, the record valid only during the call, unless the
// call fails at once (non-zero return, no callback). The others are synchronous: they block
// the caller until the service answered and return its status (0 success).
// Threads: any; an implementation must outlive every call and callback it took.
class IShareListService {
 public:
  virtual int GetShareList(const tagGetShareListReq& req, RequestCallbackWithUserData<tagGetShareListRsp> callback,
                           void* userData) = 0;
  virtual int LeaveShare(const tagLeaveShareReq& req) = 0;
  virtual int CancelShare(const tagCancelShareReq& req) = 0;
  virtual int ReplyShare(const tagReplyShareReq& req) = 0;

 protected:
  ~IShareListService() = default;
};

// The service library's calls; one process-wide instance, never destroyed before exit.
IShareListService& SdkShareListService();
