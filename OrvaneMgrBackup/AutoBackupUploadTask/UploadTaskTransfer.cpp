// The full upload's phases: the MD5, the announcement, the data transfer and its resume, and
// the transfer monitor.

#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"
#include "Log/Log.h"
#include "Records/IBackupProcessor.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Tool/Md5Calc.h"
#include "Transfer/FileTaskInfo.h"
#include "Transfer/ITransferService.h"
#include "Transfer/UploadResultCodes.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace {

// Takes one whole-file upload from the record to the running transfer. UploadFile first tries to
// continue the upload named by TASK_ID; otherwise it stamps and digests the file, announces it,
// and sends the data through StartTransfer. StartTransfer leaves the live transfer in m_pTaskInfo,
// which QueryProcess samples on later calls until it ends. The outcome travels in m_bFinished and
// m_bSuccess rather than in return values alone, and m_task is written under m_taskLock.
constexpr const wchar_t* kUpload = L"CAutoBackupUploadTask::UploadFile";
constexpr const wchar_t* kResume = L"CAutoBackupUploadTask::ResumeUploadFile";
constexpr const wchar_t* kQuery = L"CAutoBackupUploadTask::QueryProcess";

// The bytes the service holds of the first file of its record (0 without one).
std::int64_t HeldBytes(const std::vector<tagUploadTaskInfo>& list) {
  if (list.empty() || list.front().fileUploadInfos.empty()) return 0;
  // pgs is text and is parsed here. Reading one file is enough because AnnounceFile puts a single
  // file in each announcement.
  return Untils::StringToInt64(list.front().fileUploadInfos.front().pgs);
}

}  // namespace

bool CAutoBackupUploadTask::UploadFile() {
  const std::wstring path = FullPath();
  // True from the resume means the run was dealt with there, even when it ended in Fail; only
  // false leads on to a new upload.
  if (!CopyTask().TASK_ID.empty() && ResumeUploadFile(L"0")) return true;
  // The stamp comes before the MD5 test below: it drops a digest of other content, so that an MD5
  // still present can be reused without reading the file again.
  StampLocalFile();
  if (m_task.TOTAL_SIZE == 0) {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.MD5 = kEmptyFileMd5;
  }
  if (m_task.MD5.empty() && !DigestFile(true)) return false;
  return AnnounceAndSend([&](const tagPcUploadFileRequestRet& ret) {
    {
      std::lock_guard<std::mutex> hold(m_taskLock);
      // The new TASK_ID and TASK_URL are stored before any data moves, so that an interrupted
      // transfer leaves a row from which a later run can resume.
      m_task.TASK_ID = ret.uploadTaskID;
      m_task.TASK_URL = ret.redirectionUrl;
      m_task.COMPLETED_SIZE = 0;
    }
    UpdateProgress(true);
    MGR_LOG(CLog::kInfo, kUpload, L"上传文件第二阶段开始，%s", path);
    const int result = StartTransfer(L"0", 0, m_bGzip);
    if (result == 0) return true;
    MGR_LOG(CLog::kError, kUpload, L"[调用uploadFile失败！ErrorCode：%d， %s", result, path);
    Fail(nullptr);
    return false;
  });
}

// Returns true both when the data was started and when the service held it already. Only the
// second case is finished on return; a started transfer gets its outcome from QueryProcess.
bool CAutoBackupUploadTask::AnnounceAndSend(const std::function<bool(const tagPcUploadFileRequestRet&)>& send) {
  tagPcUploadFileRequestRet ret;
  if (!AnnounceFile(ret)) return false;
  for (const tagNewContentInfo& content : ret.vecNewContentIDList) {
    {
      std::lock_guard<std::mutex> hold(m_taskLock);
      m_task.FILE_ID = content.contentID;
      m_task.FILE_ETAG = content.fileEtag;
      m_task.FILE_VERSION = content.fileVersion;
    }
    if (content.isNeedUpload == 0) {  // the service holds the content already
      OnContentHeld();
      // The whole size is reported as one step, since no transfer will run to report it in parts.
      ReportStep(m_task.TOTAL_SIZE);
      m_bSuccess = true;
      m_bFinished = true;
      continue;
    }
    if (!send(ret)) return false;
  }
  return true;
}

