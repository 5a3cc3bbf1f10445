/*
 * Turns public-account queries and subscription changes into XML posts, and the XML replies back
 * into records. A public call builds its document and gives it to Send, which either queues it or
 * waits for the reply. A waiting call parses the reply itself; a queued one ends later, when the
 * dispatch row filed under its code runs an adapter that feeds the same parser and then the
 * callback. Both parsers begin with one shared check of HTTP status and envelope, so either road
 * gives the same result for the same reply.
 */
#include "server/src/pubacc/PublicAcc.h"

#include "http/httpx/HttpX.h"
#include "http/request/HttpServerParam.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/log/Log.h"
#include "text/NumberText.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

constexpr wchar_t kPubAccPath[] = L"/devapp/oxel_share.IPubAcc";

// Holding a member pointer rather than a value lets one constant table serve any request:
// req.*f.field picks the member from the record at hand.
struct RequestField {
  const wchar_t* element;
  std::wstring tagGetPublicAccReq::*field;
};

// Written only when not empty, in this order, after "account".
constexpr RequestField kOptionalFields[] = {
    {L"pubaccount", &tagGetPublicAccReq::pubaccount},
    {L"name", &tagGetPublicAccReq::name},
    {L"desc", &tagGetPublicAccReq::desc},
    {L"status", &tagGetPublicAccReq::status},
    {L"suffix_url", &tagGetPublicAccReq::suffix_url},
    {L"sharelevel", &tagGetPublicAccReq::sharelevel},
    {L"recommflag", &tagGetPublicAccReq::recommflag},
    {L"cntlabel", &tagGetPublicAccReq::cntlabel},
    {L"agreeflag", &tagGetPublicAccReq::agreeflag},
    {L"subflag", &tagGetPublicAccReq::subflag},
    {L"hide", &tagGetPublicAccReq::hide},
};

// Written inside "pagetoken" in table order, which is not the member order of tagGetPublicAccReq:
// the range first, then orderField, then order.
constexpr RequestField kPageFields[] = {
    {L"startRange", &tagGetPublicAccReq::startRange},
    {L"endRange", &tagGetPublicAccReq::endRange},
    {L"orderField", &tagGetPublicAccReq::orderField},
    {L"order", &tagGetPublicAccReq::order},
};

struct AccountField {
  const wchar_t* element;
  std::wstring tagGetPubAccRsp::*field;
};

// Pairs each child element of "getPubAccRsp" with the member that takes its text. A further reply
// field needs both a member in tagGetPubAccRsp and a row here, or it is dropped silently.
constexpr AccountField kAccountFields[] = {
    {L"pubaccount", &tagGetPubAccRsp::pubaccount},
    {L"name", &tagGetPubAccRsp::name},
    {L"desc", &tagGetPubAccRsp::desc},
    {L"status", &tagGetPubAccRsp::status},
    {L"suffix_url", &tagGetPubAccRsp::suffix_url},
    {L"catalogID", &tagGetPubAccRsp::catalogID},
    {L"path", &tagGetPubAccRsp::path},
    {L"sharelevel", &tagGetPubAccRsp::sharelevel},
    {L"recommflag", &tagGetPubAccRsp::recommflag},
    {L"cntlabel", &tagGetPubAccRsp::cntlabel},
    {L"logo_b", &tagGetPubAccRsp::logo_b},
    {L"logo_s", &tagGetPubAccRsp::logo_s},
    {L"agreeflag", &tagGetPubAccRsp::agreeflag},
    {L"subflag", &tagGetPubAccRsp::subflag},
    {L"fansnum", &tagGetPubAccRsp::fansnum},
    {L"twoDimCode", &tagGetPubAccRsp::twoDimCode},
    {L"hide", &tagGetPubAccRsp::hide},
    {L"provCode", &tagGetPubAccRsp::provCode},
    {L"readStatus", &tagGetPubAccRsp::readStatus},
};

// The reply's status and envelope: "result" as the main position and its resultCode in
// code, or the parser's failure.
std::optional<int> OpenPubAccReply(const char* parser, const std::wstring& body, const std::wstring& headers,
                                   plat::XmlCursor& xml, std::wstring& code) {
  // The status is judged before the body, so an HTTP error page is never searched for "result".
  // 200 and 299 pass, 300 and 404 give -1; on this and the next failure code keeps its former
  // value.
  const int http = CToolsHelp::GetReturnCode(headers);
  if (http < 200 || http > 299) {
    QS_LOG(LOG_ERROR, parser, L"报文头返回码[%d]不在200~300间，异常", http);
    return -1;
  }
  if (!CReplyEnvelope::FindResult(body, xml)) {
    QS_LOG(LOG_ERROR, parser, L"返回报文错误，没有Result结果");
    return -2;
  }
  // The code is stored but not judged, so a request the server refused still goes on to the
  // payload step.
  code = xml.GetAttrib(L"resultCode");
  QS_LOG(LOG_INFO, parser, L"reply of %d characters, resultCode[%s]", static_cast<int>(body.size()), code);
  return std::nullopt;
}

