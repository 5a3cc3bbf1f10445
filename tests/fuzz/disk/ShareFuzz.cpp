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
  reply_fuzz::ReadAndDispatch(kCodes, data, size, &CIShare::ParseInviteShare, &CIShare::ParseCancelShare,
                              &CIShare::ParseGetShareList, &CIShare::ParseGetShareInfo, &CIShare::ParseleaveShare,
                              &CIShare::ParseReplyShare, &CIShare::ParseGetCatalogInfos);
  return 0;
}
