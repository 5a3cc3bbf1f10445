/*
 * Downloads a package to disk, resuming where possible, and puts it in place only after its size
 * and MD5 match the offer for its URL. DownLoadFile opens the file and sends the request; blocks
 * then arrive in Write, and the transfer ends in requestSuccess or requestFail. The object lives
 * on the heap and deletes itself on reaching an end, through Finish, Fail or an early return of
 * DownLoadFile, so callers must not use it after that. Reported states are 1 for progress, 2 for
 * finished and 3 for failed.
 */
#include "upgrade/Upgrade.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <new>
#include <random>

#include "http/curl/CurlNetRequest.h"
#include "http/curl/HttpHeaderText.h"
#include "http/curl/NetConfig.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/http/DownloadHttpRequest.h"
#include "plat/http/IHttpResponse.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "text/NumberText.h"
#include "toolsHelp/FileMd5.h"
#include "upgrade/UpgradeOffer.h"

namespace {

constexpr wchar_t kCheckFailed[] = L"升级包校验失败";
constexpr plat::DWORD kStopPauseMs = 100;

// The generator is shared by all downloads, and mt19937 is not made for concurrent use, hence the
// lock. The mask keeps 31 bits, so the number is never negative.
int RandomNumber() {
  static std::mt19937 generator(std::random_device{}());
  static std::mutex lock;
  std::lock_guard guard(lock);
  return static_cast<int>(generator() & 0x7fffffff);
}

// The first number of a "bytes a-b/total" Content-Range value; -1 when it has none.
std::int64_t RangeStart(const std::string& value) {
  const std::size_t at = value.find_first_of("0123456789");
  return value.rfind("bytes", 0) == 0 && at != std::string::npos ? StringToInt64(value.substr(at)) : -1;
}

}  // namespace

CUpgrade* CUpgrade::GetInstance(std::wstring url, std::wstring targetPath, int tempFile, plat::HWND window,
                                std::uint32_t messageId, void* callback, void* completionEvent, std::wstring proxyHost,
                                std::wstring proxyPort, std::wstring proxyUser, std::wstring proxyPassword,
                                std::uint32_t proxyType) {
  std::wstring address = proxyPort.empty() ? proxyHost : proxyHost + L":" + proxyPort;
  // The object must come from new because it ends itself with delete this. The result is null when
  // memory runs out.
  return new (std::nothrow) CUpgrade(std::move(url), std::move(targetPath), tempFile, window, messageId, callback,
                                     completionEvent, std::move(address), std::move(proxyUser),
                                     std::move(proxyPassword), proxyType);
}

CUpgrade::CUpgrade(std::wstring url, std::wstring targetPath, int tempFile, plat::HWND window, std::uint32_t messageId,
                   void* callback, void* completionEvent, std::wstring proxyAddress, std::wstring proxyUser,
                   std::wstring proxyPassword, std::uint32_t proxyType)
    : m_strTargetPath(std::move(targetPath)),
      m_pCallback(reinterpret_cast<UpgradeProgressCallback>(callback)),
      m_hWnd(window),
      m_uMsgId(messageId),
      m_strUrl(std::move(url)),
      m_nTempFile(tempFile),
      m_pCompletionEvent(static_cast<plat::Event*>(completionEvent)),
      m_strProxyAddress(std::move(proxyAddress)),
      m_strProxyUser(std::move(proxyUser)),
      m_strProxyPassword(std::move(proxyPassword)),
      m_uProxyType(proxyType) {}

// The file is closed before either event is set, so a thread woken by them does not find it still
// held open here. The final state has been reported by then.
CUpgrade::~CUpgrade() {
  m_file.Close();
  if (m_pCompletionEvent != nullptr) m_pCompletionEvent->Set();
  if (m_outcome != nullptr) m_outcome->ended.Set();
}

int CUpgrade::GetDownLoadState() const { return m_nState; }

// The outcome is shared because it must stay readable after this object has deleted itself.
void CUpgrade::ShareOutcome(std::shared_ptr<UpgradeOutcome> outcome) { m_outcome = std::move(outcome); }

std::int64_t CUpgrade::GetFileSize(const std::wstring& url) { return CCurlNetRequest::GetDownLoadFileSizeEx(url); }

void CUpgrade::Stop() {
  m_file.Close();
  plat::ProcessClock().Sleep(kStopPauseMs);
}