tagGetPubAccRsp ReadPublicAccount(plat::XmlCursor& xml) {
  tagGetPubAccRsp account;
  for (const AccountField& f : kAccountFields) account.*f.field = FirstChildText(xml, f.element);
  return account;
}

// The adapters' common road: a fresh record, parsed when a reply arrived, handed to the
// callback and destroyed afterwards.
template <class Record, class Parse>
void DeliverPubAcc(int status, void* callback, void* userData, Parse parse) {
  // A nonzero status skips the parser, yet the callback still runs: it then gets that status and a
  // default-constructed record, so it must look at the result before the data.
  Record record;
  const int result = status == 0 ? parse(&record) : status;
  // The pointer travelled as void*, so nothing checks its type here; the caller must have passed a
  // Callback of exactly this Record.
  if (callback != nullptr) reinterpret_cast<CPublicAcc::Callback<Record>>(callback)(result, &record, userData);
}

// The constant exists for its initializer, which files both rows while static data is set up. The
// codes must be the ones the public calls hand to Send, since they are what leads a reply to its
// adapter.
const bool kPubAccRows = CDispatchTable::AddRows({
    {EN_PUBLIC_ACC_GET,
     [](const DispatchReply& r) {
       CPublicAcc().AsycGetPublicAccCallBack(r.status, r.body, r.bytes, r.headers, r.callback, r.userData);
     }},
    {EN_PUBLIC_ACC_CTRL,
     [](const DispatchReply& r) {
       CPublicAcc().AsycCrtPublicAccCallBack(r.status, r.body, r.bytes, r.headers, r.callback, r.userData);
     }},
});

}  // namespace

// The header block is one string, so each line added here brings its own CRLF, and the two CAas
// parts at the end are appended with no separator. User "u1" with token "t1" gives the credential
// text "pc:u1:t1".
CPublicAcc::CPublicAcc()
    : m_strHeader(L"Content-Type: text/xml;UTF-8\r\nx-deviceID: " + CAas::GetDeviceID() + L"\r\nAuthorization:Basic " +
                  BasicCredential(L"pc:" + CAas::GetUser() + L":" + CAas::GetToken()) + L"\r\n" +
                  CAas::GetChannelSrcHeader() + CAas::GetUserAgent()),
      m_strUrl(CAas::GetAppAddress() + kPubAccPath),
      m_strXmlHead(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") {}

std::wstring CPublicAcc::CreateGetPublicAccRequest(const tagGetPublicAccReq& req) const {
  return BuildDocument(L"getPubAcc", L"getPubAccReq", [&](plat::XmlCursor& xml) {
    // Written even when empty, unlike the optional fields that follow.
    xml.AddChildElem(L"account", req.account);
    for (const RequestField& f : kOptionalFields) AddChildIfAny(xml, f.element, req.*f.field);
    // The caller's provCode wins; the configured one is only the fallback for an empty field.
    AddChildIfAny(xml, L"provCode",
                  req.provCode.empty() ? CIConfig::GetConfigValue(L"provCode", L"SDK") : req.provCode);
    AddChildIfAny(xml, L"fansnum", req.fansnum);
    // The element is added whether or not a page field is set. Stepping into it puts the page
    // fields inside; without that they would become its siblings.
    xml.AddChildElem(L"pagetoken");
    xml.IntoElem();
    for (const RequestField& f : kPageFields) AddChildIfAny(xml, f.element, req.*f.field);
    xml.OutOfElem();
  });
}

std::wstring CPublicAcc::CreateCrtPublicAccRequest(const tagCrtPubAccReq& req) const {
  return BuildDocument(L"crtSubPubAcc", L"crtSubPubAccReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", req.account);
    // With no accounts the whole list element is left out rather than sent empty.
    if (!req.pubaccounts.empty()) AddTextList(xml, L"pubaccount", L"String", req.pubaccounts);
    AddChildIfAny(xml, L"subflag", req.subflag);
  });
}

std::optional<int> CPublicAcc::Send(const char* operation, int code, const std::wstring& document, void* callback,
                                    void* userData, std::wstring& reply, std::wstring& headers) const {
  const std::wstring body = m_strXmlHead + document;
  // The queueing result is always returned as a value, even 0, so the calling method stops there
  // and never parses the still empty reply.
  if (callback != nullptr) {
    tagAsyncClientHTTPServerParam param(m_strUrl, m_strHeader, body, L"POST", &CServerCallBack::AsyncServerCallback,
                                        callback, userData);
    param.nCallbackCode = code;
    param.bStatusReply = true;
    return CHttpX::AsyncClientHTTPServer(param);
  }
  int status = 0;
  tagSyncClientHTTPServerParam param(m_strUrl, m_strHeader, body, L"POST");
  param.bStatusReply = true;
  // The status tells only whether the exchange itself worked. An HTTP 500 that arrived leaves it 0
  // and is caught later from the header text by the parser.
  reply = CHttpX::SyncClientHTTPServerEx(param, headers, nullptr, &status);
  if (status == 0) return std::nullopt;
  QS_LOG(LOG_ERROR, operation, L"网络层内部错误，错误码[%d]", status);
  return status;
}

