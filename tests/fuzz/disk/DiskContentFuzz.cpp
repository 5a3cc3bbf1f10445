// Replies of the content class CIContent: every reader on the reply text, and the reply
// through the dispatcher under each of the class's operation codes (its reply adapters).

#include "ReplyFuzz.h"
#include "server/src/disk/IContent.h"

namespace {

constexpr std::initializer_list<int> kCodes = {
    EN_CONTENT_GET_FILE_INFO,          EN_CONTENT_UPDATE_FILE_INFO,      EN_CONTENT_GET_FILE_BY_TYPE,
    EN_CONTENT_GET_FILE_BY_SUFFIX,     EN_CONTENT_GET_THUMBNAIL,         EN_CALLBACK_GETCNTNUMGROUPBYSUFFIX,
    EN_CONTENT_UPDATE_MULTI_FILE_INFO, EN_CONTENT_GET_FILE_VERSION_INFO, EN_CONTENT_MGT_FILE_VERSION_INFO};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  const std::wstring& body = reply.body;
  Read(&CIContent::ParseGetContentInfoRet, body);
  Read(&CIContent::ParseFileVarInfo, body);
  Read(&CIContent::ParseGetContentInfosByType, body);
  Read(&CIContent::ParseGetAllContentInfosBySuffix, body);
  Read(&CIContent::ParseGetCntNumGroupBySuffixRet, body);
  Read(&CIContent::ParseGetMutiCtnThbnlURLs, body);
  Read(&CIContent::ParseGetThbnlURL, body);
  Read(&CIContent::ParseGetCtnOutAccessInfoRet, body);
  Read(&CIContent::ParseGetSaveUrl, body);
  Read(&CIContent::ParseUpdateContentInfo, body);
  Read(&CIContent::ParseUpdateMultiContentInfoRet, body);
  Read(&CIContent::ParseMgtFileVarInfo, body);
  Read(&CIContent::ParseDelCatalogContentRet, body);
  Read(&CIContent::ParseAddLink, body);
  Read(&CIContent::ParseDownloadToDisk, body);
  Read(&CIContent::ParseClearVirus, body);
  Read(&CIContent::ParseSetCtnCtlgOpen, body);
  Read(&CIContent::ParseCancelCtnCtlgOpen, body);
  Read(&CIContent::ParseGetOpenCtnByType, body);
  Read(&CIContent::ParseGetTopn, body);
  Read(&CIContent::ParseSubmitCntVote, body);
  Read(&CIContent::ParseGetCntVoteInfo, body);
  Read(&CIContent::ParseGetCntStatistics, body);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
