/*
 * Carries out the offline-task calls and the log-upload and feedback forms of CIUploadAndDownload.
 * An offline call builds an XML document, and SendOffline either queues it, leaving the reply to
 * the dispatch row of the same code, or posts it and parses the reply at once. The two form calls
 * are synchronous only: they build a percent-encoded body, go through the address check of
 * PostForm, and read a reply with "root" and "code" instead of the usual result envelope.
 */
#include <optional>

#include "http/httpx/HttpX.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/transfer/TransferAddress.h"
#include "server/src/transfer/TransferFrame.h"
#include "text/NumberText.h"
#include "text/TextEscape.h"

namespace {

constexpr wchar_t kRequestPath[] = L"/devapp/IUploadAndDownload";
constexpr wchar_t kOfflineDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Sent in place of the session's header: the form requests carry the token in their body.
constexpr wchar_t kFormHeader[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
constexpr wchar_t kLogUploadPath[] = L"/marketPlat/outerFeedbackFileUpload.action";
constexpr wchar_t kFeedbackPath[] = L"/marketPlat/feedback.action";

// The constant exists for its initialiser, which adds the rows while statics are set up. Add and
// update replies yield only a result code, so their lambdas ignore the record.
const bool kOfflineRows = CDispatchTable::AddRows({
    {EN_OFFLINE_ADD, RecordRowWith<RowForm{}, ADDOFFLINERET>(
                         [](const DispatchReply& r, ADDOFFLINERET&) { return CIUploadAndDownload::ResponseCode(r.body); })},
    {EN_OFFLINE_GET, RecordRow(&CIUploadAndDownload::ParseGetOfflineResponse)},
    {EN_OFFLINE_UPDATE,
     RecordRowWith<RowForm{}, UPDATEOFFLINERET>(
         [](const DispatchReply& r, UPDATEOFFLINERET&) { return CIUploadAndDownload::ResponseCode(r.body); })},
});

struct OfflineField {
  const wchar_t* element;
  std::wstring OFFLINE::*field;
};

// The fields a list reply carries, each looked up from the first child.
constexpr OfflineField kListedFields[] = {
    {L"contentID", &OFFLINE::contentID}, {L"decodeUrl", &OFFLINE::decodeUrl},   {L"urlHash", &OFFLINE::urlHash},
    {L"priority", &OFFLINE::priority},   {L"ctnName", &OFFLINE::ctnName},       {L"state", &OFFLINE::state},
    {L"startTime", &OFFLINE::startTime}, {L"createTime", &OFFLINE::createTime}, {L"endTime", &OFFLINE::endTime},
    {L"revSize", &OFFLINE::revSize},     {L"totalSize", &OFFLINE::totalSize},
};

// The offline requests skip the class's Init check: before Init the address is empty and
// the engine refuses it. Synchronous: the reply, empty when the exchange failed.
std::optional<int> PostOffline(const FrameRequest& request, void* callback, bool async, std::wstring* reply) {
  // One snapshot supplies both address and header, so the two come from the same session state.
  const TransferSession session = TransferSnapshot();
  const std::wstring url = session.baseUrl + kRequestPath;
  const std::wstring body = kOfflineDeclaration + request.document;
  if (async) {
    tagAsyncClientHTTPServerParam param(url, session.header, body, L"POST", &CServerCallBack::AsyncServerCallback,
                                        callback, nullptr);
    // Must be the code of a row registered above, since the completed reply is dispatched by it.
    param.nCallbackCode = request.code;
    return CHttpX::AsyncClientHTTPServer(param);
  }
  *reply = CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, session.header, body, L"POST"));
  // Marks the synchronous case, in which SendOffline still has to read *reply; a value is what the
  // asynchronous call returned and goes straight to the caller.
  return std::nullopt;
}

// read runs before this returns or not at all, so a reader may capture the caller's ret by
// reference.
template <class Read>
int SendOffline(const FrameRequest& request, void* callback, bool async, Read read) {
  std::wstring reply;
  const std::optional<int> queued = PostOffline(request, callback, async, &reply);
  return queued ? *queued : read(reply);
}

void AddTask(plat::XmlCursor& xml, const OFFLINE& task) {
  xml.AddChildElem(L"offline");
  xml.IntoElem();
  AddChildren(xml, {{L"contentID", task.contentID}, {L"dlUrl", task.dlUrl}, {L"decodeUrl", task.decodeUrl},
                    {L"urlHash", task.urlHash}, {L"priority", task.priority}});
  // Pairs with IntoElem: without it the next task would be nested in this one instead of following
  // it.
  xml.OutOfElem();
}

// dlUrl, which AddTask sends, is not among kListedFields, so a task read from a reply keeps its
// default there.
OFFLINE ReadTask(plat::XmlCursor& xml) {
  OFFLINE task;
  for (const OfflineField& f : kListedFields) task.*f.field = FirstChildText(xml, f.element);
  return task;
}

