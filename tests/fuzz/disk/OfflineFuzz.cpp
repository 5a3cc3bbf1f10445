// Replies of the transfer class's offline tasks, log upload and feedback form: every reader
// on the reply text, and the reply through the dispatcher under the offline codes.

#include "ReplyFuzz.h"
#include "server/src/transfer/IUploadAndDownload.h"

namespace {

constexpr std::initializer_list<int> kCodes = {EN_OFFLINE_ADD, EN_OFFLINE_GET, EN_OFFLINE_UPDATE};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reply_fuzz::ReadAndDispatch(kCodes, data, size, &CIUploadAndDownload::ParseGetOfflineResponse,
                              &CIUploadAndDownload::ResponseCode, &CIUploadAndDownload::ParseUploadLogFileRequest,
                              &CIUploadAndDownload::ParseFeedBack);
  return 0;
}
