/*
 * Stores the body of one HTTP reply in a task's file and records the outcome in the task's state.
 * Prepare runs before the request, OnData takes the body pieces during it, and Complete judges the
 * result afterwards. The first piece, or Complete when none came, triggers Begin, which checks
 * status, resume position and length once. From there phase_ only moves on to Ended, and a false
 * from OnData stops the transfer. The bytes done live in the task's progress record, so they are
 * read and changed under its lock.
 */
#include "http/wininet/WinInetDownload.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

#include "http/curl/DownloadResume.h"
#include "http/gzip/GUnZipString.h"
#include "http/curl/HttpHeaderText.h"
#include "plat/CriticalSection.h"
#include "plat/File.h"
#include "server/src/log/Log.h"
#include "server/src/task/TaskInfo.h"
#include "text/CodePage.h"
#include "text/NumberText.h"

namespace {

constexpr char kFunction[] = "CHttpX::SyncDownLoadHttpFileEx";
constexpr plat::DWORD kStoppedFlags = STATUS_SUCC | STATUS_FAILED | STATUS_STOP | STATUS_ERROR;
constexpr plat::DWORD kFinished = STATUS_SUCC | STATUS_DOWNLOAD;
constexpr plat::DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// A whole unsigned decimal number.
std::optional<plat::UINT64> SizeOf(const std::optional<std::string>& text) {
  // More than 19 digits gives no size, which keeps the text within what 64 bits can hold; a sign
  // or a blank inside the text fails the digit test below.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return static_cast<plat::UINT64>(StringToInt64(*text));
}

std::optional<plat::INT64> RangeEnd(const std::wstring& header) {
  std::map<std::wstring, std::wstring> headers;
  ParseHeaderText(header, headers);
  const auto range = headers.find(L"Range");
  if (range == headers.end()) return std::nullopt;
  return ParseRequestRange(range->second).end;
}

}  // namespace

// The task's inflater, which tells when the gzip stream has ended.
class CDownloadInflater : public CGUnZipString {
 public:
  bool Ended() const { return ended_; }
};

// The floor of 1024 keeps the inflate buffer, which Begin sizes from block_, from being empty or
// tiny.
CWinInetDownload::CWinInetDownload(tagTaskInfo& task, const CWinInetRequest& request, std::size_t block)
    : task_(task), request_(request), block_(std::max<std::size_t>(block, 1024)) {}

// Defined here because the unique_ptr needs the complete CDownloadInflater to delete it, and the
// header only declares that class.
CWinInetDownload::~CWinInetDownload() = default;

void CWinInetDownload::Prepare() {
  const plat::INT64 expected = std::max<plat::INT64>(WStringToInt64(task_.m_strLead[3]), 0);
  tagTaskProgress* progress = task_.LockProgress();
  if (progress->nTotalSize == 0) progress->nTotalSize = static_cast<plat::UINT64>(expected);
  {
    plat::CritGuard guard(task_.m_csFile);
    plat::File* file = task_.GetFile();
    plat::INT64 size = 0;
    if (file->IsOpen() && file->Size(&size) == plat::ERROR_SUCCESS) {
      // The smaller of the two sizes wins: 500 bytes done with a 300-byte file resumes at 300, and
      // 300 done with a 500-byte file cuts the file to 300. Bytes that were written but never
      // counted are thus fetched again.
      progress->nDoneSize = std::min<plat::UINT64>(progress->nDoneSize, static_cast<plat::UINT64>(size));
      file->Seek(static_cast<plat::INT64>(progress->nDoneSize), plat::SeekOrigin::Begin);
      file->SetEnd();
    }
  }
  total_ = progress->nTotalSize;
  task_.UnlockProgress();
}

// Returning false is no error by itself: the request then ends its transfer and reports success,
// and the outcome is read from the task's state.
bool CWinInetDownload::OnData(const char* data, std::size_t size) {
  if (phase_ == Phase::Waiting && !Begin()) {
    if (ErrorStatus()) QS_LOG(LOG_ERROR, kFunction, L"%s", std::to_wstring(size).c_str());
    return false;
  }
  if (phase_ != Phase::Writing) return false;
  return gzip_ ? WriteInflated(data, size) : WriteOut(data, size, L"%s, %I64d/%I64d");
}

