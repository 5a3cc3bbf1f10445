/*
 * Brings a changed file to the cloud, as a delta where possible and whole otherwise. Run first
 * tries to resume a whole upload that has a TASK_ID; failing that, it asks the service for the
 * cloud copy's block summary and hands the reply to SyncUploadFileRet. That method picks the
 * route: DeltaUpload, ChangeUploadFile with the task the reply names, or UploadWhole when the
 * service refuses the content. m_bWholeFile records the choice and decides whether the base
 * class's polling and progress reports take effect.
 */
#include "AutoBackupIncUploadTask/CAutoBackupIncUploadTask.h"

#include <climits>

#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Transfer/ITransferService.h"
#include "Transfer/LocalFileProbe.h"
#include "Transfer/TempFiles.h"
#include "Transfer/UploadResultCodes.h"
#include "Untils/Untils.h"
#include "deltasum/DeltaSum.h"
#include "plat/Text.h"
#include "server/src/deltabody/UploadXmlFile.h"

namespace {

constexpr const wchar_t* kRun = L"CAutoBackupIncUploadTask::Run";
constexpr const wchar_t* kRet = L"CAutoBackupIncUploadTask::SyncUploadFileRet";

}  // namespace

CAutoBackupIncUploadTask::CAutoBackupIncUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor,
                                                   const tagBackupTask& task)
    : CAutoBackupUploadTask(app, processor, task) {
  // Replaces the text the base constructor set; it stands whenever Fail(nullptr) ends the run.
  m_task.FAIL_DESCRIPTION = L"增量上传文件失败";
}

CAutoBackupIncUploadTask::~CAutoBackupIncUploadTask() { RemoveWorkingFiles(); }

void CAutoBackupIncUploadTask::RemoveWorkingFiles() {
  RemoveTempFile(m_strSummaryFile);
  RemoveTempFile(m_strDeltaFile);
}

bool CAutoBackupIncUploadTask::PrepareRun() {
  const std::wstring path = FullPath();
  for (int attempt = 1;; ++attempt) {
    const int probe = ProbeLocalFile(path);
    if (probe == LOCAL_FILE_OK) return true;
    if (probe == LOCAL_FILE_MISSING) {
      MGR_LOG(CLog::kError, L"CAutoBackupIncUploadTask::PrepareRun", L"本地文件不存在：%s", path);
      Fail(L"文件被删除或移走");
      return false;
    }
    if (probe == LOCAL_FILE_PATH_TOO_LONG) {
      MGR_LOG(CLog::kError, L"CAutoBackupIncUploadTask::PrepareRun", L"本地文件路径过长：%s", path);
      FailForGood(kPathTooLongText);
      return false;
    }
    // The last look has no pause after it: 11 looks make at most 10 pauses of 3000 ms. A missing
    // file or a path that is too long never gets here, since waiting cannot cure either.
    if (attempt >= kOpenAttempts || m_bStop || m_app.StopRequested()) {
      MGR_LOG(CLog::kError, L"CAutoBackupIncUploadTask::PrepareRun", L"文件或文件夹被其他程序占用：%s", path);
      Fail(L"文件可能被占用");
      return false;
    }
    m_app.PauseBeforeRetry(kOpenRetryMs);
  }
}