// Stores the state first and notifies afterwards, so a receiver that asks GetDownLoadState sees
// the new value. A window with a message id takes precedence; the callback is used only without
// them.
void CUpgrade::CallBackOrSendMsg(int state, std::uint64_t total, std::uint64_t done, double speed,
                                 const wchar_t* text) {
  m_nState = state;
  if (m_outcome != nullptr) {
    m_outcome->state = state;
    ++m_outcome->reports;
  }
  // Receivers get the address of this local structure and must copy what they want to keep before
  // they return.
  tagUpgradeProgress progress{};
  progress.nState = state;
  plat::WriteUtf16LeFixed(m_strTargetPath, progress.szFilePath, std::size(progress.szFilePath));
  progress.nTotalSize = total;
  progress.nDownloadSize = done;
  progress.dSpeed = speed;
  plat::WriteUtf16LeFixed(text == nullptr ? L"" : text, progress.szText, std::size(progress.szText));
  if (m_hWnd != nullptr && m_uMsgId != 0) {
    plat::SendMessage(m_hWnd, m_uMsgId, reinterpret_cast<plat::WPARAM>(&progress), 0);
  } else if (m_pCallback != nullptr) {
    m_pCallback(progress);
  }
}

void CUpgrade::Report(int state, const wchar_t* text) { CallBackOrSendMsg(state, 0, 0, 0.0, text); }

// Temporary-file mode writes target + "." + tick + "_" + random; a download without an
// expected size starts the file afresh, so no old bytes end up in front of the new ones.
bool CUpgrade::OpenFileHandle(bool truncate) {
  const int tick = static_cast<int>(plat::ProcessClock().TickCount());
  m_strWritingPath =
      m_nTempFile != 0 ? FormatWString(L"%s.%d_%d", m_strTargetPath, tick, RandomNumber()) : m_strTargetPath;
  const auto disposition = truncate ? plat::FileDisposition::CreateAlways : plat::FileDisposition::OpenAlways;
  if (m_file.Open(m_strWritingPath, plat::FileAccess::Write, disposition) != 0) return false;
  // After OpenAlways the file may hold bytes of an earlier attempt; starting at the end makes new
  // blocks append to them.
  return m_file.Seek(0, plat::SeekOrigin::End) == 0;
}

// A negative expectedSize means that the size is unknown: the file starts empty and no range is
// asked for. The result is 0 when the download could not start, and the object is gone then. It is
// 1 when a request was sent or the file was already full, even if that file then fails the check.
int CUpgrade::DownLoadFile(std::int64_t expectedSize) {
  if (!OpenFileHandle(expectedSize < 0)) {
    Report(3, L"打开文件失败");
    delete this;
    return 0;
  }
  std::wstring range;
  if (expectedSize >= 0) {
    plat::INT64 length = 0;
    if (m_file.Size(&length) != 0) {
      QS_LOG(LOG_ERROR, "CUpgrade::DownLoadFile", L"移动文件指针错误 errno[%d]", m_file.LastErrno());
      Report(3, L"移动文件指针错误");
      delete this;
      return 0;
    }
    m_nTotalSize = static_cast<std::uint64_t>(expectedSize);
    // Enough bytes are on disk, so nothing is requested and the check decides at once. A file
    // longer than a positive expectedSize fails there, because its size differs from m_nTotalSize.
    if (length >= expectedSize) {
      m_file.Seek(expectedSize, plat::SeekOrigin::Begin);
      m_nDownloadSize = m_nTotalSize;
      Finish(CheckPackage());
      return 1;
    }
    // With 400 of 1000 bytes on disk the header reads "Range: bytes=400-999"; the end of a range
    // is inclusive, hence the - 1. A new file asks for 0-999.
    m_nDownloadSize = m_nResumeOffset = static_cast<std::uint64_t>(length);
    range = FormatWString(L"Range: bytes=%lld-%lld", static_cast<long long>(length),
                          static_cast<long long>(expectedSize - 1));
    m_bRangeSent = true;
  }
  return SendRequest(range);
}