bool CAutoBackupUploadTask::DigestFile(bool onWorker) {
  const std::wstring path = FullPath();
  Md5Task request;
  request.nSize = static_cast<std::uint64_t>(m_task.TOTAL_SIZE);
  request.strPath = path;
  std::wstring md5;
  if (onWorker && m_processor != nullptr && m_processor->Md5Calc().AddFile(&request)) {
    MGR_LOG(CLog::kInfo, kUpload, L"计算MD5开始, %s", path);
    // The worker was given the address of a request on this stack, so the loop may not be left
    // before bDone. A stop only asks for the cancel and goes on waiting; the 100 ms wait bounds
    // how long a stop goes unnoticed.
    while (!request.bDone) {
      if (m_bStop) m_processor->Md5Calc().CancelFile(&request);
      if (m_app.Clock().Wait(request.done, kMd5PollMs)) {
        m_processor->Md5Calc().WaitUntilFinished(&request);
      }
    }
    MGR_LOG(CLog::kInfo, kUpload, L"计算MD5结束, %s", path);
    md5 = request.strMd5;
    // An empty digest after a stop is the expected result of the cancel and is not logged as an
    // error.
    if (md5.empty() && !m_bStop) MGR_LOG(CLog::kError, kUpload, L"上传时计算MD5失败！%s", path);
  } else if (m_app.CalculateMD5(path, md5, &m_bStop) != 0) {
    // Clearing the text makes the empty test below the one sign of failure for both ways of
    // digesting.
    md5.clear();
  }
  if (md5.empty()) {
    m_bFinished = true;
    return false;
  }
  std::lock_guard<std::mutex> hold(m_taskLock);
  m_task.MD5 = md5;
  return true;
}

bool CAutoBackupUploadTask::AnnounceFile(tagPcUploadFileRequestRet& ret) {
  const std::wstring path = FullPath();
  // A copy gives the request one consistent state of the record without holding m_taskLock during
  // the synchronous call.
  const tagBackupTask task = CopyTask();
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = m_app.Account();
  param.fileCount = L"1";
  param.totalSize = std::to_wstring(task.TOTAL_SIZE);
  tagUploadContentInfo content;
  content.contentName = task.FILE_NAME;
  content.contentSize = param.totalSize;
  content.digest = task.MD5;
  param.uploadContentList.push_back(content);
  param.parentCatalogID = task.PARENT_ID;
  param.manualRename = L"0";
  param.deviceID = m_app.DeviceId();
  param.bIgnoreEvent = true;
  MGR_LOG(CLog::kInfo, kUpload, L"上传文件第一阶段开始，%s", path);
  const int result = m_app.Transfer().SyncUploadFileRequest(param, ret);
  if (result != 0) {
    MGR_LOG(CLog::kError, kUpload, L"调用SyncUploadFileRequest失败！ErrorCode：%d， %s", result, path);
    RefuseAnnouncement(result);
    return false;
  }
  // A pause or cancel may have come in during the announcement. The run then ends before any data
  // is sent and without counting as a failure.
  if (m_bPaused || m_bCancelled) {
    m_bFinished = true;
    return false;
  }
  if (ret.vecNewContentIDList.empty()) {
    MGR_LOG(CLog::kError, kUpload, L"SyncUploadFileRequest返回vecNewContentIDList为空！%s", path);
    Fail(nullptr);
    return false;
  }
  return true;
}

void CAutoBackupUploadTask::RefuseAnnouncement(int result) {
  using namespace upload_codes;
  const std::wstring path = FullPath();
  const std::size_t nameLength = plat::Utf16Length(m_task.FILE_NAME);
  if (result == kCloudFull) {
    MGR_LOG(CLog::kError, kUpload, L"网盘空间满！ErrorCode：%d，%s", result, path);
    return FailForGood(L"云盘空间不足");
  }
  if (result == kTooDeep) {
    MGR_LOG(CLog::kError, kUpload, L"超过最大目录层数限制！ErrorCode：%d，%s", result, path);
    return FailForGood(L"目录层级超过20层限制");
  }
  // A bad request is put down to the name only when the name really exceeds kNameLimit, counted in
  // UTF-16 units; with a shorter name the code falls through to the plain Fail at the end.
  if (result == kBadRequest && nameLength > kNameLimit) {
    MGR_LOG(CLog::kError, kUpload, L"文件名长度超过限制[%d]！ErrorCode：%d，%s", static_cast<int>(nameLength), result,
            path);
    return FailForGood(L"文件名长度超过限制");
  }
  if (result == kSensitiveName) {
    MGR_LOG(CLog::kError, kUpload, L"文件名含有敏感字符！ErrorCode：%d，%s", result, path);
    return FailForGood(L"文件名含有敏感词");
  }
  if (result == -10) {
    MGR_LOG(CLog::kError, kUpload, L"网络异常！ErrorCode：%d，%s", result, path);
    return FailForGood(L" 网络异常");
  }
  Fail(nullptr);
}

