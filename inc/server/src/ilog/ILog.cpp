/*
 * Reports user behaviour to the service along two roads. RecordOprLogExAndXml turns a record into
 * XML text and appends it to a file queue, from which the uploader's worker later hands batches to
 * UploadBatch; RecordOprLogEx and RecordOprLog post directly. InitILog gives both frames the same
 * session and wakes the worker; queueing works without it, sending does not. The frames, queue and
 * uploader are function-local statics built on first use, so their construction order follows the
 * calls.
 */
#include "server/src/ilog/ILog.h"

#include <optional>

#include "plat/Clock.h"
#include "plat/Folders.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/config/IConfig.h"
#include "server/src/ilog/OprLogQueue.h"
#include "server/src/ilog/OprLogUploader.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/transfer/TransferFrame.h"
#include "text/NumberText.h"

namespace {

constexpr plat::DWORD kStopWaitMs = 3000;

CRequestFrame& BatchFrame() {
  static CRequestFrame frame({.className = "CILog",
                              .requestPath = L"/devapp/ILog",
                              .declaration = kXmlDeclStandalone,
                              .header = {.acceptLine = false}});
  return frame;
}

CRequestFrame& RecordFrame() {
  static CRequestFrame frame({.className = "CILog",
                              .requestPath = L"/lumoraApp/devapp/ILog",
                              .declaration = kXmlDeclStandalone,
                              .header = {.acceptLine = false}});
  return frame;
}

// Fits InitILog to the hook's five-argument signature; the last argument is dropped because these
// headers carry no session id.
void InitFromAccount(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     const std::wstring& deviceId, const std::wstring&) {
  CILog::InitILog(user, baseUrl, token, deviceId);
}

const bool kHooked = CAasServiceInits::Hook(AasService::Log, &InitFromAccount);

const bool kRows = CDispatchTable::AddRows({
    {EN_ILOG_RECORDOPRLOGEX,
     RecordRow<RowForm{.lpFunction = CallbackMember::AfterParse}>(
         &CILog::ParseRecordOprLogExRet, {.nullCallback = L"stRecordOprLogExRet.lpFunction == NULL"})},
});

COprLogQueue& Queue() {
  static COprLogQueue queue(plat::JoinPath(plat::DataDir(), "OrvaneReport"));
  return queue;
}

std::wstring ClientVersion() { return CIConfig::GetConfigParam()->Version; }

using Field = std::wstring tagUserBehaviorLog::*;
using Source = std::wstring (*)();

// One element of a record text: a field of the record, or a value of the client's own.
struct RecordElement {
  const wchar_t* name;
  // Exactly one of field and source is set in a row; a row with neither would make
  // RecordOprLogExXml call a null pointer.
  Field field;
  Source source;
};

// Row order is element order in the text, and a field of tagUserBehaviorLog without a row here is
// never written.
constexpr RecordElement kRecordElements[] = {
    {L"key", &tagUserBehaviorLog::key, nullptr},
    {L"oprStartTime", &tagUserBehaviorLog::oprStartTime, nullptr},
    {L"time", &tagUserBehaviorLog::time, nullptr},
    {L"owner", &tagUserBehaviorLog::owner, nullptr},
    {L"uid", &tagUserBehaviorLog::uid, nullptr},
    {L"operated", &tagUserBehaviorLog::operated, nullptr},
    {L"caid", &tagUserBehaviorLog::caid, nullptr},
    {L"coid", &tagUserBehaviorLog::coid, nullptr},
    {L"fid", &tagUserBehaviorLog::fid, nullptr},
    {L"share", &tagUserBehaviorLog::share, nullptr},
    {L"reqChunnel", &tagUserBehaviorLog::reqChunnel, nullptr},
    {L"other", &tagUserBehaviorLog::other, nullptr},
    {L"contenttype", &tagUserBehaviorLog::contenttype, nullptr},
    {L"result", &tagUserBehaviorLog::result, nullptr},
    {L"appType", &tagUserBehaviorLog::appType, nullptr},
    {L"clientIP", &tagUserBehaviorLog::clientIP, nullptr},
    {L"userAgent", nullptr, &ClientVersion},
    {L"iLoginType", &tagUserBehaviorLog::iLoginType, nullptr},
    {L"bodySize", &tagUserBehaviorLog::bodySize, nullptr},
    {L"oprCount", &tagUserBehaviorLog::oprCount, nullptr},
    {L"devType", &tagUserBehaviorLog::devType, nullptr},
    {L"os", nullptr, &CAas::getSystemName},
    {L"deltaSpace", &tagUserBehaviorLog::deltaSpace, nullptr},
    {L"tagList", &tagUserBehaviorLog::tagList, nullptr},
    {L"loginfirsttime", &tagUserBehaviorLog::loginfirsttime, nullptr},
    {L"devModel", &tagUserBehaviorLog::devModel, nullptr},
    {L"clientVer", nullptr, &ClientVersion},
    {L"netType", &tagUserBehaviorLog::netType, nullptr},
    {L"areaCode", &tagUserBehaviorLog::areaCode, nullptr},
    {L"xSource", nullptr, &CAas::GetXSource},
};

std::wstring LocalTimeText() {
  // One reading of the clock supplies all six parts, so they cannot straddle a second. Zero
  // padding keeps the width at 14 digits: 9:07:03 ends the text as 090703.
  const plat::SYSTEMTIME now = plat::ProcessClock().LocalTime();
  return FormatWString(L"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                       now.wSecond);
}

std::wstring BatchDocument(const std::vector<std::wstring>& texts) {
  return BuildDocument(L"recordOprLogEx", [&](plat::XmlCursor& xml) {
    // Two texts give userBehaviorLog with length 2 and two item children. CDATA is used because
    // each text is itself a run of XML elements, which would otherwise have to be escaped.
    AddChildList(xml, L"userBehaviorLog", texts, [](plat::XmlCursor& list, const std::wstring& text) {
      list.AddChildElem(L"item", text, plat::XmlCursor::CData);
    });
  });
}

std::wstring RecordDocument(const tagRecordOprLogParam& p) {
  return BuildDocument(L"recordOprLog", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"key", p.key}, {L"time", p.time}, {L"owner", p.owner}, {L"uid", p.uid},
                      {L"operated", p.operated}, {L"caid", p.caid}, {L"coid", p.coid}, {L"share", p.share},
                      {L"reqChunnel", p.reqChunnel}, {L"other", p.other}});
  });
}