int CUpgrade::SendRequest(const std::wstring& rangeHeader) {
  auto* request = new plat::http::DownloadHttpRequest();
  m_client.setDefaultProxy(m_strProxyAddress, m_strProxyUser, m_strProxyPassword, m_uProxyType);
  request->setWriteFunc(&CUpgrade::WriteFileFunc);
  std::map<std::wstring, std::wstring> headers;
  ConvertToHeaderType(rangeHeader, headers);
  request->setValueForHttpHeaderField(headers);
  request->setFullPath(m_strUrl);
  request->setCallbackHandle(this);
  // The static WriteFileFunc gets only the request and finds its way back to this object through
  // the user data.
  request->setUserData(this);
  CNetConfig config;
  config.LoadConfig();
  request->configTimeout(config.m_nConnectTimeOut, config.m_nRecvOrSendDataTimeOut);
  request->configSpeedLimit(config.m_nUploadLimitSpeed, config.m_nDownLoadLimitSpeed);
  m_dwStartTick = plat::ProcessClock().TickCount();
  // A request that was not accepted still belongs to this function. Fail comes last because it
  // deletes the object; after a successful send no member is touched either, as the callbacks may
  // end the object.
  if (m_client.sendRequest(request) == 0) {
    delete request;
    Fail();
    return 0;
  }
  return 1;
}

int CUpgrade::WriteFileFunc(plat::http::HttpRequest* request, const char* data, unsigned int length) {
  return static_cast<CUpgrade*>(request->getUserData())->Write(request, data, length);
}

// A ranged request takes a 206 whose range starts at the bytes on disk, or a 200 whose
// Content-Length is the whole package (the file then starts over); a plain request takes a
// 200.
CUpgrade::ReplyUse CUpgrade::UseOfReply(const std::string& headers, bool rangeSent, std::uint64_t resumeOffset,
                                        std::uint64_t totalSize) {
  const int status = StatusCodeOf(headers);
  if (rangeSent && status == 206) {
    // After a resume at 400, "bytes 400-999/1000" is appended, while a part starting anywhere else
    // would leave a gap or an overlap and is refused.
    const bool atOffset = RangeStart(ResponseHeaderValue(headers, "Content-Range").value_or("")) ==
                          static_cast<std::int64_t>(resumeOffset);
    return atOffset ? ReplyUse::Append : ReplyUse::Refuse;
  }
  if (status != 200) return ReplyUse::Refuse;
  if (!rangeSent) return ReplyUse::Restart;
  const std::optional<std::string> length = ResponseHeaderValue(headers, "Content-Length");
  // A server may ignore the range and send everything. That is taken only if the length is stated
  // and equals the expected size.
  return length && StringToInt64(*length) == static_cast<std::int64_t>(totalSize) ? ReplyUse::Restart
                                                                                  : ReplyUse::Refuse;
}

// The first block shows the reply's status. A refused reply ends the transfer before a byte
// is written, so the bytes on disk stay for a later resume.
bool CUpgrade::AcceptReply(plat::http::HttpRequest* request) {
  const ReplyUse use =
      UseOfReply(request->getResponse()->getResponseHeader(), m_bRangeSent, m_nResumeOffset, m_nTotalSize);
  if (use != ReplyUse::Restart) return use == ReplyUse::Append;
  // The old bytes are cut off because the whole package follows from its first byte. A plain
  // request needs no cut, since its file was opened empty.
  if (m_bRangeSent && (m_file.Seek(0, plat::SeekOrigin::Begin) != 0 || m_file.SetEnd() != 0)) return false;
  // Resets the offset along with the count, so that progress and speed start from zero as well.
  m_nDownloadSize = m_nResumeOffset = 0;
  return true;
}

// Returns the number of bytes taken, and 0 for a refused reply or a failed write. The reply is
// judged once, before the first block touches the file.
int CUpgrade::Write(plat::http::HttpRequest* request, const char* data, unsigned int length) {
  if (!m_bReplyChecked) {
    if (!AcceptReply(request)) return 0;
    m_bReplyChecked = true;
  }
  // A ranged request has set the total already, so this concerns plain ones, where Content-Length
  // covers the whole package.
  if (m_nTotalSize == 0) m_nTotalSize = AnnouncedSize(request->getResponse()->getResponseHeader());
  // Keeps the file from growing past the announced size: with 900 of 1000 bytes done, a block of
  // 300 is cut to 100. A total of 0 means unknown and takes blocks whole.
  const std::uint64_t room = m_nTotalSize > m_nDownloadSize ? m_nTotalSize - m_nDownloadSize : 0;
  const auto taken = static_cast<unsigned int>(m_nTotalSize == 0 ? length : std::min<std::uint64_t>(length, room));
  if (taken < length) QS_LOG(LOG_ERROR, "CUpgrade::Write", L"升级包应答超过%llu字节", m_nTotalSize);
  const bool written = m_file.Write(data, taken) == 0;
  m_nDownloadSize += taken;
  // At least one second is counted, which avoids a division by zero at the start.
  const plat::DWORD seconds = std::max<plat::DWORD>(1, (plat::ProcessClock().TickCount() - m_dwStartTick) / 1000);
  // KiB per second of this transfer only: resumed at 1 MiB and now at 3 MiB after 4 seconds gives
  // 512.
  const double speed = static_cast<double>(m_nDownloadSize - m_nResumeOffset) / 1024.0 / seconds;
  CallBackOrSendMsg(1, m_nTotalSize, m_nDownloadSize, speed, nullptr);
  return written ? static_cast<int>(taken) : 0;
}

