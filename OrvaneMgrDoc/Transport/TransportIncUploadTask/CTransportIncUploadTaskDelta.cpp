// Stage 2 of the incremental upload: the delta against the cloud copy's summary, its body
// and the servlet post.
#include <climits>

#include "Transfer/ITransferService.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Untils/Untils.h"
#include "deltasum/DeltaSum.h"
#include "plat/Text.h"
#include "server/src/deltabody/UploadXmlFile.h"

namespace {

constexpr const wchar_t* kRet = L"CTransportIncUploadTask::SyncUploadFileRet";

// A decimal text as a 32-bit number: 0 when it does not begin with one, the nearest bound
// when out of range.
int Int32Of(const std::wstring& text) {
  const std::int64_t value = Untils::StringToInt64(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

void CTransportIncUploadTask::DeltaUpload(const tagSyncUlDlRsp& record, const std::wstring& path) {
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.FileVersion = record.fileVersion;
    Element.FileEtag = record.fileEtag;
  }
  FileStamp stamp;
  int written = 1;
  for (int attempt = 0; written == 1 && attempt < kDeltaAttempts; ++attempt) {
    written = WriteDeltaBody(record, path, stamp);
  }
  RemoveTempFile(record.checkSumFile);
  if (written != 0) {
    if (written == 1) TMGR_LOG(CLog::kError, kRet, L"增量上传时本地文件仍在修改，稍后重试！%s", path);
    Finished = true;
    return;
  }
  const int newBytes = GetDiffDataSize(records_);
  SyncUploadServletPara para;
  para.url = record.redirectionUrl;
  para.boundary = plat::FromUtf8(kMultipartBoundary);
  para.bodyFile = bodyPath_;
  para.bIgnoreEvent = true;
  para.nFileSize = stamp.size;
  TMGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异上传开始 %d，%s", newBytes, path);
  SyncUploadServletRsp reply;
  const int result = service_.UploadServlet(para, reply);
  TMGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异上传结束 %d，%s", newBytes, path);
  SyncUploadServletRet(result);
}

// The file's size and write time are taken before the delta and compared once the body is
// written: a body made while the file changed may mix two versions of it.
int CTransportIncUploadTask::WriteDeltaBody(const tagSyncUlDlRsp& record, const std::wstring& path, FileStamp& stamp) {
  stamp = LocalFileStamp(path);
  TMGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异比较开始 %s", path);
  const std::string localPath = plat::ToUtf8(path);
  int result = Diff2V(0, plat::ToUtf8(record.checkSumFile).c_str(), Int32Of(record.fileSize), localPath.c_str(),
                      records_, Int32Of(record.chunkSize));
  TMGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异比较结束 %s", path);
  if (result != 0) {
    TMGR_LOG(CLog::kError, kRet, L"SyncUploadServlet Diff2V iRet = %d", result);
    return -1;
  }
  result = CreateUploadXmlFile(records_, localPath, plat::ToUtf8(bodyPath_));
  if (result != 0) {
    TMGR_LOG(CLog::kError, kRet, L"SyncUploadServlet CreateUploadXmlFile iRet = %d", result);
    RemoveTempFile(bodyPath_);
    return -1;
  }
  if (stamp.exists && LocalFileStamp(path) == stamp) return 0;
  TMGR_LOG(CLog::kInfo, kRet, L"增量上传时本地文件在差异比较后被修改，重新比较 %s", path);
  RemoveTempFile(bodyPath_);
  return 1;
}

void CTransportIncUploadTask::SyncUploadServletRet(int result) {
  RemoveTempFile(bodyPath_);
  if (result == 0) {
    Succeeded = true;
    Finished = true;
    return;
  }
  Succeeded = false;
  Finished = true;
  TMGR_LOG(CLog::kError, L"CTransportIncUploadTask::SyncUploadServletRet",
           L"增量上传第二阶段调用SyncUploadServlet失败！iRet = %d", result);
}
