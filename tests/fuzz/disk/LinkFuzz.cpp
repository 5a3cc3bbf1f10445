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
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  const std::wstring& body = reply.body;
  Read(&CIOutLink::ParseGetOutLink, body);
  Read(&CIOutLink::ParseDelOutLink, body);
  Read(&CIOutLink::ParseGetOutLinkLst, body);
  Read(&CIOutLink::ParseGetOutLinkInfo, body);
  Read(&CIOutLink::ParseDlFromOutLink, body);
  Read(&CIOutLink::ParseDl2DFromOutLink, body);
  Read(&CIOutLink::ParseModOutLink, body);
  Read(&CNotify::ParseNotifySMS, body);
  Read(&CNotify::ParseNotifyEmail, body);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
