// Replies of the content class CIContent: every reader on the reply text, and the reply
// through the dispatcher under each of the class's operation codes (its reply adapters).

#include "ReplyFuzz.h"
#include "server/src/disk/IContent.h"

namespace {

// The one list serves twice: Prepare looks up a table row for each code before the first input,
// and the dispatch step sends every input through the same codes. A code added here without its
// row aborts at start-up rather than during a run.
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
  // Each reader runs directly first, whether or not a code leads to it, then the same reply goes
  // through the dispatcher. Return values are dropped, so arbitrary bytes may be refused freely. A
  // reader must match one of the Read overloads: text by value or by reference, with or without a
  // record.
  reply_fuzz::ReadAndDispatch(
      kCodes, data, size, &CIContent::ParseGetContentInfoRet, &CIContent::ParseFileVarInfo,
      &CIContent::ParseGetContentInfosByType, &CIContent::ParseGetAllContentInfosBySuffix,
      &CIContent::ParseGetCntNumGroupBySuffixRet, &CIContent::ParseGetMutiCtnThbnlURLs, &CIContent::ParseGetThbnlURL,
      &CIContent::ParseGetCtnOutAccessInfoRet, &CIContent::ParseGetSaveUrl, &CIContent::ParseUpdateContentInfo,
      &CIContent::ParseUpdateMultiContentInfoRet, &CIContent::ParseMgtFileVarInfo,
      &CIContent::ParseDelCatalogContentRet, &CIContent::ParseAddLink, &CIContent::ParseDownloadToDisk,
      &CIContent::ParseClearVirus, &CIContent::ParseSetCtnCtlgOpen, &CIContent::ParseCancelCtnCtlgOpen,
      &CIContent::ParseGetOpenCtnByType, &CIContent::ParseGetTopn, &CIContent::ParseSubmitCntVote,
      &CIContent::ParseGetCntVoteInfo, &CIContent::ParseGetCntStatistics);
  return 0;
}
