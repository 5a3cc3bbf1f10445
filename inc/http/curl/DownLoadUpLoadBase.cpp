/*
 * Keeps a task's progress record up to date while its transfer runs and turns the end of the
 * transfer into the task's final state. Blocks read or written are counted through AddDone; then
 * CompleteSuccess or CompleteFailure drains what is still held in memory, stops further counting
 * and calls Finish on the task. The stop flag and the disk-full flag link these steps, so their
 * order matters.
 */
#include "http/curl/DownLoadUpLoadBase.h"

#include "http/curl/CallGuard.h"
#include "http/curl/CurlCodeMap.h"
#include "http/curl/CurlNetRequest.h"
#include "http/curl/HttpHeaderText.h"
#include "plat/http/HttpTypes.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

tagDownLoadUpLoadBase::tagDownLoadUpLoadBase(plat::File* file, tagTaskInfo* task, void* owner, int kind)
    : CRequestHttpClient(owner, kind), m_hFile(file), m_pTask(task) {
  if (task) {
    m_strLocalPath = task->m_strLocalPath;
    // A task that has already finished gives a context that starts out stopped, so it does not
    // touch the progress record.
    m_bStop = task->WaitFinished(0) ? 1 : 0;
  }
}

void tagDownLoadUpLoadBase::UpCurrentPositionInfo(plat::UINT64 value, plat::UINT64 total, double rate) {
  if (!m_pTask || m_bStop || m_pTask->IsCompressed()) return;
  tagTaskProgress* progress = m_pTask->LockProgress();
  progress->nCurPos = value;
  progress->dRate = rate;
  // A total that is already known is kept, and a reported 0 counts as unknown.
  if (progress->nTotalSize == 0 && total != 0) progress->nTotalSize = total;
  m_pTask->UnlockProgress();
}

// Relies on the caller for a non-null task: the read and write paths test m_pTask before they get
// here.
void tagDownLoadUpLoadBase::AddDone(plat::UINT64 count) {
  if (m_bStop) return;
  m_pTask->LockProgress()->nDoneSize += count;
  m_pTask->UnlockProgress();
}

void tagDownLoadUpLoadBase::CompleteSuccess(const std::string& responseHeader, plat::INT64 id) {
  // Must come before m_bStop is set, because AddDone ignores counts once stopped. A download of
  // 100 KiB is still wholly in memory at this point; drained after the flag, it would be in the
  // file but count as 0 done and be judged incomplete.
  bool drained = Drain(id);
  m_bStop = 1;
  if (!m_pTask) {
    QS_LOG(LOG_INFO, "CUrlDownLoadUpLoadBackBase::requestSuccess",
           L"Request [ID=%lld] DownloadOrUpload file sucess[%s],The Context of taskinfo is NULL", id, m_strLocalPath);
    return;
  }
  plat::DWORD state =
      drained ? GuardedCall("CUrlDownLoadUpLoadBackBase::requestSuccess", static_cast<plat::DWORD>(STATUS_FAILED),
                            [&] { return SuccessState(responseHeader, id); })
              : FailedState();
  m_pTask->Finish(state);
}

plat::DWORD tagDownLoadUpLoadBase::SuccessState(const std::string& responseHeader, plat::INT64 id) {
  constexpr char kWhere[] = "CUrlDownLoadUpLoadBackBase::requestSuccess";
  bool upload = m_nKind == KIND_UPLOAD;
  if (!CCurlNetRequest::CheckHttpHeadCodeIsOk(responseHeader, upload ? 1 : 0)) {
    QS_LOG(LOG_ERROR, kWhere, L"Requset [ID=%lld]服务器头返回码错误【%s】\r\n%s", id, m_strLocalPath,
           AnsiToWide(HeaderBlockForLog(responseHeader)));
    return STATUS_FAILED;
  }
  tagTaskProgress* progress = m_pTask->LockProgress();
  plat::UINT64 total = progress->nTotalSize;
  plat::UINT64 done = progress->nDoneSize;
  m_pTask->UnlockProgress();
  // An accepted status code is not enough, the byte count has to agree: 600 done of 1000 fails. A
  // total still at 0 passes with whatever was done.
  if (done >= total) {
    QS_LOG(LOG_INFO, kWhere, L"Request [ID=%lld] DownloadOrUpload file sucess[%s]", id, m_strLocalPath);
    return STATUS_SUCC;
  }
  if (upload) {
    QS_LOG(LOG_INFO, kWhere,
           L"Request [ID=%lld] Upload file fail[%s] 已传送大小[%lld]/总的大小[%lld].大小不一致，但是服务器返回200 OK以及Result 0", id,
           m_strLocalPath, done, total);
  } else {
    QS_LOG(LOG_INFO, kWhere, L"Request [ID=%lld] Download file fail[%s] 已传送大小[%lld]/总的大小[%lld].大小不一致", id,
           m_strLocalPath, done, total);
  }
  return STATUS_FAILED;
}

// What arrived before the failure is kept: a later transfer resumes after it.
void tagDownLoadUpLoadBase::CompleteFailure(int code, const std::string& responseHeader, plat::INT64 id) {
  // Also has to precede FailedState, since this last write may be the one that finds the disk
  // full.
  Drain(id);
  m_bStop = 1;
  if (!m_pTask) return;
  QS_LOG(LOG_ERROR, "CUrlDownLoadUpLoadBackBase::requestFail",
         L"Request [ID=%lld] DownloadOrUpload file fail,[%s][code=%d,%s][ServerReturn http header===>(%s)]", id,
         m_strLocalPath, code, CCurlCodeMap::Find(code).text, AnsiToWide(HeaderBlockForLog(responseHeader)));
  const bool noAnswer = code == plat::http::HTTP_FAIL_CONNECT || code == plat::http::HTTP_FAIL_TIMEOUT ||
                        code == plat::http::HTTP_FAIL_SEND || code == plat::http::HTTP_FAIL_RECEIVE;
  const bool refused = code == plat::http::HTTP_FAIL_STATUS && StatusCodeOf(responseHeader) == kSignInRefusedStatus;
  plat::DWORD state = FailedState();
  // The flags are added to the base state with |, so the state can carry more than STATUS_FAILED.
  // A full disk is a local cause and is not reported as a missing answer.
  if (noAnswer && !m_bDiskFull) state |= STATUS_NO_ANSWER;
  if (refused) state |= STATUS_SIGNIN_REFUSED;
  m_pTask->Finish(state);
}

plat::DWORD tagDownLoadUpLoadBase::FailedState() const { return m_bDiskFull ? STATUS_DISK_FULL : STATUS_FAILED; }
