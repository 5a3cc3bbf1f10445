// The full uploads of the incremental upload task: into an announced server task, from
// upload step 1, and the resume of an interrupted one.
#include "Transfer/FileTaskInfo.h"
#include "Transfer/ITransferService.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Untils/Untils.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr plat::DWORD kNormalAttributes = 0x80;

std::wstring Decimal(std::int64_t value) { return Untils::Int64ToString(value, false); }

}  // namespace

// Reads TotalSize and TaskId from Element, so both must be set before the call. The range end is
// inclusive: with 1000 bytes and a start of 400, rangeEnd is 999 and contentLength is 600.
tagMakeUploadFileHttpHeaderParam CTransportIncUploadTask::HeaderParam(const std::wstring& rangeType,
                                                                      const std::wstring& rangeStart,
                                                                      std::int64_t start) {
  tagMakeUploadFileHttpHeaderParam param;
  param.account = service_.CurrentAccount();
  param.fileName = Element.ElementName;
  param.rangeType = rangeType;
  param.rangeStart = rangeStart;
  param.rangeEnd = Decimal(Element.TotalSize - 1);
  param.contentSize = Decimal(Element.TotalSize);
  param.uploadTaskID = Element.TaskId;
  param.contentLength = Decimal(Element.TotalSize - start);
  return param;
}

// Frees the former transfer record before making the new one, so the task holds one at a time.
// TaskUrl must already be set, and start must be the offset the header was built with, or header
// and file position would disagree.
int CTransportIncUploadTask::StartTransfer(const tagMakeUploadFileHttpHeaderParam& param, std::int64_t start) {
  tagMakeUploadFileHttpHeaderRet header;
  service_.MakeUploadFileHttpHeader(param, header);
  ReleaseRequest();
  std::unique_ptr<tagTaskInfo> request = NewFileTaskInfo(LocalPath(), true, kNormalAttributes);
  request->m_strHeader = header.strHeader;
  request->m_strUrl = Element.TaskUrl;
  request->SetResumePos(static_cast<plat::UINT64>(start));
  // Read while the unique_ptr still owns the record. An unusable record is stored in Request like
  // a good one, so a later ReleaseRequest handles it, but it is never handed to the service and
  // the result is -1.
  const bool usable = (request->GetState() & (STATUS_FAILED | STATUS_ERROR)) == 0;
  Request = request.release();
  SaveProgress(0);
  LastSampleTime = host_.Clock().UnixTime();
  return usable ? service_.UploadFile(Request) : -1;
}

bool CTransportIncUploadTask::ChangeUploadFile(const std::wstring& taskId, const std::wstring& uploadUrl) {
  transferStarted_ = true;
  const std::wstring path = LocalPath();
  // Takes ElementLock itself, so it stays outside the locked block below. It also has to precede
  // HeaderParam, which computes the range and length from the new size.
  SetTotalSize(static_cast<std::int64_t>(Untils::GetFileSize(path)));
  const std::wstring modifyTime = Untils::GetFileModifyTime(path);
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.TaskId = taskId;
    Element.TaskUrl = uploadUrl;
    Element.CompletedSize = 0;
    Element.ModifyTime = modifyTime;  // what a resume compares the file with
  }
  lastPosition_ = 0;
  TMGR_LOG(CLog::kInfo, L"CTransportIncUploadTask::ChangeUploadFile", L"增量改覆盖上传文件第二阶段开始，%s", path);
  // The lock is released by now, and the element already carries the new task id and address that
  // the header and the record are built from.
  const int result = StartTransfer(HeaderParam(L"0", L"0", 0), 0);
  if (result == 0) return true;
  TMGR_LOG(CLog::kError, L"CTransportIncUploadTask::ChangeUploadFile", L"调用uploadFile失败！ErrorCode：%d， %s",
           result, path);
  Succeeded = false;
  Finished = true;
  return false;
}

