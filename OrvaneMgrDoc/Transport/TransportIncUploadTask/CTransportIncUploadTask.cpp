/*
 * Runs one incremental upload: PrepareRun waits for the local file and makes sure of the cloud
 * version, then Run picks the way the bytes travel. A stored server task is resumed if the local
 * file still matches it, a shared path gets a full upload, and everything else is announced to the
 * server. The reply to the announcement is handled record by record, each leading to a delta or to
 * a full upload. Outcomes are mostly told through Succeeded and Finished, while ElementLock guards
 * the writes to Element.
 */
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"

#include <algorithm>

#include "Transfer/ITransferService.h"
#include "Transfer/LocalFileProbe.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Untils/Untils.h"

namespace {

constexpr const wchar_t* kPrepare = L"CTransportIncUploadTask::PrepareRun";
constexpr const wchar_t* kRun = L"CTransportIncUploadTask::Run";

}  // namespace

CTransportIncUploadTask::CTransportIncUploadTask(ITransportHost& host, ITransferService& service)
    : CTransportTask(host, service) {}

CTransportIncUploadTask::~CTransportIncUploadTask() {
  ReleaseRequest();
  RemoveTempFile(bodyPath_);
}

std::wstring CTransportIncUploadTask::LocalPath() const {
  return Element.ElementPath + (Element.DisplayName.empty() ? Element.ElementName : Element.DisplayName);
}

// A stop asked for while the file is held elsewhere ends the waiting; Run then ends the run
// as paused or deleted.
bool CTransportIncUploadTask::PrepareRun() {
  const std::wstring path = LocalPath();
  OpenCheck check = TryOpenExclusive(path);
  // The first try plus up to ten retries at 3000 ms make about 30 seconds of waiting. Only a file
  // in use is waited for; any other failure leaves the loop at once.
  for (int retry = 0; check == OpenCheck::kInUse && retry < kOpenRetries && !StopRequested; ++retry) {
    host_.Clock().Sleep(kOpenRetryMs);
    check = TryOpenExclusive(path);
  }
  if (check == OpenCheck::kInUse && StopRequested) return true;
  if (check != OpenCheck::kOpened) {
    RefuseLocalFile(check == OpenCheck::kInUse         ? LOCAL_FILE_IN_USE
                    : check == OpenCheck::kPathTooLong ? LOCAL_FILE_PATH_TOO_LONG
                                                       : LOCAL_FILE_MISSING,
                    kPrepare, path);
    return false;
  }
  // A resume or a shared-folder upload does not start with the announcement, so the cache is not
  // asked for a version here.
  if (!Element.TaskId.empty() || !Element.SharePath.empty()) return true;
  if (!Element.FileEtag.empty() && !Element.FileVersion.empty()) return true;
  return ReadCloudVersion(path);
}

// The etag and version the cache's listing of the cloud folder gives now.
bool CTransportIncUploadTask::ReadCloudVersion(const std::wstring& path) {
  std::wstring etag;
  std::wstring version;
  if (!host_.QueryCloudFile(Element.ParentId, Element.ElementId, etag, version)) {
    TMGR_LOG(CLog::kError, kPrepare, L"增量上传时从缓存获取该文件信息失败！%s", path);
    return false;
  }
  {
    // The query above fills local strings without the lock; it is held just for the assignment, so
    // both values change together for a reader that takes it.
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.FileEtag = etag;
    Element.FileVersion = version;
  }
  if (!etag.empty() && !version.empty()) return true;
  TMGR_LOG(CLog::kError, kPrepare, L"增量上传时文件Etag或FileVersion为空！%s", path);
  return false;
}

bool CTransportIncUploadTask::Run() {
  if (!BeginRun()) return true;
  transferStarted_ = false;  // a retry starts without the last run's transfer
  const std::wstring path = LocalPath();
  if (!Element.TaskId.empty()) {
    if (LocalFileUnchanged(path)) {
      transferStarted_ = true;
      // False means the server task was given up, not that the run failed, so control falls
      // through to the shared-folder or incremental way with the flag reset.
      if (ResumeUploadFile(L"0")) return true;
      transferStarted_ = false;
    } else {
      ForgetServerTask();
    }
  }
  if (!Element.SharePath.empty()) {
    transferStarted_ = true;
    return ReplaceUploadFile();
  }
  // The outcome of both stages is left in Succeeded and Finished; the true returned below says
  // nothing about success.
  SyncUploadFile(path);
  return true;
}

// The full upload recorded the file's size and write time when it began.
bool CTransportIncUploadTask::LocalFileUnchanged(const std::wstring& path) {
  const FileStamp stamp = StampOf(path);
  // A missing file counts as changed. Size and write time must both match, so an edit that keeps
  // the length is still noticed by its time.
  return stamp.exists && stamp.size == Element.TotalSize && Untils::GetFileModifyTime(path) == Element.ModifyTime;
}

void CTransportIncUploadTask::ForgetServerTask() {
  TMGR_LOG(CLog::kInfo, kRun, L"断点续传前发现本地文件已修改，放弃服务器上传任务，%s", LocalPath());
  DeleteUploadTask();
  // Must come before the lock below: SetTotalSize takes ElementLock itself, and a std::mutex
  // locked twice by one thread would deadlock.
  SetTotalSize(Element.TotalSize);
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.TaskId.clear();
  Element.TaskUrl.clear();
  Element.CompletedSize = 0;
  lastPosition_ = 0;
}