// Both requests: the synchronous reply goes to the reader also when the exchange failed,
// whose empty reply reads as -1.
template <class Ret>
int Send(const CRequestFrame& frame, const FrameRequest& request, bool async, Ret& ret,
         int (*reader)(const std::wstring&, Ret&)) {
  std::wstring reply;
  const CallForm form = CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr);
  // When synchronous, the optional is not looked at: a transport error leaves its status unused
  // and the reader decides from the reply alone. When asynchronous, Send always fills it, and ret
  // serves only to supply the callback.
  const std::optional<int> queued = frame.Send(request, form, reply);
  return async ? queued.value_or(-1) : reader(reply, ret);
}

// The result of both readers; -1 without "result".
int ReadResult(const std::wstring& reply, bool logMissing) {
  plat::XmlCursor xml;
  if (CReplyEnvelope::FindResult(reply, xml)) return CReplyEnvelope::ResultCode(xml.GetAttrib(L"resultCode"));
  if (logMissing) QS_LOG(LOG_ERROR, "CILog::ParseRecordOprLogExRet", L"Parse Error!");
  return -1;
}

FrameRequest BatchRequest(const char* operation, const std::vector<std::wstring>& texts) {
  return {operation, EN_ILOG_RECORDOPRLOGEX, BatchDocument(texts)};
}