// Asks the server for a new upload task using the file's digest, then passes each returned content
// to TakeNewContent. The size is read again here because the file may have been edited since the
// element was filled.
bool CTransportIncUploadTask::ReplaceUploadFile() {
  constexpr const wchar_t* kReplace = L"CTransportIncUploadTask::ReplaceUploadFile";
  transferStarted_ = true;
  const std::wstring path = LocalPath();
  std::wstring md5;
  if (!DigestLocalFile(path, kReplace, md5)) return false;
  SetTotalSize(static_cast<std::int64_t>(Untils::GetFileSize(path)));
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.Md5 = md5;
  }
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = service_.CurrentAccount();
  param.fileCount = L"1";
  param.totalSize = Decimal(Element.TotalSize);
  tagUploadContentInfo content;
  content.contentName = Element.ElementName;
  content.contentSize = param.totalSize;
  content.digest = md5;
  param.uploadContentList.push_back(content);
  param.parentCatalogID = Element.ParentId;
  param.manualRename = L"0";
  param.path = Element.SharePath;
  param.bIgnoreEvent = true;
  TMGR_LOG(CLog::kInfo, kReplace, L"增量改覆盖上传文件第一阶段开始，%s", path);
  tagPcUploadFileRequestRet reply;
  const int result = service_.SyncUploadFileRequest(param, reply);
  if (result != 0) {
    RefuseUploadRequest(result, kReplace, path);
    return false;
  }
  // The request blocks, so a pause or cancel may have arrived meanwhile; the run then ends before
  // any transfer starts, with Succeeded left as it was.
  if (Paused || Cancelled) {
    Finished = true;
    return false;
  }
  if (reply.vecNewContentIDList.empty()) {
    TMGR_LOG(CLog::kError, kReplace, L"SyncUploadFileRequest返回vecNewContentIDList为空！%s", path);
    Succeeded = false;
    Finished = true;
    return false;
  }
  for (const tagNewContentInfo& newContent : reply.vecNewContentIDList) TakeNewContent(newContent, reply);
  // True means the reply was processed. A transfer that failed to start inside TakeNewContent
  // shows in Succeeded and Finished instead.
  return true;
}

void CTransportIncUploadTask::TakeNewContent(const tagNewContentInfo& content, const tagPcUploadFileRequestRet& reply) {
  if (content.isNeedUpload == 0) {  // the server holds this content already
    EndAsInstantUpload();
    return;
  }
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    // The server's id, etag and version replace the old ones before the transfer starts, so the
    // element names the content now being uploaded.
    Element.ElementId = content.contentID;
    Element.FileEtag = content.fileEtag;
    Element.FileVersion = content.fileVersion;
  }
  if (ChangeUploadFile(reply.uploadTaskID, reply.redirectionUrl)) return;
  Succeeded = false;
  Finished = true;
  TMGR_LOG(CLog::kError, L"CTransportIncUploadTask::ReplaceUploadFile", L"增量上传改覆盖上传失败！");
}

bool CTransportIncUploadTask::ResumeUploadFile(const std::wstring& rangeType) {
  constexpr const wchar_t* kResume = L"CTransportIncUploadTask::ResumeUploadFile";
  const std::wstring path = LocalPath();
  std::int64_t held = 0;
  // A count past the file is not resumed from.
  const HeldUpload step = ReadHeldUpload(kResume, path, true, CLog::kInfo, held);
  // An ended run returns true so that Run stops there; the remaining case returns false and lets
  // Run go on to another way of uploading.
  if (step != HeldUpload::kResume) return step == HeldUpload::kEnded;
  TakeHeldBytes(Item, held);
  // The count as read, never the server's text, goes into the header.
  const int started = StartTransfer(HeaderParam(rangeType, Decimal(held), held), held);
  if (started != 0) {
    // A failed start ends the run but still returns true below, since false would make Run begin
    // another upload after the failure.
    Finished = true;
    Succeeded = false;
    TMGR_LOG(CLog::kError, kResume, L"断点续传文件调用uploadFile失败! ErrorCode：%d，%s", started, path);
  }
  return true;
}
