// Replies of the public links CIOutLink and of the link notifications CNotify: every reader
// on the reply text, and the reply through the dispatcher under each of their codes.

#include "ReplyFuzz.h"
#include "server/src/share/IOutLink.h"
#include "server/src/share/Notify.h"

namespace {

constexpr std::initializer_list<int> kCodes = {
    EN_OUTLINK_GETOUTLINK,      EN_OUTLINK_DELOUTLINK,        EN_OUTLINK_GETOUTLINKLST,
    EN_OUTLINK_DL2DFROMOUTLINK, EN_OUTLINK_GETOUTLINKINFO,    EN_OUTLINK_DLFROMOUTLINK,
    EN_OUTLINK_MODOUTLINK,      EN_CB_NOTIFY_SEND_NOTIFY_SMS, EN_CB_NOTIFY_SEND_NOTIFY_EMAIL};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reply_fuzz::ReadAndDispatch(kCodes, data, size, &CIOutLink::ParseGetOutLink, &CIOutLink::ParseDelOutLink,
                              &CIOutLink::ParseGetOutLinkLst, &CIOutLink::ParseGetOutLinkInfo,
                              &CIOutLink::ParseDlFromOutLink, &CIOutLink::ParseDl2DFromOutLink,
                              &CIOutLink::ParseModOutLink, &CNotify::ParseNotifySMS, &CNotify::ParseNotifyEmail);
  return 0;
}
