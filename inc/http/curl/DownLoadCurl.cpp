#include "http/curl/DownLoadCurl.h"

#include <algorithm>
#include <map>

#include "http/curl/CurlNetRequest.h"
#include "http/curl/FileGate.h"
#include "http/curl/HttpHeaderText.h"
#include "plat/http/HttpRequest.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

namespace {

constexpr char kWrite[] = "CCurlNetRequest::WriteFileFunc";
constexpr std::size_t kWriteAt = 256 * 1024;  // bytes gathered before they are written

// Cuts the file to offset and moves there.
plat::DWORD CutAt(plat::File& file, plat::UINT64 offset) {
  plat::DWORD error = file.Seek(static_cast<plat::INT64>(offset), plat::SeekOrigin::Begin);
  return error ? error : file.SetEnd();
}

}  // namespace

bool tagDownLoadCurl::Prepare(const std::wstring& header) {
  if (!m_pTask) return false;
  std::map<std::wstring, std::wstring> headers;
  ParseHeaderText(header, headers);
  if (auto range = headers.find(L"Range"); range != headers.end()) m_start.rangeEnd = ParseRequestRange(range->second).end;
  tagTaskProgress* progress = m_pTask->LockProgress();
  m_start.done = progress->nDoneSize;
  m_start.ownerTotal = progress->nTotalSize;
  if (progress->nTotalSize == 0) progress->nTotalSize = RequestedSize(headers);
  m_pTask->UnlockProgress();
  return WithOpenFile([this](plat::File& file) { return CutAt(file, m_start.done); }) == plat::ERROR_SUCCESS;
}

int tagDownLoadCurl::WriteBlock(plat::http::HttpRequest* request, const char* data, unsigned int length) {
  m_nBytesPassed += length;
  plat::INT64 id = request->getRequestID();
  if (m_bStop || !m_pTask) {
    QS_LOG(LOG_INFO, kWrite, L"Request[ID=%lld] 下载任务停止", id);
    return 0;
  }
  if (!AcceptReply(request->getResponse()->getResponseHeader(), id)) return 0;
  const unsigned int fitting = Fitting(length);
  if (fitting < length) {
    QS_LOG(LOG_ERROR, kWrite, L"Requset [ID=%lld] 应答超过文件大小%I64u字节【%s】", id, m_end, m_strLocalPath);
  }
  if (m_pending.empty()) m_pending.reserve(kWriteAt + fitting);
  m_pending.append(data, fitting);
  m_taken += fitting;
  if (m_pending.size() >= kWriteAt && !Drain(id)) return 0;
  return static_cast<int>(fitting);
}

unsigned int tagDownLoadCurl::Fitting(unsigned int length) const {
  if (m_end == 0) return length;
  const plat::UINT64 room = m_end > m_taken ? m_end - m_taken : 0;
  return static_cast<unsigned int>(std::min<plat::UINT64>(length, room));
}

// Where the reply's bytes go, and the size the file may reach: the whole file's, which the
// owner's total or the requested range's end gives (the task's total may be only the
// range's length); without either, the reply's own length is all curl holds it to.
void tagDownLoadCurl::TakeLimit() {
  m_taken = *m_verdict == ResumeVerdict::Restart ? 0 : m_start.done;
  m_end = m_start.WholeSize().value_or(0);
}

// Writes what was taken, holding the file gate, and counts it as done.
bool tagDownLoadCurl::Drain(plat::INT64 id) {
  if (m_pending.empty()) return true;
  plat::DWORD error = plat::ERROR_SUCCESS;
  {
    FileGate gate(20);
    error = WithOpenFile([this](plat::File& file) { return file.Write(m_pending.data(), m_pending.size()); });
  }
  if (error == plat::ERROR_SUCCESS) {
    AddDone(m_pending.size());
  } else if (error == plat::ERROR_INVALID_HANDLE) {
    QS_LOG(LOG_INFO, kWrite, L"Request[ID=%lld] 下载任务停止", id);
  } else {
    if (error == plat::ERROR_DISK_FULL) m_bDiskFull = true;
    QS_LOG(LOG_ERROR, kWrite, L"Requset [ID=%lld] 写文件失败【%s】", id, m_strLocalPath);
    QS_LOG(LOG_ERROR, kWrite, L"Requset [ID=%lld] 写文件内容失败[%s]。", id,
           CLog::GetLastErrorString(static_cast<plat::DWORD>(m_hFile->LastErrno())));
  }
  m_pending.clear();
  return error == plat::ERROR_SUCCESS;
}

// The status is checked and the reply's place in the file decided at the first block.
bool tagDownLoadCurl::AcceptReply(const std::string& responseHeader, plat::INT64 id) {
  if (m_verdict) return *m_verdict != ResumeVerdict::Refuse;
  if (!CCurlNetRequest::CheckHttpHeadCodeIsOk(responseHeader, 0)) {
    QS_LOG(LOG_ERROR, kWrite, L"Requset [ID=%lld]服务器头返回码错误【%s】\r\n%s", id, m_strLocalPath,
           AnsiToWide(HeaderBlockForLog(responseHeader)));
    return false;
  }
  m_verdict = DecideResume(m_start, responseHeader);
  if (*m_verdict == ResumeVerdict::Restart && !Restart()) m_verdict = ResumeVerdict::Refuse;
  if (*m_verdict == ResumeVerdict::Refuse) {
    QS_LOG(LOG_ERROR, kWrite, L"Requset [ID=%lld] 应答不能接续已下载的%I64u字节【%s】\r\n%s", id, m_start.done,
           m_strLocalPath, AnsiToWide(HeaderBlockForLog(responseHeader)));
    return false;
  }
  TakeLimit();
  return true;
}

// The reply is the whole file: start again from 0.
bool tagDownLoadCurl::Restart() {
  tagTaskProgress* progress = m_pTask->LockProgress();
  progress->nDoneSize = 0;
  ++progress->nRewinds;
  progress->nTotalSize = m_start.WholeSize().value_or(progress->nTotalSize);
  m_pTask->UnlockProgress();
  return WithOpenFile([](plat::File& file) { return CutAt(file, 0); }) == plat::ERROR_SUCCESS;
}