void CWinInetDownload::Complete() {
  const bool noBody = phase_ == Phase::Waiting;
  // A reply without a body never reached OnData, so its status, resume position and length are
  // checked here.
  if (noBody) Begin();
  if (ErrorStatus()) {
    // the one read of an error reply's body, which never brought a byte
    if (noBody && request_.ReadError() != 0) QS_LOG(LOG_ERROR, kFunction, L"InternetReadFile < 200 >= 300 Fail!");
    if (noBody && request_.ReadError() == 0) QS_LOG(LOG_ERROR, kFunction, L"%s", L"0");
    return;
  }
  if (request_.ReadError() != 0) {
    QS_LOG(LOG_ERROR, kFunction, L"InternetReadFile  GetLastError = %d", request_.ReadError());
    // Replaces the HTTP status that Begin stored as the error text. Ending the phase here keeps a
    // broken read from being judged as a finished download below.
    task_.SetErrorText(std::to_wstring(request_.ReadError()));
    phase_ = Phase::Ended;
  }
  if (phase_ != Phase::Writing) return;
  phase_ = Phase::Ended;
  // FinishGzip ends the phase when the stream closes, so a gzip download still in Writing here
  // never saw its end.
  if (gzip_) {
    QS_LOG(LOG_ERROR, kFunction, L"%s gzip stream cut short", task_.m_strLocalPath.c_str());
  } else {
    FinishPlain();
  }
}

bool CWinInetDownload::ErrorStatus() const { return request_.StatusCode() < 200 || request_.StatusCode() > 299; }

bool CWinInetDownload::Begin() {
  // Set first so that each early return below leaves the download ended; only the last step opens
  // it for writing.
  phase_ = Phase::Ended;
  const std::string& headers = request_.RawHeaders();
  QS_LOG(LOG_TRACE, kFunction, L"HTTP_QUERY_RAW_HEADERS_CRLF \n%s", AnsiToWide(headers).c_str());
  const int status = request_.StatusCode();
  QS_LOG(LOG_TRACE, kFunction, L"STATUS_CODE %s", std::to_wstring(status).c_str());
  task_.SetErrorText(std::to_wstring(status));
  if (ErrorStatus()) return false;
  gzip_ = ResponseHeaderValue(headers, "Content-Encoding") == std::optional<std::string>("gzip");
  // CheckResume must come before TakeLength, which adds the length to the bytes done. If 300 bytes
  // were done and a 200 brings the whole 500, Restart first sets done to 0 and the total becomes
  // 500, not 800.
  if (!CheckResume() || !TakeLength() || StoppedElsewhere()) return false;
  if (gzip_) inflater_ = std::make_unique<CDownloadInflater>();
  out_.resize(block_);
  phase_ = Phase::Writing;
  return true;
}

bool CWinInetDownload::CheckResume() {
  ResumeStart start;
  tagTaskProgress* progress = task_.LockProgress();
  start.done = progress->nDoneSize;
  start.ownerTotal = progress->nTotalSize;
  // The lock is given back before the verdict because Restart takes it itself.
  task_.UnlockProgress();
  start.rangeEnd = RangeEnd(task_.m_strHeader);
  const ResumeVerdict verdict = DecideResume(start, request_.RawHeaders());
  if (verdict == ResumeVerdict::Restart) Restart();
  if (verdict != ResumeVerdict::Refuse) return true;
  QS_LOG(LOG_ERROR, kFunction, L"%s: the reply does not continue the file at %I64d", task_.m_strLocalPath.c_str(),
         start.done);
  return false;
}

void CWinInetDownload::Restart() {
  tagTaskProgress* progress = task_.LockProgress();
  progress->nDoneSize = 0;
  // Counted under the same lock that resets nDoneSize, so whoever reads the progress under the
  // lock sees both changes together.
  ++progress->nRewinds;
  {
    plat::CritGuard guard(task_.m_csFile);
    plat::File* file = task_.GetFile();
    // The old content is cut off so that none of it can remain behind a shorter new file.
    if (file->IsOpen() && file->Seek(0, plat::SeekOrigin::Begin) == plat::ERROR_SUCCESS) file->SetEnd();
  }
  task_.UnlockProgress();
}

bool CWinInetDownload::TakeLength() {
  const std::optional<plat::UINT64> length = SizeOf(ResponseHeaderValue(request_.RawHeaders(), "Content-Length"));
  if (!length) QS_LOG(LOG_ERROR, kFunction, L"!HTTP_QUERY_CONTENT_LENGTH dwErr = %d", ERROR_HTTP_HEADER_NOT_FOUND);
  tagTaskProgress* progress = task_.LockProgress();
  const bool owned = progress->nTotalSize != 0;
  // Content-Length covers only the part still to come: 200 bytes done and a length of 300 give a
  // total of 500. A total the task already has is kept.
  if (progress->nTotalSize == 0 && length) progress->nTotalSize = progress->nDoneSize + *length;
  total_ = progress->nTotalSize;
  task_.UnlockProgress();
  // A gzip reply's length is not the file's.
  limit_ = owned || !gzip_ ? total_ : 0;
  QS_LOG(LOG_TRACE, kFunction, L"QUERY_CONTENT_LENGTH = %I64d ", total_);
  if (total_ != 0) return true;
  QS_LOG(LOG_ERROR, kFunction, L"content empty");
  task_.SetState(STATUS_SUCC);
  return false;
}

