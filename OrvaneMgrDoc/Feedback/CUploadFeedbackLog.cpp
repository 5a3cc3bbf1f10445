/*
 * Carries one feedback from the request to the posted message. With logs attached, the folders are
 * copied to staging, zipped, announced to the service and uploaded, and the file id from the
 * announcement goes into the feedback. Without logs that id stays empty. Packing or announcing
 * that fails ends the run, while a failed transfer is logged and the feedback is still posted. The
 * stop signal is checked between the steps and watched during the upload.
 */
#include "Feedback/CUploadFeedbackLog.h"

#include <cwchar>
#include <memory>

#include "Database/AccountFolder.h"
#include "Feedback/CopyFolder.h"
#include "Feedback/OsVersionText.h"
#include "Log/Log.h"
#include "Untils/ZipFolder.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Text.h"

namespace {

const wchar_t* const kThreadProc = L"CUploadFeedbackLog::UploadFeedbackLogThreadProc";
const wchar_t* const kProduct = L"brisa";
const wchar_t* const kTokenType = L"talvani";
const wchar_t* const kUploadType = L"pc";
const wchar_t* const kClientType = L"ZododIdediv";
const wchar_t* const kFeedbackTitle = L"Tessaly管家用户意见反馈";
const wchar_t* const kTaskIdKey = L"&taskID=";
constexpr std::size_t kTaskIdLength = 24;
constexpr std::size_t kClientVersionLength = 29;
constexpr plat::DWORD kUploadWaitStepMs = 5000;
constexpr plat::DWORD kNormalFileAttributes = 128;
constexpr plat::DWORD kUploadFailedBits = 0x8070;
constexpr unsigned kReportMode = 0700;

std::string ReportFolder() { return plat::JoinPath(plat::DocumentsDir(), "bugReport"); }
std::string StagingFolder() { return plat::JoinPath(ReportFolder(), "OrvaneMgr"); }

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The search includes the leading ampersand, and substr shortens the count at the end of the text.
// In "x?a=1&taskID=abc" the key is at 5, so reading starts at 13 and gives "abc".
std::wstring TaskIdFromUploadUrl(const std::wstring& url) {
  const std::size_t key = url.find(kTaskIdKey);
  if (key == std::wstring::npos) return {};
  return url.substr(key + std::wcslen(kTaskIdKey), kTaskIdLength);
}

CUploadFeedbackLog::CUploadFeedbackLog(IFeedbackService& service, IFeedbackHost& host, plat::Clock& clock)
    : service_(service), host_(host), clock_(clock) {}

void CUploadFeedbackLog::SetRequest(const FeedbackRequest& request) {
  m_strFeedback = request.text;
  m_bAttachLogs = request.attachLogs;
  m_bContentType = request.contentType;
}

// The steps depend on their order: the account name becomes part of paths, so it is checked before
// anything is created or removed, and staging is emptied so that old files don't get into the new
// archive.
bool CUploadFeedbackLog::PackLogs() {
  const std::wstring account = host_.CurrentAccount();
  if (!accountfolder::IsSafeName(account)) return false;
  const std::string staging = StagingFolder();
  if (plat::MakeDirs(ReportFolder(), kReportMode) != 0) return false;
  plat::RemoveTree(staging);  // what a run that never ended left behind
  if (plat::MakeDirs(staging, kReportMode) != 0) return false;
  const std::string dataDir = plat::DataDir();
  const std::string accountDir = plat::JoinPath(dataDir, plat::ToUtf8(account));
  // CopyFolderInto compares whole path texts, so this path has to be joined from the same
  // accountDir that is passed as a source.
  const std::string excluded = plat::JoinPath(accountDir, "我的文件夹");
  for (const std::string& source : {plat::JoinPath(dataDir, "log"), plat::JoinPath(dataDir, "dump"), accountDir}) {
    CopyFolderInto(source, staging, excluded);
  }
  m_strZipPath = plat::FromUtf8(ReportFolder()) + L"/" + ArchiveName(account);
  const bool packed = ZipFolder(m_strZipPath, plat::FromUtf8(staging));
  // Staging goes whether or not zipping worked; the result was saved first.
  plat::RemoveTree(staging);
  return packed;
}

int CUploadFeedbackLog::UploadFeedbackLogThreadProc(plat::StopSignal& stop) {
  if (m_bAttachLogs && !PackLogs()) {
    MGR_LOG(CLog::kError, kThreadProc, L"压缩日志文件失败");
    return -1;
  }
  // Read once, so that the announcement and the feedback use the same base address.
  const std::wstring baseUrl = service_.ReportAddress();
  std::wstring fileId;
  if (m_bAttachLogs && !UploadLogs(baseUrl, stop, fileId)) return -1;
  // UploadLogs also returns true after a transfer that was stopped, so without this check the
  // feedback would still be posted.
  if (stop.Requested()) return -1;
  return PostFeedback(baseUrl, fileId);
}

// The size is read once and serves both the announcement and the upload header. A transfer that
// fails does not change the result: the archive is deleted and the announced file id is handed on.
bool CUploadFeedbackLog::UploadLogs(const std::wstring& baseUrl, plat::StopSignal& stop, std::wstring& fileId) {
  plat::UINT64 size = 0;
  if (plat::GetFileSize64(m_strZipPath, &size) != plat::ERROR_SUCCESS) return false;
  tagUploadLogRequestParam param{kProduct, kTokenType, L"", FileNameOf(m_strZipPath), std::to_wstring(size),
                                 kUploadType, baseUrl};
  tagUploadLogRequestRet reply;
  if (stop.Requested()) return false;
  if (service_.UploadLogFileRequest(param, reply) != 0) {
    MGR_LOG(CLog::kError, kThreadProc, L"获取日志文件上传地址失败");
    return false;
  }
  // A task id in the reply wins; the address is searched only when the reply has none.
  if (reply.taskId.empty() && !reply.url.empty()) reply.taskId = TaskIdFromUploadUrl(reply.url);
  SendArchive(reply, size, stop);
  // Must follow SendArchive, which returns after its wait for the transfer and needs the file
  // until then.
  plat::RemoveFile(m_strZipPath);
  fileId = reply.fileId;
  return true;
}

// Sends the whole archive as a single range. The range end is inclusive, so 1000 bytes give start
// 0, end 999 and a content size of 1000.
void CUploadFeedbackLog::SendArchive(const tagUploadLogRequestRet& reply, std::uint64_t size, plat::StopSignal& stop) {
  tagMakeUploadFileHttpHeaderParam header;
  header.account = host_.CurrentAccount();
  header.fileName = FileNameOf(m_strZipPath);
  header.rangeStart = L"0";
  header.rangeEnd = std::to_wstring(size - 1);
  header.contentSize = std::to_wstring(size);
  header.uploadTaskID = reply.taskId;
  header.contentLength = std::to_wstring(size);
  auto request = std::make_unique<tagTaskInfo>(m_strZipPath, 0, 1, kNormalFileAttributes);
  request->m_strUrl = reply.url;
  request->m_strHeader = service_.MakeUploadHeader(header);
  m_pRequest = request.get();
  // A transfer that did not start never ends: its end is awaited only after a start.
  const bool started = service_.UploadFile(request.get()) == 0;
  if (started) WaitForUpload(*request, stop);
  // The state is read after the wait, and any one of the failure bits is enough: a state of 0x0010
  // masked with 0x8070 is not zero and counts as failed.
  if (!started || (request->GetState() & kUploadFailedBits) != 0) {
    MGR_LOG(CLog::kError, kThreadProc, L"上传日志文件失败");
  } else {
    MGR_LOG(CLog::kInfo, kThreadProc, L"上传日志文件成功");
  }
  // Cleared before the request is freed at the end of this function, so the member doesn't dangle.
  m_pRequest = nullptr;
}

// The completion event is never reset: a time-out step only waits again, so an end that
// comes at any moment is seen.
void CUploadFeedbackLog::WaitForUpload(tagTaskInfo& request, plat::StopSignal& stop) {
  if (!request.HasFinishedEvent()) return;
  bool stopped = false;
  for (;;) {
    // Once stopped, the wait leaves out the stop event; if that event stayed set, it would end
    // each wait at once and the loop would spin.
    const plat::DWORD waited = stopped ? clock_.WaitAny({request.m_hFinished.get()}, kUploadWaitStepMs)
                                       : clock_.WaitAny({request.m_hFinished.get(), &stop.StopEvent()}, kUploadWaitStepMs);
    if (waited == plat::WAIT_OBJECT_0) return;
    if (waited == plat::WAIT_OBJECT_0 + 1) {
      // The loop goes on after this, because the transfer may still be using the request until the
      // finished event comes.
      request.Stop();
      stopped = true;
    }
  }
}

int CUploadFeedbackLog::PostFeedback(const std::wstring& baseUrl, const std::wstring& fileId) {
  tagFeedbackParam param;
  param.product = kProduct;
  param.clientType = kClientType;
  // A version of up to 29 characters stays whole; one of 35 loses its last 6.
  param.clientVersion = host_.ClientVersion().substr(0, kClientVersionLength);
  param.os = CurrentOsVersionText();
  param.title = kFeedbackTitle;
  param.content = m_strFeedback;
  param.fileId = fileId;
  param.tokenType = kTokenType;
  // Any non-zero flag is sent as "1".
  param.contentType = m_bContentType != 0 ? L"1" : L"0";
  param.url = baseUrl;
  if (service_.Feedback(param) != 0) {
    MGR_LOG(CLog::kError, kThreadProc, L"创建用户反馈意见失败");
    return -1;
  }
  MGR_LOG(CLog::kInfo, kThreadProc, L"创建用户反馈意见成功");
  return 0;
}

// Zero padding keeps the fields at fixed width, so month 3 and day 5 give "0305". The name is
// exact to the second, so two archives of one account within a second would collide.
std::wstring CUploadFeedbackLog::ArchiveName(const std::wstring& account) {
  const plat::SYSTEMTIME now = clock_.LocalTime();
  return account + plat::Format(L"%4d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                now.wSecond) +
         L"OrvaneMgr.zip";
}
