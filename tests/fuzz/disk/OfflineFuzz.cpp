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
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  const std::wstring& body = reply.body;
  Read(&CIUploadAndDownload::ParseGetOfflineResponse, body);
  Read(&CIUploadAndDownload::ResponseCode, body);
  Read(&CIUploadAndDownload::ParseUploadLogFileRequest, body);
  Read(&CIUploadAndDownload::ParseFeedBack, body);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
