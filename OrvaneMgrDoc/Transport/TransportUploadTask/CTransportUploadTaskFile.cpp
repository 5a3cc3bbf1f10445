// The file element of an upload (kind 1): the resume check, the digest, the announcement
// and the start of the transfer.
#include <memory>

#include "Tool/Md5Calc.h"
#include "Transfer/FileTaskInfo.h"
#include "Transfer/ITransferService.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "Untils/Untils.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr const wchar_t* kUpload = L"CTransportUploadTask::UploadFile";
// The digest of zero bytes, which PrepareMd5 stores for an empty file without opening it.
const wchar_t kEmptyMd5[] = L"D41D8CD98F00B204E9800998ECF8427E";
constexpr plat::DWORD kNormalAttribute = 128;

}  // namespace

// A stored TaskId means an earlier run got as far as an announcement, so its task is tried first.
// When there is no task, the file changed, or ResumeUploadFile returns false, the file goes the
// fresh way: size, digest, announcement, transfer. True does not mean uploaded: the transfer may
// still be running, or a resume may have ended the task itself.
bool CTransportUploadTask::UploadFile() {
  const std::wstring path = GetFullPath();
  if (!Element.TaskId.empty()) {
    if (SameFileAsBefore(path)) {
      if (ResumeUploadFile(L"0")) return true;
    } else {
      DropChangedUpload(static_cast<std::int64_t>(Untils::GetFileSize(path)));
    }
  }
  // Read afresh on both ways here. After DropChangedUpload the size normally equals TotalSize
  // already, so resized is false and the Md5 it cleared stays empty.
  const auto size = static_cast<std::int64_t>(Untils::GetFileSize(path));
  const bool resized = size != Element.TotalSize;
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.TotalSize = size;
    // With 100 bytes in the row and 150 on disk, the old digest goes and PrepareMd5 has to make a
    // new one. Size 0 needs no clearing, since PrepareMd5 overwrites the digest then.
    if (resized && size != 0) Element.Md5.clear();  // a digest of other content
  }
  if (!PrepareMd5(path, size)) return false;
  tagPcUploadFileRequestRet ret;
  if (!Announce(size, ret)) return false;
  for (const tagNewContentInfo& content : ret.vecNewContentIDList) {
    if (!TakeNewContent(ret, content)) return false;
  }
  return true;
}

// The service's task holds bytes of the file as it was: a file of another size or
// last-write time is another file.
bool CTransportUploadTask::SameFileAsBefore(const std::wstring& path) {
  const auto size = static_cast<std::int64_t>(Untils::GetFileSize(path));
  if (size != Element.TotalSize) return false;
  // An element with no recorded time is judged by its size alone.
  return Element.ModifyTime.empty() || Element.ModifyTime == Untils::GetFileModifyTime(path);
}

void CTransportUploadTask::DropChangedUpload(std::int64_t size) {
  TMGR_LOG(CLog::kInfo, kUpload, L"本地文件在上次上传后被修改，删除云端任务后重新上传，%s", GetFullPath());
  // The call takes no id, so it has to come before TaskId and TaskUrl are cleared below.
  DeleteUploadTask();
  std::int64_t former = 0;
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.TaskId.clear();
    Element.TaskUrl.clear();
    Element.Md5.clear();
    Element.ModifyTime.clear();
    // The item needs both sizes to correct its totals: for a file grown from 100 to 150 bytes it
    // gets a record with 150 and the former 100.
    former = Element.TotalSize;
    Element.TotalSize = size;
  }
  lastPosition_ = 0;
  WriteElementRow();
  TaskElementRecord resized = CopyElement();
  // The copy was taken before CompletedSize is reset, so the item still sees the bytes counted for
  // the old content. Zeroing the count earlier would hide them from it.
  if (Item != nullptr) Item->ResizeElement(resized, former);
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.CompletedSize = 0;
}