bool CAutoBackupIncUploadTask::Run() {
  if (!BeginRun()) return true;
  const std::wstring path = FullPath();
  // ChangeUploadFile records a TASK_ID, so one found here points to a whole upload already begun.
  // The flag must be up before the resume, because UpdateProgress drops every report while it is
  // false. A resume that returns false falls through to a new start.
  if (!CopyTask().TASK_ID.empty()) {
    m_bWholeFile = true;
    if (ResumeUploadFile(L"0")) return true;
  }
  // The record takes the file's present size and time only after the resume has had the recorded
  // ones. TOTAL_SIZE then feeds contentSize below and the size limit in SyncUploadFileRet.
  StampLocalFile();
  // A resume that did not work has left the flag true.
  m_bWholeFile = false;
  const std::wstring folder = PrivateTempFolder();
  if (folder.empty()) {
    MGR_LOG(CLog::kError, kRun, L"增量上传临时目录不可用！%s", path);
    Fail(nullptr);
    return true;
  }
  const plat::SYSTEMTIME now = m_app.Clock().LocalTime();
  m_strSummaryFile = UniqueTempName(folder, now, L"checksum.txt");
  m_strDeltaFile = UniqueTempName(folder, now, L"outfile.txt");

  SyncUploadFileParam param;
  param.vecCheckSumFile.push_back(m_strSummaryFile);
  param.account = m_app.Account();
  tagUploadContentInfo content;
  content.contentID = m_task.FILE_ID;
  content.contentName = m_task.FILE_NAME;
  content.contentSize = std::to_wstring(m_task.TOTAL_SIZE);
  content.fileEtag = m_task.FILE_ETAG;
  content.fileVersion = m_task.FILE_VERSION;
  param.uploadFileInfoList.push_back(content);
  param.syncType = 1;
  param.bIgnoreEvent = true;
  MGR_LOG(CLog::kInfo, kRun, L"增量上传第一阶段调用SyncUploadFile开始,%s", path);
  SyncFileRsp reply;
  const int result = m_app.Transfer().SyncUploadFile(param, reply);
  MGR_LOG(CLog::kInfo, kRun, L"增量上传第一阶段调用SyncUploadFile结束,%s", path);
  SyncUploadFileRet(reply, result);
  // DeltaUpload removes the summary it used, but entries with another id, entries sent whole and
  // replies turned away early still have theirs.
  for (const tagSyncUlDlRsp& entry : reply.vecSyncRsp) RemoveTempFile(entry.checkSumFile);
  RemoveTempFile(m_strSummaryFile);
  return true;
}

void CAutoBackupIncUploadTask::SyncUploadFileRet(const SyncFileRsp& reply, int result) {
  // This code is taken to mean that the cloud no longer has the content, so there is nothing to
  // make a delta against and the file goes up as a new whole upload.
  if (result == upload_codes::kBadRequest) {
    MGR_LOG(CLog::kInfo, kRet, L"云端该文件不存在，则更改为覆盖上传！iRet = %d", result);
    UploadWhole();
    return;
  }
  if (result != 0) {
    MGR_LOG(CLog::kError, kRet, L"增量上传第一阶段调用SyncUploadFile失败！iRet = %d", result);
    return Fail(nullptr);
  }
  if (reply.vecSyncRsp.empty()) {
    MGR_LOG(CLog::kError, kRet, L"增量上传第一阶段返回文件信息列表未空！");
    return Fail(nullptr);
  }
  for (const tagSyncUlDlRsp& entry : reply.vecSyncRsp) {
    if (entry.contentID != m_task.FILE_ID) {
      MGR_LOG(CLog::kError, kRet, L"增量上传第一阶段返回文件ID不匹配！ElementId:%s, ContentID:%s", m_task.FILE_ID,
              entry.contentID);
      Fail(nullptr);
      continue;
    }
    // Both sizes count, the local one and the cloud copy's, which DeltaUpload casts to int.
    // 2147483647 still fits and may go as a delta; 2147483648 goes whole.
    const bool tooBig =
        m_task.TOTAL_SIZE >= kDeltaSizeLimit || Untils::StringToInt64(entry.fileSize) >= kDeltaSizeLimit;
    if (entry.nCheckSumLength <= 0 || tooBig) {
      MGR_LOG(CLog::kInfo, kRet, L"CheckSumList为空，不能进行增量上传，改覆盖上传");
      if (!ChangeUploadFile(entry.taskID, entry.redirectionUrl)) {
        Fail(nullptr);
        MGR_LOG(CLog::kError, kRet, L"增量上传改覆盖上传失败！");
      }
      continue;
    }
    DeltaUpload(entry);
  }
}