// The worker's upload, synchronous: false (the batch is kept) only when the exchange
// failed; a batch the service refused is logged and done with.
bool UploadBatch(const std::vector<std::wstring>& texts) {
  std::wstring reply;
  // An engaged optional here means a transport error or a frame not yet initialised; either way
  // the batch must stay for another try.
  if (BatchFrame().Send(BatchRequest("CILog::UpData", texts), CallForm::Sync(), reply)) return false;
  tagRecordOprLogExRet ret;
  const int result = CILog::ParseRecordOprLogExRet(reply, ret);
  // Any answer ends the batch. A reply without a result element reads as -1 and also lands here,
  // so a batch of 40 would be logged as 40 dropped records, not sent again.
  if (result != 0) {
    QS_LOG(LOG_WARN, "CILog::UpData", L"the service refused %d records (result %d); they are dropped",
           static_cast<int>(texts.size()), result);
  }
  return true;
}

COprLogUploader& Uploader() {
  BatchFrame();  // made first, so that it outlives the worker at exit
  // Queue() is evaluated as an argument, so the queue too is complete before the uploader and is
  // destroyed after it.
  static COprLogUploader uploader(Queue(), [] { return BatchFrame().IsInit(); }, &UploadBatch, plat::ProcessClock());
  return uploader;
}

}  // namespace

void CILog::InitILog(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     std::wstring deviceId) {
  const SessionArgs session{user, baseUrl, token, HeaderValue(deviceId), L""};
  const AccountLines lines{CAas::GetChannelSrcHeader(), CAas::GetUserAgent()};
  // Both frames are filled before Wake, so a worker roused by it already finds BatchFrame
  // initialised.
  BatchFrame().Init(session, lines);
  RecordFrame().Init(session, lines);
  Uploader().Wake();
}

std::wstring CILog::RecordOprLogExXml(tagUserBehaviorLog& log) {
  // A single reading fills both fields, so they are equal; the caller's record is changed too.
  log.oprStartTime = log.time = LocalTimeText();
  plat::XmlCursor xml;
  for (const RecordElement& e : kRecordElements) {
    const std::wstring value = e.field != nullptr ? log.*e.field : e.source();
    if (!value.empty()) xml.AddElem(e.name, value);
  }
  return xml.GetDoc();
}

int CILog::RecordOprLogExAndXml(tagUserBehaviorLog& log, bool) {
  const int result = Queue().Append(RecordOprLogExXml(log));
  // Only a record that reached the file is counted. Start is called whatever the result, so even a
  // refused record can get the worker going.
  if (result == COprLogQueue::kQueued) Uploader().Counted();
  Uploader().Start();
  return result;
}

int CILog::RecordOprLogEx(const tagRecordOprLogExParam& param, tagRecordOprLogExRet& ret, bool async) {
  // Checked here because the helper Send discards a synchronous not-initialised result: the empty
  // reply would then read as -1 instead of -2. Frames are never reset, so the answer still holds
  // for the send below.
  if (!BatchFrame().IsInit()) {
    QS_LOG(LOG_ERROR, "CILog::RecordOprLogEx", L"ILog尚未初始化！\r\n");
    return -2;
  }
  return Send(BatchFrame(), BatchRequest("CILog::RecordOprLogEx", param.vecUserBehaviorLog), async, ret,
              &CILog::ParseRecordOprLogExRet);
}

int CILog::ParseRecordOprLogExRet(const std::wstring& reply, tagRecordOprLogExRet&) { return ReadResult(reply, true); }

int CILog::RecordOprLog(const tagRecordOprLogParam& param, tagRecordOprLogRet& ret, bool async) {
  if (!RecordFrame().IsInit()) return -2;
  const FrameRequest request{"CILog::RecordOprLog", EN_ILOG_RECORDOPRLOGEX, RecordDocument(param)};
  return Send(RecordFrame(), request, async, ret, &CILog::ParseRecordOprLogRet);
}

int CILog::ParseRecordOprLogRet(const std::wstring& reply, tagRecordOprLogRet&) { return ReadResult(reply, false); }

// Uploader() builds the uploader when nothing has used it yet, so a stop before the first record
// still reaches it.
void CILog::StopWorkingThread() { Uploader().Stop(kStopWaitMs); }