// Leaves in Element.Md5 the digest that Announce sends. A digest already there is kept when the
// last-write time still matches or none was recorded, so a file queued again is not read twice.
bool CTransportUploadTask::PrepareMd5(const std::wstring& path, std::int64_t size) {
  if (size == 0) {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.Md5 = kEmptyMd5;
    return true;
  }
  const std::wstring modified = Untils::GetFileModifyTime(path);
  if (!Element.Md5.empty() && (Element.ModifyTime.empty() || Element.ModifyTime == modified)) return true;
  int worked = 0;
  // Only a file without a digest goes to the worker, and only above the limit: 5242880 bytes are
  // digested inline, 5242881 on the worker.
  if (Element.Md5.empty() && size > kInlineMd5Limit) worked = Md5OnWorker(path, size);
  // 0 from the worker falls back to the inline digest; -1 has already ended the task, so no second
  // attempt is made.
  if (worked < 0 || (worked == 0 && !Md5Inline(path))) return false;
  // The time read before the digest: a change while it ran shows at the next check.
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.ModifyTime = modified;
  Element.UploadWorkFlag = 0;
  return true;
}

int CTransportUploadTask::Md5OnWorker(const std::wstring& path, std::int64_t size) {
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.UploadWorkFlag = 0;
  }
  auto request = std::make_unique<Md5Task>();
  request->nSize = static_cast<std::uint64_t>(size);
  request->strPath = path;
  // The worker gets a bare pointer while the request stays owned here. A request it does not take
  // is freed on return, with UploadWorkFlag still 0.
  if (!host_.AddMd5Task(request.get())) return 0;
  TMGR_LOG(CLog::kInfo, kUpload, L"计算MD5开始, %s", path);
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.UploadWorkFlag = 1;
  }
  // The loop ends only on bDone, even after a stop, because leaving earlier would free the request
  // while the worker may still write to it. A stop therefore asks for the cancel, once per round,
  // and goes on waiting.
  while (!request->bDone) {
    if (StopRequested) host_.CancelMd5Task(request.get());
    // Looks again after the cancel, so a request that is done by then does not cost another sleep
    // of 100 ms.
    if (request->bDone) break;
    host_.Clock().Sleep(kMd5PollMs);
  }
  TMGR_LOG(CLog::kInfo, kUpload, L"计算MD5结束, %s", path);
  // An empty digest is the one sign of both a failure and a stop; StopRequested tells them apart,
  // and only a failure is logged.
  if (request->strMd5.empty()) {
    if (!StopRequested) TMGR_LOG(CLog::kError, kUpload, L"上传时计算MD5失败！%s", path);
    Finished = true;
    return -1;
  }
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.Md5 = request->strMd5;
  return 1;
}

bool CTransportUploadTask::Md5Inline(const std::wstring& path) {
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.UploadWorkFlag = 1;
  }
  std::wstring md5;
  if (!DigestLocalFile(path, kUpload, md5)) return false;
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.Md5 = md5;
  return true;
}

bool CTransportUploadTask::Announce(std::int64_t size, tagPcUploadFileRequestRet& ret) {
  tagUploadContentInfo content;
  content.contentName = Element.ElementName;
  content.contentSize = std::to_wstring(size);
  // The digest is what lets the service recognise content it already holds; TakeNewContent then
  // sees isNeedUpload as 0.
  content.digest = Element.Md5;
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = service_.CurrentAccount();
  param.fileCount = L"1";
  param.totalSize = content.contentSize;
  param.uploadContentList.push_back(content);
  param.parentCatalogID = Element.ParentId;
  param.manualRename = L"2";
  param.bIgnoreEvent = true;
  param.path = Element.SharePath;
  // The stages' starts are details (debug level): the run's start and its commit frame them
  // at the default level, and every failure between logs its own record with the path.
  TMGR_LOG(CLog::kDebug, kUpload, L"上传文件第一阶段开始，%s", GetFullPath());
  const int result = service_.SyncUploadFileRequest(param, ret);
  if (result != 0) {
    RefuseUploadRequest(result, kUpload, GetFullPath());
    return false;
  }
  // The request blocks, so a pause or cancel may have come meanwhile. The answer is dropped before
  // its task id reaches the element, and no transfer starts.
  if (Paused || Cancelled) {
    Finished = true;
    return false;
  }
  // Without this check the loop in UploadFile would have nothing to run over, and it would return
  // true with no transfer started.
  if (ret.vecNewContentIDList.empty()) {
    TMGR_LOG(CLog::kError, kUpload, L"SyncUploadFileRequest返回vecNewContentIDList为空！%s", GetFullPath());
    Fail(nullptr);
    return false;
  }
  return true;
}