int CAutoBackupUploadTask::StartTransfer(const std::wstring& rangeType, std::int64_t start, bool compressed) {
  const tagBackupTask task = CopyTask();
  tagMakeUploadFileHttpHeaderParam headerParam;
  headerParam.account = m_app.Account();
  headerParam.fileName = task.FILE_NAME;
  headerParam.rangeType = rangeType;
  headerParam.rangeStart = std::to_wstring(start);
  // The range end is inclusive. With 1000 bytes of which 400 are held, the range is 400 to 999 and
  // the content length 600; an empty file gives 0 to 0 with length 0.
  headerParam.rangeEnd = std::to_wstring(task.TOTAL_SIZE > 0 ? task.TOTAL_SIZE - 1 : 0);
  headerParam.contentSize = std::to_wstring(task.TOTAL_SIZE);
  headerParam.uploadTaskID = task.TASK_ID;
  headerParam.contentLength = std::to_wstring(task.TOTAL_SIZE - start);
  if (compressed) headerParam.contentEncoding = L"gzip, deflate";
  tagMakeUploadFileHttpHeaderRet header;
  m_app.Transfer().MakeUploadFileHttpHeader(headerParam, header);

  RetireTransfer();
  std::unique_ptr<tagTaskInfo> transfer = NewFileTaskInfo(FullPath(), true, 0);
  transfer->m_strUrl = task.TASK_URL;
  transfer->m_strHeader = header.strHeader;
  transfer->SetResumePos(static_cast<plat::UINT64>(start));
  transfer->m_bCompressed = compressed;
  // Counting begins at start, so QueryProcess does not take bytes the service already held for
  // progress of this run.
  m_nLastPos = start;
  m_tSampleTime = m_app.Clock().TickCount64();
  if (transfer->GetState() & (STATUS_FAILED | STATUS_ERROR)) return -1;
  const int result = m_app.Transfer().UploadFile(transfer.get());
  // Ownership passes to m_pTaskInfo only once the service accepted the transfer; on a refusal, or
  // on the -1 above, the unique_ptr frees it.
  if (result == 0) m_pTaskInfo = transfer.release();
  return result;
}

bool CAutoBackupUploadTask::ResumeUploadFile(const std::wstring& rangeType) {
  const std::wstring path = FullPath();
  if (!LocalFileUnchanged()) {
    // The file changed since the upload began: its bytes so far are of another content.
    MGR_LOG(CLog::kInfo, kResume, L"断点续传前发现本地文件已修改，放弃服务器上传任务，%s", path);
    // The service's upload is deleted while the record still holds its TASK_ID, which is cleared
    // just below.
    DeleteUploadTask();
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.TASK_ID.clear();
    m_task.TASK_URL.clear();
    // The MD5 goes too, as it belongs to the old content. The other restart further down keeps it,
    // because there the file is unchanged.
    m_task.MD5.clear();
    m_task.COMPLETED_SIZE = 0;
    return false;
  }
  std::vector<tagUploadTaskInfo> list;
  const int result = QueryUploadTaskInfo(list);
  if (result != 0) {
    MGR_LOG(CLog::kError, kResume, L"断点续传文件查询任务接口异常! ErrorCode：%d，%s", result, path);
    Fail(nullptr);
    return true;
  }
  if (list.empty()) {
    MGR_LOG(CLog::kInfo, kResume, L"断点续传时QueryTaskInfo返回文件信息内容为空，上传失败！%s", path);
    Fail(nullptr);
    return true;
  }
  const std::int64_t held = HeldBytes(list);
  m_nLastPos = held;
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    // The service's count replaces the recorded one, since QueryProcess adds its steps on top of
    // this value.
    m_task.COMPLETED_SIZE = held;
  }
  // Without an upload URL nothing can be continued: the file is either complete or must start
  // anew. With 1000 bytes, 1000 held means done, while 600 held clears the ids and returns false.
  if (list.front().uploadURL.empty()) {
    if (held == m_task.TOTAL_SIZE) {
      MGR_LOG(CLog::kInfo, kResume,
              L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小一致，认为文件已经上传完成，%s",
              path);
      m_bSuccess = true;
      m_bFinished = true;
      return true;
    }
    {
      std::lock_guard<std::mutex> hold(m_taskLock);
      m_task.TASK_ID.clear();
      m_task.TASK_URL.clear();
      m_task.COMPLETED_SIZE = 0;
    }
    m_nLastPos = 0;
    MGR_LOG(CLog::kInfo, kResume,
            L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小不一致，重新开始上传文件，%s", path);
    return false;
  }
  // With a URL still present, a full count is not taken as done; the transfer is started with zero
  // bytes left, for example from 1000 with content length 0.
  if (held == m_task.TOTAL_SIZE) {
    MGR_LOG(CLog::kInfo, kResume,
            L"断点续传时QueryTaskInfo返回发现UploadUrl不为空，并且文件大小一致，断点续传文件继续传输0kb，%s", path);
  }
  UpdateProgress(true);
  const int started = StartTransfer(rangeType, held, m_bGzip);
  if (started != 0) {
    MGR_LOG(CLog::kError, kResume, L"断点续传文件调用uploadFile失败! ErrorCode：%d，%s", started, path);
    Fail(nullptr);
  }
  return true;
}

