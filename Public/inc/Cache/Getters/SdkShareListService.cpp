/*
 * Forwards the share interface to the service library's global functions of the same names.
 * Listing hands over the caller's callback, while leaving, cancelling and replying pass none and
 * drop the reply record, returning only the status.
 */
#include "Cache/Getters/IShareListService.h"

#include "QuorelSdk/SdkShare.h"

namespace {

class CSdkShareListService final : public IShareListService {
 public:
  int GetShareList(const tagGetShareListReq& req, RequestCallbackWithUserData<tagGetShareListRsp> callback,
                   void* userData) override {
    // Pages reach the caller through the callback; this record just fills the parameter.
    tagGetShareListRsp unused;
    return ::GetShareList(req, unused, callback, userData);
  }
  int LeaveShare(const tagLeaveShareReq& req) override {
    tagLeaveShareRsp ret;
    return ::LeaveShare(req, ret, nullptr, nullptr);
  }
  int CancelShare(const tagCancelShareReq& req) override {
    tagCancelShareRet ret;
    return ::CancelShare(req, ret, nullptr, nullptr);
  }
  int ReplyShare(const tagReplyShareReq& req) override {
    tagReplyShareRsp ret;
    return ::ReplyShare(req, ret, nullptr, nullptr);
  }
};

}  // namespace

IShareListService& SdkShareListService() {
  static CSdkShareListService service;
  return service;
}