void CAutoBackupIncUploadTask::DeltaUpload(const tagSyncUlDlRsp& entry) {
  const std::wstring path = FullPath();
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.FILE_VERSION = entry.fileVersion;
    m_task.FILE_ETAG = entry.fileEtag;
  }
  // Taken before Diff2V so that the later comparison spans both calls that are given the local
  // file, the diff and the building of the body.
  const FileStamp before = StampOf(path);
  MGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异比较开始 %s", path);
  const std::string localPath = plat::ToUtf8(path);
  int result =
      Diff2V(0, plat::ToUtf8(entry.checkSumFile).c_str(), static_cast<int>(Untils::StringToInt64(entry.fileSize)),
             localPath.c_str(), m_vecDiff, static_cast<int>(Untils::StringToInt64(entry.chunkSize)));
  MGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异比较结束 %s", path);
  RemoveTempFile(entry.checkSumFile);
  if (result != 0) {
    MGR_LOG(CLog::kError, kRet, L"SyncUploadServlet Diff2V iRet = %d", result);
    return Fail(nullptr);
  }
  result = CreateUploadXmlFile(m_vecDiff, localPath, plat::ToUtf8(m_strDeltaFile));
  if (result != 0 || StampOf(path) != before) {
    // A body made while the file changed may mix two of its versions: the next run does it anew.
    MGR_LOG(CLog::kError, kRet, L"SyncUploadServlet CreateUploadXmlFile iRet = %d", result);
    RemoveTempFile(m_strDeltaFile);
    return Fail(nullptr);
  }
  const int newBytes = GetDiffDataSize(m_vecDiff);
  SyncUploadServletPara para;
  para.url = entry.redirectionUrl;
  para.boundary = plat::FromUtf8(kMultipartBoundary);
  para.bodyFile = m_strDeltaFile;
  para.bIgnoreEvent = true;
  // The stamp comparison above has just shown that this size still holds for the body that was
  // built.
  para.nFileSize = before.size;
  MGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异上传开始 %d，%s", newBytes, path);
  SyncUploadServletRsp reply;
  result = m_app.Transfer().UploadServlet(para, reply);
  MGR_LOG(CLog::kInfo, kRet, L"增量上传第二阶段差异上传结束 %d，%s", newBytes, path);
  SyncUploadServletRet(result);
  // The outcome is settled by now. A digest that fails below leaves the run a success and the
  // record's MD5 as it was.
  if (!m_bSuccess) return;
  std::wstring md5 = kEmptyFileMd5;
  if (m_task.TOTAL_SIZE != 0) {
    const int digest = m_app.CalculateMD5(path, md5, &m_bStop);
    if (digest != 0) {
      MGR_LOG(CLog::kError, kRet, L"增量上传成功后计算MD5值失败! iCore:[%d]", digest);
      return;
    }
  }
  std::lock_guard<std::mutex> hold(m_taskLock);
  m_task.MD5 = md5;
}

void CAutoBackupIncUploadTask::SyncUploadServletRet(int result) {
  RemoveTempFile(m_strDeltaFile);
  m_bFinished = true;
  m_bSuccess = result == 0;
  if (result != 0) {
    MGR_LOG(CLog::kError, L"CAutoBackupIncUploadTask::SyncUploadServletRet",
            L"增量上传第二阶段调用SyncUploadServlet失败！iRet = %d", result);
  }
}

// Both ways into a whole upload end here: a reply entry without a usable delta, and UploadWhole
// after its announcement. m_bWholeFile is set first, since UpdateProgress would otherwise ignore
// the call below. That call passes on the new TASK_ID before the transfer starts, which is the id
// Run looks for when it resumes.
bool CAutoBackupIncUploadTask::ChangeUploadFile(const std::wstring& taskId, const std::wstring& url) {
  m_bWholeFile = true;
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.TASK_ID = taskId;
    m_task.TASK_URL = url;
    m_task.COMPLETED_SIZE = 0;
  }
  UpdateProgress(true);
  MGR_LOG(CLog::kInfo, L"CAutoBackupIncUploadTask::ChangeUploadFile", L"增量改覆盖上传文件第二阶段开始，%s",
          FullPath());
  const int result = StartTransfer(L"0", 0, false);
  if (result == 0) return true;
  MGR_LOG(CLog::kError, L"CAutoBackupIncUploadTask::ChangeUploadFile", L"调用uploadFile失败！ErrorCode：%d， %s",
          result, FullPath());
  Fail(nullptr);
  return false;
}

bool CAutoBackupIncUploadTask::UploadWhole() {
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    // An empty file has a known digest and skips DigestFile. For any other size the old digest is
    // dropped, which forces a new one before the announcement.
    m_task.MD5 = m_task.TOTAL_SIZE == 0 ? kEmptyFileMd5 : L"";
  }
  if (m_task.MD5.empty() && !DigestFile(false)) return false;
  return AnnounceAndSend(
      [this](const tagPcUploadFileRequestRet& ret) { return ChangeUploadFile(ret.uploadTaskID, ret.redirectionUrl); });
}

void CAutoBackupIncUploadTask::QueryProcess() {
  if (m_bWholeFile) CAutoBackupUploadTask::QueryProcess();
}

// Commit does not pass through here, so the final state of a delta run is still stored although
// its progress is not.
void CAutoBackupIncUploadTask::UpdateProgress(bool save) {
  if (m_bWholeFile) CAutoBackupUploadTask::UpdateProgress(save);
}
