// Replies of the transfer class CIUploadAndDownload: every reader on the reply text, and
// the reply through the dispatcher under each of the class's operation codes. The
// incremental announcements write the checksum lists they read into two files of a
// per-process folder, overwritten by each input.

#include <unistd.h>
#include <filesystem>
#include <string>

#include "ReplyFuzz.h"
#include "plat/Text.h"
#include "server/src/transfer/IUploadAndDownload.h"

namespace {

constexpr std::initializer_list<int> kCodes = {
    EN_UPLOAD_UPLOAD_FILE, EN_UPLOAD_GET_TASK_INFO,     EN_UPLOAD_DELETE_TASK, EN_UPLOAD_SYNC_FILE,
    EN_DOWNLOAD_GETURL,    EN_DOWNLOAD_DOWNLOADREQUEST, EN_SYNC_UPLOAD_SERVLET};

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

// A record holding the checksum file of each announced file, as the request leaves it.
SyncFileRsp WithCheckSumFiles() {
  SyncFileRsp rsp;
  for (const char* name : {"sum0", "sum1"}) {
    tagSyncUlDlRsp record;
    record.checkSumFile = plat::FromUtf8((Folder() / name).string());
    rsp.vecSyncRsp.push_back(std::move(record));
  }
  return rsp;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  Folder() = std::filesystem::temp_directory_path() / ("fuzz-transfer_reply-" + std::to_string(getpid()));
  std::filesystem::create_directories(Folder());
  std::atexit(&RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  const std::wstring& body = reply.body;
  Read(&CIUploadAndDownload::ParsePcUploadFileRequest, body);
  Read(&CIUploadAndDownload::ParseGetPcUploadTaskRequest, body);
  Read(&CIUploadAndDownload::ParseGetPcDelTaskRequest, body);
  Read(&CIUploadAndDownload::ParseDownloadResponse, body);
  Read(&CIUploadAndDownload::ResponseCode, body);
  Read(&CIUploadAndDownload::ParseDownloadRequest, body);
  Read(&CIUploadAndDownload::ParseSyncUploadResponse, body);
  SyncFileRsp upload = WithCheckSumFiles();
  CIUploadAndDownload::ParseSyncUploadFile(body, upload);
  SyncFileRsp download = WithCheckSumFiles();
  CIUploadAndDownload::ParseSyncDownloadFile(body, download);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