// "&name=" + the value's UTF-8 bytes percent-encoded (the first pair without "&").
std::wstring FormPair(const wchar_t* name, const std::wstring& value) {
  // Encoding keeps a value's own "&" from splitting the form: title "a&b" becomes "&title=a%26b".
  // The name is written as it stands.
  return std::wstring(L"&") + name + L"=" + UrlEscapeWide(value);
}

std::wstring LogUploadForm(const tagUploadLogRequestParam& p) {
  std::wstring form = FormPair(L"product", p.product) + FormPair(L"tokenType", p.tokenType) +
                      FormPair(L"token", p.token) + FormPair(L"fileName", p.fileName) +
                      FormPair(L"fileSize", p.fileSize) + FormPair(L"uploadType", p.uploadType);
  // Drops the "&" of the first pair; product is added even when empty, so there is always one to
  // drop.
  return form.substr(1);
}

// device and browser are left out when empty; the other pairs are sent even without a value, so an
// empty title still gives "&title=".
std::wstring FeedbackForm(const tagFeedbackParam& p) {
  std::wstring form = FormPair(L"product", p.product) + FormPair(L"clientType", p.clientType) +
                      FormPair(L"clientVersion", p.clientVersion);
  if (!p.device.empty()) form += FormPair(L"device", p.device);
  form += FormPair(L"os", p.os);
  if (!p.browser.empty()) form += FormPair(L"browser", p.browser);
  form += FormPair(L"title", p.title) + FormPair(L"content", p.content) + FormPair(L"fileId", p.fileId) +
          FormPair(L"tokenType", p.tokenType) + FormPair(L"token", p.token) + FormPair(L"contentType", p.contentType);
  return form.substr(1);
}

// Posts a form that carries the account's token, only over HTTPS to a trusted host; the
// reply text, or nullopt when the address was refused (nothing sent).
std::optional<std::wstring> PostForm(const char* operation, const std::wstring& url, const std::wstring& form) {
  // The form already holds the token, so this check must come before the exchange.
  if (!CTransferAddress::IsTrusted(url, TransferSnapshot().baseUrl)) {
    QS_LOG(LOG_ERROR, operation, L"refused: %s is not a trusted HTTPS address", url);
    return std::nullopt;
  }
  // A failed exchange is not nullopt: its empty text goes on to the parser, where FeedbackCode
  // finds no "root" and the result is -1.
  return CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, kFormHeader, form, L"POST"));
}

// The feedback service's "root" and its "code": nullopt when either is missing; the
// cursor's child position is then "code".
std::optional<std::wstring> FeedbackCode(const std::wstring& reply, plat::XmlCursor& xml) {
  std::wstring code;
  if (!xml.SetDoc(reply) || !xml.FindElem(L"root") || !NextChildText(xml, L"code", &code)) return std::nullopt;
  return code;
}

// A code other than "0" as its number; one that does not read as a non-zero number is a
// failure too, never a success.
int FailureCode(const std::wstring& code) {
  // Code "105" returns 105, while "abc" and "00" both read as 0 and so return -1.
  const int value = WStringToInt(code);
  return value != 0 ? value : -1;
}

// The archive's address gets the account's credentials with the upload: a "url" that is
// there must be a trusted HTTPS address. xml's positions are left alone.
bool TrustedUploadAddress(plat::XmlCursor xml) {
  std::wstring url;
  // A missing "url" passes, so a result with only a file or task id is accepted.
  return !NextChildText(xml, L"url", &url) || CTransferAddress::IsTrusted(url, TransferSnapshot().baseUrl);
}

// Unlike ReadTask, which looks up each field from the first child, these look-ups carry on from
// the cursor's position, so keep their order. None of the three is required.
void ReadLogUploadResult(plat::XmlCursor& xml, tagUploadLogRequestRet& ret) {
  NextChildText(xml, L"url", &ret.url);
  NextChildText(xml, L"fileId", &ret.fileId);
  NextChildText(xml, L"taskId", &ret.taskId);
}

}  // namespace

int CIUploadAndDownload::addOffLineTask(const ADDOFFLINEPARA& param, ADDOFFLINERET& ret, bool async) {
  const FrameRequest request{"CIUploadAndDownload::addOffLineTask", EN_OFFLINE_ADD,
                             BuildDocument(L"addOffLineTask", [&](plat::XmlCursor& xml) {
                               AddChildren(xml, {{L"MSISDN", param.MSISDN}, {L"url", param.url}});
                             })};
  // ret supplies only the callback; the synchronous form reports through the return value and
  // leaves ret as it was.
  return SendOffline(request, reinterpret_cast<void*>(ret.lpFunction), async, &ResponseCode);
}