int CPublicAcc::GetPublicAcc(const tagGetPublicAccReq& req, tagGetPubAccRspList* ret, void* callback, void* userData) {
  std::wstring reply;
  std::wstring headers;
  if (std::optional<int> done = Send("CPublicAcc::GetPublicAcc", EN_PUBLIC_ACC_GET, CreateGetPublicAccRequest(req),
                                     callback, userData, reply, headers)) {
    return *done;
  }
  // With a null record an HTTP 500 reply yields 0, while with a record the same reply yields -1.
  // The empty braces stand for the raw bytes, which the parser ignores.
  return ret == nullptr ? 0 : ParseGetPublicAccResult(ret, reply, {}, headers);
}

int CPublicAcc::CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp* ret, void* callback, void* userData) {
  std::wstring reply;
  std::wstring headers;
  if (std::optional<int> done = Send("CPublicAcc::CrtPublicAcc", EN_PUBLIC_ACC_CTRL, CreateCrtPublicAccRequest(req),
                                     callback, userData, reply, headers)) {
    return *done;
  }
  return ret == nullptr ? 0 : ParseCrtPublicAccResult(ret, reply, {}, headers);
}

void CPublicAcc::AsycGetPublicAccCallBack(int status, const std::wstring& body, const std::string& bytes,
                                          const std::wstring& headers, void* callback, void* userData) {
  DeliverPubAcc<tagGetPubAccRspList>(status, callback, userData, [&](tagGetPubAccRspList* record) {
    return ParseGetPublicAccResult(record, body, bytes, headers);
  });
}

void CPublicAcc::AsycCrtPublicAccCallBack(int status, const std::wstring& body, const std::string& bytes,
                                          const std::wstring& headers, void* callback, void* userData) {
  DeliverPubAcc<tagCrtPubAccRsp>(status, callback, userData, [&](tagCrtPubAccRsp* record) {
    return ParseCrtPublicAccResult(record, body, bytes, headers);
  });
}

int CPublicAcc::ParseGetPublicAccResult(tagGetPubAccRspList* ret, const std::wstring& body, const std::string&,
                                        const std::wstring& headers) const {
  // Cleared before the first check, so a failed parse does not leave an old total in a reused
  // record.
  ret->totalNum = 0;
  plat::XmlCursor xml;
  if (std::optional<int> failed =
          OpenPubAccReply("CPublicAcc::ParseGetPublicAccResult", body, headers, xml, ret->resultCode)) {
    return *failed;
  }
  IntoNextChild(xml, L"getPubAccRspList", [&](plat::XmlCursor& list) {
    // This is the server's figure, not the size of the list: a text of "120" beside 20
    // "getPubAccRsp" elements gives totalNum 120 and 20 entries.
    ret->totalNum = WStringToInt(FirstChildText(list, L"totalNum"));
    // Rewinds to the first child, so that the account list is found even if it stands before
    // "totalNum".
    list.ResetChildPos();
    IntoNextChild(list, L"getPubAccListRsp", [&](plat::XmlCursor& accounts) {
      ForEachChild(accounts, L"getPubAccRsp",
                   [&](plat::XmlCursor& item) { ret->pubAccList.push_back(ReadPublicAccount(item)); });
    });
  });
  return 0;
}

int CPublicAcc::ParseCrtPublicAccResult(tagCrtPubAccRsp* ret, const std::wstring& body, const std::string&,
                                        const std::wstring& headers) const {
  plat::XmlCursor xml;
  if (std::optional<int> failed =
          OpenPubAccReply("CPublicAcc::ParseCrtPublicAccResult", body, headers, xml, ret->resultCode)) {
    return *failed;
  }
  // A reply lacking these elements is no error: the result stays 0 and nothing is added to
  // results.
  IntoNextChild(xml, L"crtSubPubAccRsp", [&](plat::XmlCursor& rsp) {
    IntoNextChild(rsp, L"retInfos", [&](plat::XmlCursor& infos) {
      ForEachChild(infos, L"pubAccResult", [&](plat::XmlCursor& item) {
        // The braces fill tagPubAccResult in member order. Each account has its own retCode, kept
        // as text and not reflected in the return value, so callers must check it per entry.
        ret->results.push_back({FirstChildText(item, L"pubaccount"), FirstChildText(item, L"retCode")});
      });
    });
  });
  return 0;
}
