// Replies of the share class CIShare: every reader on the reply text, and the reply through
// the dispatcher under each of the class's operation codes.

#include "ReplyFuzz.h"
#include "server/src/share/IShare.h"

namespace {

constexpr std::initializer_list<int> kCodes = {EN_SHARE_INVITESHARE,    EN_SHARE_CANCELSHARE, EN_SHARE_GETSHARELIST,
                                               EN_SHARE_GETSHAREINFO,   EN_SHARE_LEAVESHARE,  EN_SHARE_REPLYSHARE,
                                               EN_SHARE_GETCATALOGINFOS};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  const std::wstring& body = reply.body;
  Read(&CIShare::ParseInviteShare, body);
  Read(&CIShare::ParseCancelShare, body);
  Read(&CIShare::ParseGetShareList, body);
  Read(&CIShare::ParseGetShareInfo, body);
  Read(&CIShare::ParseleaveShare, body);
  Read(&CIShare::ParseReplyShare, body);
  Read(&CIShare::ParseGetCatalogInfos, body);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