// Stage 1: the announcement, which brings the cloud copy's summary.
void CTransportIncUploadTask::SyncUploadFile(const std::wstring& path) {
  const std::wstring folder = PrivateTempFolder();
  if (folder.empty()) {
    TMGR_LOG(CLog::kError, kRun, L"增量上传临时目录不可用！%s", path);
    Finished = true;
    return;
  }
  const plat::SYSTEMTIME now = host_.Clock().LocalTime();
  const std::wstring summaryPath = UniqueTempName(folder, now, L"checksum.txt");
  // Kept in a member, unlike the summary path, because stage 2 writes and posts the body from
  // other methods and the destructor removes what is left.
  bodyPath_ = UniqueTempName(folder, now, L"outfile.txt");

  SyncUploadFileParam param;
  param.vecCheckSumFile.push_back(summaryPath);
  param.account = service_.CurrentAccount();
  tagUploadContentInfo content;
  content.contentID = Element.ElementId;  // sent as the content it updates
  content.contentName = Element.ElementName;
  content.contentSize = Untils::Int64ToString(static_cast<std::int64_t>(Untils::GetFileSize(path)), false);
  content.fileEtag = Element.FileEtag;
  content.fileVersion = Element.FileVersion;
  param.uploadFileInfoList.push_back(content);
  param.syncType = 1;
  param.bIgnoreEvent = true;

  TMGR_LOG(CLog::kInfo, kRun, L"增量上传第一阶段调用SyncUploadFile开始,%s", path);
  SyncFileRsp reply;
  const int result = service_.SyncUploadFile(param, reply);
  TMGR_LOG(CLog::kInfo, kRun, L"增量上传第一阶段调用SyncUploadFile结束,%s", path);
  // Stage 2 runs inside this call and reads the summary, so the temporary files may be removed
  // only after it returns.
  SyncUploadFileRet(result, reply);
  RemoveTempFile(summaryPath);
  for (const tagSyncUlDlRsp& record : reply.vecSyncRsp) RemoveTempFile(record.checkSumFile);
}

void CTransportIncUploadTask::SyncUploadFileRet(int result, const SyncFileRsp& reply) {
  constexpr const wchar_t* kRet = L"CTransportIncUploadTask::SyncUploadFileRet";
  if (result != 0) {
    Succeeded = false;
    Finished = true;
    TMGR_LOG(CLog::kError, kRet, L"增量上传第一阶段调用SyncUploadFile失败！iRet = %d", result);
    return;
  }
  if (reply.vecSyncRsp.empty()) {
    Succeeded = false;
    Finished = true;
    TMGR_LOG(CLog::kError, kRet, L"增量上传第一阶段返回文件信息列表未空！");
    return;
  }
  const std::wstring path = LocalPath();
  const auto localSize = static_cast<std::int64_t>(Untils::GetFileSize(path));
  // The size is read once and shared by all records; it only chooses between delta and full
  // upload, and DeltaUpload takes its own stamp of the file.
  for (const tagSyncUlDlRsp& record : reply.vecSyncRsp) SyncRecord(record, path, localSize);
}

void CTransportIncUploadTask::SyncRecord(const tagSyncUlDlRsp& record, const std::wstring& path,
                                         std::int64_t localSize) {
  constexpr const wchar_t* kRet = L"CTransportIncUploadTask::SyncUploadFileRet";
  // The announced task belongs to another content, so its task id and address are not used;
  // ReplaceUploadFile requests a new task from the server.
  if (record.contentID != Element.ElementId) {
    TMGR_LOG(CLog::kError, kRet, L"增量上传第一阶段返回文件ID不匹配，更改为覆盖上传！ElementId:%s, ContentID:%s",
             Element.ElementId, record.contentID);
    if (!ReplaceUploadFile()) {
      Succeeded = false;
      Finished = true;
      TMGR_LOG(CLog::kError, kRet, L"增量上传改覆盖上传失败！");
    }
    return;
  }
  if (record.nCheckSumLength == 0) {
    TMGR_LOG(CLog::kInfo, kRet, L"CheckSumList为空，不能进行增量上传，改覆盖上传");
    return FullUploadInstead(record);
  }
  // Either side alone is enough to rule out the delta. A file of 2147483646 bytes still takes it,
  // one of 2147483647 does not.
  if (localSize >= kDeltaSizeLimit || Untils::StringToInt64(record.fileSize) >= kDeltaSizeLimit) {
    TMGR_LOG(CLog::kInfo, kRet, L"文件大小超过增量上传上限，改覆盖上传，本地:%I64d，云端:%s", localSize,
             record.fileSize);
    return FullUploadInstead(record);
  }
  DeltaUpload(record, path);
}

void CTransportIncUploadTask::FullUploadInstead(const tagSyncUlDlRsp& record) {
  // The announced server task is reused, so no second request is needed; only the bytes sent
  // change from a delta to the whole file.
  if (ChangeUploadFile(record.taskID, record.redirectionUrl)) return;
  Succeeded = false;
  Finished = true;
  TMGR_LOG(CLog::kError, L"CTransportIncUploadTask::SyncUploadFileRet", L"增量上传改覆盖上传失败！");
}

// Works on a copy and calls the item before taking ElementLock, so callers must not hold that
// lock. Both sizes are then written back together, with the completed size as the item left it, or
// 0 when there is no item.
void CTransportIncUploadTask::SetTotalSize(std::int64_t newSize) {
  TaskElementRecord element = CopyElement();
  const std::int64_t former = element.TotalSize;
  element.TotalSize = newSize;
  if (Item) {
    Item->ResizeElement(element, former);
  } else {
    element.CompletedSize = 0;
  }
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.TotalSize = element.TotalSize;
  Element.CompletedSize = element.CompletedSize;
}
