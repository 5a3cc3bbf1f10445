// The servlet requests of CIUploadAndDownload: the upload of a prepared multipart delta body
// and the download of byte ranges of a cloud file.
#include <cstdint>
#include <limits>
#include <memory>

#include "http/httpx/HttpX.h"
#include "plat/File.h"
#include "plat/WorkerRegistry.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/TransferAddress.h"
#include "server/src/transfer/TransferFrame.h"
#include "text/NumberText.h"

namespace {

// The body's size goes out as a 32-bit decimal.
constexpr std::int64_t kMaxBody = std::numeric_limits<std::int32_t>::max();
// A servlet download that was never sent.
constexpr int kNotSent = STATUS_DOWNLOAD | STATUS_ERROR;

// A boundary that fits between the quotes of the Content-Type line.
bool IsPlainBoundary(const std::wstring& boundary) {
  for (wchar_t c : boundary) {
    // A quote would close the quoted value early, and a line break would begin another header
    // line.
    if (c < 0x20 || c == 0x7F || c == L'"') return false;
  }
  return true;
}

// Built from the parameters alone, without the session's header block, so the account's
// credentials are not sent to the address the caller gives and no Init is needed.
std::wstring ServletUploadHeader(std::size_t size, const SyncUploadServletPara& para) {
  const std::wstring count = std::to_wstring(size);
  std::wstring header = L"X-Content-Size: " + count + L"\r\n";
  header += L"Content-Type: multipart/mixed;boundary=\"" + para.boundary + L"\"\r\n";
  // The end of the range is inclusive: a body of 1000 bytes gives X-Content-Size 1000 and
  // "bytes=0-999".
  header += L"Range: bytes=0-" + std::to_wstring(static_cast<std::int64_t>(size) - 1) + L"\r\n";
  return para.bIgnoreEvent ? header + kIgnoreEvent : header;
}

std::wstring ServletDownloadDocument(const SyncDownloadServletPara& para) {
  return BuildDocument(L"syncDownloadFileServlet", [&](plat::XmlCursor& xml) {
    // Each pair becomes one element: (0, 99) and (200, 299) give "0-99" and "200-299", in list
    // order.
    AddChildList(xml, L"diffRangeList", para.diffRangeList, [](plat::XmlCursor& list, const auto& range) {
      list.AddChildElem(L"diffRange", std::to_wstring(range.first) + L"-" + std::to_wstring(range.second));
    });
    xml.AddChildElem(L"completed", para.completed ? 1 : 0);
  });
}

// Runs the task's download on the calling thread: 0 when it succeeded, else its state.
int RunServletTask(tagTaskInfo& task) {
  // The refusal comes before the HTTP layer is called, and the caller gets kNotSent in place of
  // the task's state.
  if (CTransferAddress::CarriesCredentials(task.m_strHeader) &&
      !CTransferAddress::IsTrusted(task.m_strUrl, TransferSnapshot().baseUrl)) {
    QS_LOG(LOG_ERROR, "CIUploadAndDownload::SyncDownloadServlet", L"下载地址不可信，不发送凭据：%s", task.m_strLocalPath);
    return kNotSent;
  }
  CHttpX::SyncDownLoadHttpFileEx(&task, L"GET");
  const plat::DWORD state = task.GetState();
  // The success bit decides even when other bits are set beside it, so a successful transfer
  // yields a plain 0 and not the state value.
  return (state & STATUS_SUCC) != 0 ? 0 : static_cast<int>(state);
}

const bool kServletRows = CDispatchTable::AddRow(
    EN_SYNC_UPLOAD_SERVLET,
    RecordRow<RowForm{.userData = UserData::Record}>(&CIUploadAndDownload::ParseSyncUploadResponse));

}  // namespace

// Appends the file to buffer. On failure the buffer has its earlier length and content again, so a
// caller never sees part of a file.
bool CIUploadAndDownload::readFile(const std::wstring& path, std::string& buffer) {
  constexpr char kWhere[] = "CIUploadAndDownload::readFile";
  plat::File file;
  plat::INT64 size = 0;
  if (file.Open(path, plat::FileAccess::Read, plat::FileDisposition::OpenExisting) != plat::ERROR_SUCCESS ||
      file.Size(&size) != plat::ERROR_SUCCESS) {
    QS_LOG(LOG_ERROR, kWhere, L"打开文件[%s]失败%s", path, CLog::GetLastErrorString(static_cast<plat::DWORD>(file.LastErrno())));
    return false;
  }
  // Checked before the resize, so an oversized file costs no memory. A size of exactly 2147483647
  // bytes is still accepted.
  if (size > kMaxBody) {
    QS_LOG(LOG_ERROR, kWhere, L"文件[%s]超过2GB：%I64d", path, size);
    return false;
  }
  const std::size_t start = buffer.size();
  buffer.resize(start + static_cast<std::size_t>(size));
  std::size_t read = 0;
  // A file that became shorter after its size was taken would leave zero bytes at the end of the
  // buffer, so a short read counts as a failure even when the read itself reports success.
  if (file.Read(buffer.data() + start, static_cast<std::size_t>(size), &read) != plat::ERROR_SUCCESS ||
      read != static_cast<std::size_t>(size)) {
    QS_LOG(LOG_ERROR, kWhere, L"打开文件[%s]内容改变，读取的内容与文件实际大小不符", path);
    buffer.resize(start);
    return false;
  }
  return true;
}