bool CTransportUploadTask::TakeNewContent(const tagPcUploadFileRequestRet& ret, const tagNewContentInfo& content) {
  const bool send = content.isNeedUpload != 0;
  // Taken before ElementId is overwritten, since FormerId falls back to that field when there is
  // no virtual id.
  const std::wstring oldId = FormerId();
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    // The task id and address are stored only when bytes have to follow; content the service
    // already holds leaves no task to resume.
    if (send) {
      Element.TaskId = ret.uploadTaskID;
      Element.TaskUrl = ret.redirectionUrl;
    }
    Element.ElementId = content.contentID;
    Element.FileEtag = content.fileEtag;
    Element.FileVersion = content.fileVersion;
    if (send && IsNamesTakenConflict(Element.Conflict)) Element.InCache = 1;
  }
  // An element whose conflict is not the names-taken kind swaps its former id for the real one.
  // For the names-taken kind, a file about to be sent is published as a new element, while one
  // needing no transfer has its parent folder refreshed.
  if (!IsNamesTakenConflict(Element.Conflict)) {
    ReplaceId(oldId, content.contentID);
  } else if (send) {
    host_.PublishNewElement(CopyElement());
  } else {
    host_.RefreshParentFolder(CopyElement());
  }
  if (!send) {
    EndAsInstantUpload();
    return true;
  }
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.CompletedSize = 0;
  }
  // Saved after the ids are set and before the transfer starts, so the row holds the task that a
  // restart would resume, with no bytes counted yet.
  SaveProgress(0);
  TMGR_LOG(CLog::kDebug, kUpload, L"上传文件第二阶段开始，%s", GetFullPath());
  const int result = StartTransfer(L"0", L"0", 0, ret.redirectionUrl);
  if (result != 0) {
    TMGR_LOG(CLog::kError, kUpload, L"调用uploadFile失败！ErrorCode：%d， %s", result, GetFullPath());
    Fail(nullptr);
    return false;
  }
  return true;
}

// A record the service did not take is freed at once; one it took lives until the task
// ends or the next transfer starts.
int CTransportUploadTask::StartTransfer(const std::wstring& rangeType, const std::wstring& rangeStart,
                                        std::int64_t start, const std::wstring& url) {
  const std::int64_t total = Element.TotalSize;
  tagMakeUploadFileHttpHeaderParam headerParam;
  headerParam.account = service_.CurrentAccount();
  headerParam.fileName = Element.ElementName;
  headerParam.rangeType = rangeType;
  headerParam.rangeStart = rangeStart;
  // The end of the range is inclusive. For 1000 bytes resumed at 400 the header gets start 400,
  // end 999, content length 600 and content size 1000. An empty file gets end 0 instead of -1.
  headerParam.rangeEnd = std::to_wstring(total > 0 ? total - 1 : 0);
  headerParam.contentSize = std::to_wstring(total);
  headerParam.uploadTaskID = Element.TaskId;
  headerParam.contentLength = std::to_wstring(total - start);
  if (gzip_) headerParam.contentEncoding = L"gzip, deflate";
  tagMakeUploadFileHttpHeaderRet header;
  service_.MakeUploadFileHttpHeader(headerParam, header);

  ReleaseRequest();
  std::unique_ptr<tagTaskInfo> request = NewFileTaskInfo(GetFullPath(), true, kNormalAttribute);
  request->m_strUrl = url;
  request->m_strHeader = header.strHeader;
  request->SetResumePos(static_cast<plat::UINT64>(start));
  request->m_bCompressed = gzip_;
  // Set before the service gets the record, so a transfer resumed at 400 is measured from 400 and
  // not from 0.
  lastPosition_ = start;
  LastSampleTime = host_.Clock().UnixTime();
  // A record that is already marked failed is not handed over; -1 takes the callers through the
  // same failure path as a refusal by the service.
  if (request->GetState() & (STATUS_FAILED | STATUS_ERROR)) return -1;
  const int result = service_.UploadFile(request.get());
  if (result == 0) Request = request.release();
  return result;
}