// Feeds one piece of the body to the inflater in steps, writing each step's output before the next
// one reuses out_. One piece can inflate to many buffers, so the loop goes on after the input is
// used up and stops when a step neither takes nor gives a byte.
bool CWinInetDownload::WriteInflated(const char* data, std::size_t size) {
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  for (;;) {
    unsigned consumed = 0, produced = 0;
    // InflateStep counts in unsigned, so a larger piece is handed over in parts.
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX));
    if (inflater_->InflateStep(out_.data(), static_cast<unsigned>(out_.size()), in, piece, &consumed, &produced) != 0) {
      QS_LOG(LOG_ERROR, kFunction, L"%s inflate fail", task_.m_strLocalPath.c_str());
      task_.SetState(STATUS_FAILED);
      phase_ = Phase::Ended;
      return false;
    }
    in += consumed;
    size -= consumed;
    if (produced > 0 && (StoppedElsewhere() || !WriteOut(reinterpret_cast<const char*>(out_.data()), produced, L"%s %I64d/%I64d"))) {
      phase_ = Phase::Ended;
      return false;
    }
    // Tested after the write so that the last output reaches the file. Input behind the end of the
    // stream is ignored.
    if (inflater_->Ended()) {
      FinishGzip();
      return false;
    }
    if (consumed == 0 && produced == 0) return true;
  }
}

bool CWinInetDownload::WriteOut(const char* data, std::size_t size, const wchar_t* progressFormat) {
  const plat::UINT64 done = Done();
  // With a limit of 500 and 450 bytes done, a piece of 80 has room for 50: those are written, then
  // the task fails. A limit of 0 gives room for the whole piece.
  const plat::UINT64 room = limit_ == 0 ? size : limit_ > done ? limit_ - done : 0;
  if (size <= room) return WriteToFile(data, size, progressFormat);
  if (room > 0 && !WriteToFile(data, static_cast<std::size_t>(room), progressFormat)) return false;
  QS_LOG(LOG_ERROR, kFunction, L"%s: the reply brings more than %I64d bytes", task_.m_strLocalPath.c_str(), limit_);
  task_.SetState(STATUS_FAILED);
  phase_ = Phase::Ended;
  return false;
}

bool CWinInetDownload::WriteToFile(const char* data, std::size_t size, const wchar_t* progressFormat) {
  // Stays in place when the file is closed, so a file closed by the task's owner is handled as a
  // failed write.
  plat::DWORD error = plat::ERROR_INVALID_HANDLE;
  {
    plat::CritGuard guard(task_.m_csFile);
    plat::File* file = task_.GetFile();
    if (file->IsOpen()) error = file->Write(data, size);
  }
  if (error != plat::ERROR_SUCCESS) {
    writeError_ = error;
    task_.SetState(STATUS_FAILED);
    QS_LOG(LOG_ERROR, kFunction, L"WriteFile Failed!");
    phase_ = Phase::Ended;
    return false;
  }
  // Taken only after the file lock is released: Prepare and Restart take the progress lock first
  // and the file lock inside it, so nesting them the other way here could deadlock. Bytes are
  // counted only once they are written.
  tagTaskProgress* progress = task_.LockProgress();
  progress->nDoneSize += size;
  const plat::UINT64 done = progress->nDoneSize;
  task_.UnlockProgress();
  QS_LOG(LOG_TRACE, kFunction, progressFormat, task_.m_strLocalPath.c_str(), done, total_);
  return true;
}

void CWinInetDownload::FinishGzip() {
  QS_LOG(LOG_DEBUG, kFunction, L"完成Gzip下载 %s", task_.m_strLocalPath.c_str());
  task_.SetState(kFinished);
  phase_ = Phase::Ended;
}

void CWinInetDownload::FinishPlain() {
  const plat::UINT64 done = Done();
  // The end of the transfer alone proves nothing; 499 of 500 bytes leaves the task without the
  // finished state.
  if (done == total_) {
    QS_LOG(LOG_DEBUG, kFunction, L"完成下载 %s", task_.m_strLocalPath.c_str());
    task_.SetState(kFinished);
    return;
  }
  QS_LOG(LOG_ERROR, kFunction, L"%s cut short: %I64d/%I64d", task_.m_strLocalPath.c_str(), done, total_);
}

plat::UINT64 CWinInetDownload::Done() {
  tagTaskProgress* progress = task_.LockProgress();
  const plat::UINT64 done = progress->nDoneSize;
  task_.UnlockProgress();
  return done;
}

bool CWinInetDownload::StoppedElsewhere() { return (task_.GetState() & kStoppedFlags) != 0; }