// The size the package's file ends at: the size the last version check offered, else the
// reply's Content-Length; 0 when neither says.
std::uint64_t CUpgrade::AnnouncedSize(const std::string& responseHeader) const {
  const std::optional<UpgradeOffer> offer = UpgradeOffer::For(m_strUrl);
  const plat::INT64 offered = offer ? WStringToInt64(offer->size) : 0;
  if (offered > 0) return static_cast<std::uint64_t>(offered);
  std::map<std::wstring, std::wstring> headers;
  ConvertToHeaderType(AnsiToWide(responseHeader), headers);
  for (const auto& [name, value] : headers) {
    // Header names are compared without case, as HTTP defines them.
    if (plat::CompareNoCase(name, L"Content-Length") == 0) return static_cast<std::uint64_t>(WStringToInt64(value));
  }
  return 0;
}

// The end of the transfer alone does not count as success; CheckPackage decides what Finish
// reports.
void CUpgrade::requestSuccess(plat::http::HttpRequest*, plat::http::IHttpResponse*, double) {
  m_file.Close();
  Finish(CheckPackage());
}

void CUpgrade::requestFail(plat::http::HttpRequest* request, int code) {
  // The headers are read and logged before Fail, which deletes this object.
  const std::string headers = HeaderBlockForLog(request->getResponse()->getResponseHeader());
  QS_LOG(LOG_ERROR, "CUpgrade::requestFail", L"Upgrade down file fail,[code=%d][ServerReturn http header===>(%S)]",
         code, headers);
  Fail();
}

// A transfer that did not end: the bytes on disk stay for a later resume, except a
// temporary file, whose random name no later download finds.
void CUpgrade::Fail() {
  m_file.Close();
  if (m_nTempFile != 0) plat::RemoveFile(m_strWritingPath);
  Report(3);
  delete this;
}

// Nothing to do here, since Write reports progress with each block.
void CUpgrade::requestProgress(plat::http::HttpRequest*, std::uint64_t, std::uint64_t, double) {}

// Empty when the written file is the offered package: its size and MD5 are those of the
// last version check's offer for this URL (and the size the download expected); else why not.
std::wstring CUpgrade::CheckPackage() {
  // Closed before measuring and hashing, because both open the file anew by its path.
  m_file.Close();
  std::optional<UpgradeOffer> offer = UpgradeOffer::For(m_strUrl);
  plat::UINT64 size = 0;
  // Without an offer or its MD5 there is nothing to compare with, so the package is refused rather
  // than accepted unchecked.
  if (!offer || offer->md5.empty() || plat::GetFileSize64(m_strWritingPath, &size) != 0) return kCheckFailed;
  // A total of 0 and an empty offered size mean unknown and are passed over; the MD5 must match in
  // any case.
  const bool sizeMatches = (m_nTotalSize == 0 || size == m_nTotalSize) &&
                           (offer->size.empty() || size == static_cast<plat::UINT64>(WStringToInt64(offer->size)));
  const std::wstring md5 = AnsiToWide(FileMd5(m_strWritingPath));
  return sizeMatches && !md5.empty() && plat::CompareNoCase(md5, offer->md5) == 0 ? std::wstring() : kCheckFailed;
}

// Ends the object: a verified package takes the target's place (in temporary-file mode by
// one rename) and is reported finished; anything else is removed and reported failed.
void CUpgrade::Finish(const std::wstring& failure) {
  m_file.Close();
  if (!failure.empty()) {
    // Without temporary-file mode this path is the target itself, so a package that fails the
    // check is deleted there and the next download starts from nothing.
    plat::RemoveFile(m_strWritingPath);
    Report(3, failure.c_str());
  } else if (m_nTempFile != 0 && plat::MoveFileReplace(m_strWritingPath, m_strTargetPath) != 0) {
    plat::RemoveFile(m_strWritingPath);
    Report(3, FormatWString(L"替换文件\r\n%s\r\n失败", m_strWritingPath).c_str());
  } else {
    Report(2);
  }
  // Comes last because Report still reads members; the destructor then wakes the waiting threads.
  delete this;
}