int CIUploadAndDownload::SyncUploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp,
                                           SyncUploadServletCallback callback, bool async, void* userData) {
  tagAsyncClientHTTPServerParam param;
  // The boundary is tested first, which saves reading the file for a request that cannot be sent.
  // The file is read straight into the request's body, so no second copy is held.
  if (!IsPlainBoundary(para.boundary) || !readFile(para.bodyFile, param.strBody)) {
    QS_LOG(LOG_WARN, "CIUploadAndDownload::SyncUploadServlet", L"读取文件失败：%s", para.bodyFile);
    return -1;
  }
  param.strUrl = para.url;
  // Has to follow readFile, because both the size line and the range line come from the loaded
  // body.
  param.strHeader = ServletUploadHeader(param.strBody.size(), para);
  param.strMethod = L"POST";
  if (async) {
    param.pfnComplete = &CServerCallBack::AsyncServerCallback;
    param.pCallback = reinterpret_cast<void*>(callback);
    param.pUserData = userData;
    param.nCallbackCode = EN_SYNC_UPLOAD_SERVLET;
    // The asynchronous form leaves rsp untouched; the reply is read through the dispatch row into
    // a record handed to the callback.
    return CHttpX::AsyncClientHTTPServer(param);
  }
  int status = 0;
  std::wstring reply = CHttpX::SyncClientHTTPServer(param, &status);
  // The reply is parsed only when the transport reported 0, so a failed exchange leaves rsp as the
  // caller passed it.
  return status != 0 ? status : ParseSyncUploadResponse(std::move(reply), rsp);
}

int CIUploadAndDownload::SyncUploadServlet_Old(const SyncUploadServletPara& para, SyncUploadServletCallback callback,
                                               bool async, void* userData) {
  SyncUploadServletRsp rsp;
  const int result = SyncUploadServlet(para, rsp, callback, async, userData);
  // Only the synchronous form calls back here; an asynchronous request reports through its
  // dispatch row, and a second call would report it twice.
  if (!async && callback) callback(result, rsp);
  return result;
}

int CIUploadAndDownload::ParseSyncUploadResponse(std::wstring reply, SyncUploadServletRsp& rsp) {
  if (reply.empty()) return 0;
  plat::XmlCursor xml;
  EnvelopeResult opened =
      CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ParseSyncUploadResponse", kTransferEnvelope);
  if (!opened.payload) return opened.result;
  if (!xml.FindChildElem(L"syncUploadRsp")) return -1;
  // Moves into the element just found, so that contentID is looked up among its children and not
  // beside it.
  xml.IntoElem();
  rsp.contentID = FirstChildText(xml, L"contentID");
  return 0;
}

int CIUploadAndDownload::SyncDownloadServlet(const SyncDownloadServletPara& para, SyncDownloadServletCallback callback,
                                             bool async, void* userData) {
  if (!async) return RunSyncDownloadServlet(para, callback, userData);
  // The parameters are copied into the worker, because the caller's record may be gone before it
  // runs. Only the pointer userData is copied, so what it points to must stay valid until the
  // callback.
  return plat::RunDetached("SyncDownloadServlet",
                           [para, callback, userData] { RunSyncDownloadServlet(para, callback, userData); })
             ? 0
             : -1;
}

int CIUploadAndDownload::RunSyncDownloadServlet(const SyncDownloadServletPara& para,
                                                SyncDownloadServletCallback callback, void* userData) {
  const std::wstring body = kXmlDeclUtf8 + ServletDownloadDocument(para);
  QS_LOG(LOG_INFO, "CIUploadAndDownload::SyncDownloadServlet", L"%s", body);
  auto task = std::make_unique<tagTaskInfo>(para.localPath, 0, 0, 128);
  // This block normally carries the Authorization line, which is what makes RunServletTask demand
  // a trusted address. Before Init it is empty and the check does not apply.
  task->m_strHeader = para.bIgnoreEvent ? GetHttpHeader() + kIgnoreEvent : GetHttpHeader();
  task->m_strUrl = para.url;
  // The range list travels as the request's body, although RunServletTask sends the request as a
  // GET.
  task->SetBody(body);
  // Blocks until the transfer has ended, so the task can belong to this function and is destroyed
  // on return, after the callback.
  const int result = RunServletTask(*task);
  SyncDownloadServletRsp rsp;
  rsp.pUserData = userData;
  rsp.localPath = para.localPath;
  rsp.nResult = result;
  // Runs for every outcome, including a refused address, with the same value in result and
  // rsp.nResult.
  if (callback) callback(result, rsp);
  return result;
}