int CIUploadAndDownload::getOffLine(const GETOFFLINEPARA& param, GETOFFLINERET& ret, bool async) {
  const FrameRequest request{"CIUploadAndDownload::getOffLine", EN_OFFLINE_GET,
                             BuildDocument(L"getOffLine", [&](plat::XmlCursor& xml) {
                               xml.AddChildElem(L"MSISDN", param.MSISDN);
                               xml.AddChildElem(L"status", param.status);
                               xml.AddChildElem(L"startNumber", param.startNumber);
                               xml.AddChildElem(L"endNumber", param.endNumber);
                             })};
  // Only the synchronous form fills ret.vecOffline; an asynchronous reply is parsed into the
  // record of its dispatch row.
  return SendOffline(request, reinterpret_cast<void*>(ret.lpFunction), async,
                     [&](const std::wstring& reply) { return ParseGetOfflineResponse(reply, ret.vecOffline); });
}

int CIUploadAndDownload::updateOffLineTask(const UPDATEOFFLINEPARA& param, UPDATEOFFLINERET& ret, bool async) {
  // This document gets a line break after its root element, where XML allows white space.
  const FrameRequest request{"CIUploadAndDownload::updateOffLineTask", EN_OFFLINE_UPDATE,
                             BuildDocument(L"updateOffLineTask", [&](plat::XmlCursor& xml) {
                               xml.AddChildElem(L"MSISDN", param.MSISDN);
                               AddChildList(xml, L"array", param.vecOffline, &AddTask);
                               xml.AddChildElem(L"state", param.state);
                             }) + L"\r\n"};
  return SendOffline(request, reinterpret_cast<void*>(ret.lpFunction), async, &ResponseCode);
}

// Returns the service's code when it is not 0, otherwise 0 or 1 depending on whether the list is
// as long as announced: "length" 3 with two entries gives 1. Entries are appended to tasks, which
// is not cleared first and keeps them even when 1 is returned.
int CIUploadAndDownload::ParseGetOfflineResponse(const std::wstring& reply, std::vector<OFFLINE>& tasks) {
  const int code = ResponseCode(reply);
  if (code != 0) return code;
  plat::XmlCursor xml;
  CReplyEnvelope::FindResult(reply, xml);
  // Stays 0 when the reply has no "array", so a missing list counts as success with no tasks.
  int result = 0;
  IntoNextChild(xml, L"array", [&](plat::XmlCursor& array) {
    const int announced = WStringToInt(array.GetAttrib(L"length"));
    int count = 0;
    // Spelled "offLine" in replies, unlike the "offline" that AddTask writes.
    ForEachChild(array, L"offLine", [&](plat::XmlCursor& item) {
      tasks.push_back(ReadTask(item));
      ++count;
    });
    result = count == announced ? 0 : 1;
  });
  return result;
}

int CIUploadAndDownload::UploadLogFileRequest(const tagUploadLogRequestParam& param, tagUploadLogRequestRet& ret,
                                              bool async) {
  // There is no asynchronous form: -1 comes back and nothing is sent.
  if (async) return -1;
  const std::optional<std::wstring> reply =
      PostForm("CIUploadAndDownload::UploadLogFileRequest", param.url + kLogUploadPath, LogUploadForm(param));
  return reply ? ParseUploadLogFileRequest(*reply, ret) : -1;
}

int CIUploadAndDownload::ParseUploadLogFileRequest(const std::wstring& reply, tagUploadLogRequestRet& ret) {
  plat::XmlCursor xml;
  const std::optional<std::wstring> code = FeedbackCode(reply, xml);
  if (!code) return -1;
  if (*code != L"0") return FailureCode(*code);
  bool trusted = true;
  const bool found = IntoNextChild(xml, L"result", [&](plat::XmlCursor& result) {
    // Checked before any field is copied, so a refused address leaves ret as the caller passed it.
    // TrustedUploadAddress takes the cursor by value, so the reading below still starts ahead of
    // "url".
    trusted = TrustedUploadAddress(result);
    if (trusted) ReadLogUploadResult(result, ret);
  });
  // Code "0" alone is not enough: without a "result" element the upload request counts as failed.
  return found && trusted ? 0 : -1;
}

int CIUploadAndDownload::FeedBack(const tagFeedbackParam& param, bool async) {
  if (async) return -1;
  const std::optional<std::wstring> reply =
      PostForm("CIUploadAndDownload::FeedBack", param.url + kFeedbackPath, FeedbackForm(param));
  return reply ? ParseFeedBack(*reply) : -1;
}

// Needs only the code, so "0" is success here even without a "result" element.
int CIUploadAndDownload::ParseFeedBack(const std::wstring& reply) {
  plat::XmlCursor xml;
  const std::optional<std::wstring> code = FeedbackCode(reply, xml);
  if (!code) return -1;
  return *code == L"0" ? 0 : FailureCode(*code);
}
