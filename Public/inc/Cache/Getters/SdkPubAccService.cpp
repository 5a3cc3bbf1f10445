/*
 * Forwards the public-account interface to the service library's global functions of the same
 * names, passing no callback for the two synchronous calls.
 */
#include "Cache/Getters/IPubAccService.h"

#include "QuorelSdk/SdkShare.h"

namespace {

class CSdkPubAccService final : public IPubAccService {
 public:
  int GetPublicAcc(const tagGetPublicAccReq& req, ListCallback callback, void* userData) override {
    return ::GetPublicAcc(req, nullptr, reinterpret_cast<void*>(callback), userData);
  }
  int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp& reply) override {
    return ::CrtPublicAcc(req, &reply, nullptr, nullptr);
  }
  int ReplyShare(const tagReplyShareReq& req) override {
    // The reply record is dropped here; the caller gets only the returned status.
    tagReplyShareRsp ret;
    return ::ReplyShare(req, ret, nullptr, nullptr);
  }
};

}  // namespace

IPubAccService& SdkPubAccService() {
  static CSdkPubAccService service;
  return service;
}