void CAutoBackupUploadTask::QueryProcess() {
  const std::wstring path = FullPath();
  // No transfer exists when the run ended before or without one, as when the content was already
  // held; m_bSuccess keeps what was set then.
  if (m_pTaskInfo == nullptr) {
    m_bFinished = true;
    return;
  }
  if (m_bPaused) {
    if (m_pTaskInfo->GetState() & STATUS_SUCC) {  // the data arrived before the pause
      m_bSuccess = true;
      m_bFinished = true;
      MGR_LOG(CLog::kInfo, kQuery, L"上传任务暂停时发现任务已经成功完成，%s", path);
    } else {
      // A pause stops only the local transfer. The service's upload is kept for a later resume,
      // whereas a cancel deletes it as well.
      m_pTaskInfo->Stop();
      m_bFinished = true;
      MGR_LOG(CLog::kInfo, kQuery, L"上传任务暂停，%s", path);
    }
    return;
  }
  if (m_bCancelled) {
    m_pTaskInfo->Stop();
    DeleteUploadTask();
    m_bFinished = true;
    MGR_LOG(CLog::kInfo, kQuery, L"上传任务取消，%s", path);
    return;
  }
  // The state is read once and used for the whole call; a transfer that ends after this read is
  // judged on the next call.
  const unsigned flags = m_pTaskInfo->GetState();
  tagTaskProgress* progress = m_pTaskInfo->LockProgress();
  const auto position = static_cast<std::int64_t>(progress->nDoneSize);
  m_pTaskInfo->UnlockProgress();
  // A position that falls back gives a step of 0, not a negative one. From 500, a reading of 800
  // gives 300; a later 700 gives 0 and m_nLastPos stays at 800.
  const std::int64_t step = position > m_nLastPos ? position - m_nLastPos : 0;
  m_nSampleBytes += step;
  m_nLastPos = std::max(m_nLastPos, position);
  FormatSpeed();
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.COMPLETED_SIZE += step;
    m_task.SpeedText = m_strSpeed;
  }
  // A transfer that ended well is committed next on this thread, which stores the record:
  // a kill before that resumes from the row as the transfer's start left it, as from any
  // kill during the transfer.
  m_commitFollows = (flags & STATUS_SUCC) != 0;
  ReportStep(step);
  // The flag holds only for the ReportStep call above, so that later steps are stored as usual.
  m_commitFollows = false;
  if (flags & STATUS_SUCC) {
    m_bSuccess = true;
    m_bFinished = true;
  } else if (flags & (STATUS_ERROR | STATUS_FILE_CHANGED | STATUS_FAILED)) {
    JudgeEndedTransfer(flags);
  }
}

void CAutoBackupUploadTask::JudgeEndedTransfer(unsigned flags) {
  const std::wstring path = FullPath();
  const int state = static_cast<int>(flags);
  // Failure is set first, so each early return below leaves the task failed; only the branch with
  // an empty URL can turn it into success.
  m_bFinished = true;
  m_bSuccess = false;
  // For an empty file a held count of 0 would compare as the whole file even without a file entry,
  // so the service is not asked.
  if (m_task.TOTAL_SIZE == 0) return;
  std::vector<tagUploadTaskInfo> list;
  const int result = QueryUploadTaskInfo(list);
  if (result != 0) {
    MGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo错误，上传文件失败！uState:%d, iRet:%d, %s", state, result,
            path);
    return;
  }
  if (list.empty()) {
    MGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo返回任务信息内容为空，上传任务失败！uState:%d, %s", state,
            path);
    return;
  }
  const bool whole = HeldBytes(list) == m_task.TOTAL_SIZE;
  if (list.front().uploadURL.empty()) {
    m_bSuccess = whole;
    MGR_LOG(
        whole ? CLog::kInfo : CLog::kError, kQuery,
        whole
            ? L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小等于文件大小，上传任务成功，uState:%d, %s"
            : L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小不等于文件大小，上传任务失败！uState:%d, %s",
        state, path);
    return;
  }
  // A URL still present means the upload is not closed at the service, so this is a failure even
  // when all bytes are held.
  MGR_LOG(
      CLog::kError, kQuery,
      whole ? L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小等于文件大小,上传文件失败！uState:%d, %s"
            : L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小不等于文件大小,上传文件失败！uState:%d, %s",
      state, path);
}
