/*
 * Sends two XML requests, a rank query and an account creation, and turns their replies into
 * records. Each method builds its header and document, then either queues them or blocks for the
 * answer. A blocking call hands the reply text straight to the parse method. A queued one reaches
 * the same parse method through the rows registered here, so both ways read a reply alike.
 */
#include "server/src/register/IRank.h"

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "text/NumberText.h"

namespace {

constexpr RowForm kUserDataArgument{.userData = UserData::Argument};

// The parse methods are members but never touch the base address, so a temporary object with an
// empty one is enough. The record type picks the method; a type other than UserRankInfo takes the
// creation branch.
template <class Record>
int ReadWithTemporary(const DispatchReply& reply, Record& record) {
  Oxel::IRank reader(L"");
  if constexpr (std::is_same_v<Record, UserRankInfo>) {
    return reader.ParseQueryUserRankResult(reply.body, record);
  } else {
    return reader.ParseCreateUserResult(reply.body, record);
  }
}

// The constant exists for its initialiser, which adds the rows during static initialisation. The
// codes must be those passed to Queue, since they lead a queued reply to its reader.
const bool kRows = CDispatchTable::AddRows({
    {EN_CALLBACK_QUERY_USER_RANK,
     RecordRowWith<kUserDataArgument, UserRankInfo>(&ReadWithTemporary<UserRankInfo>)},
    {EN_CALLBACK_CREATE_USER,
     RecordRowWith<kUserDataArgument, ResultOfCreateUser>(&ReadWithTemporary<ResultOfCreateUser>)},
});

std::wstring FirstChildText(plat::XmlCursor& xml, const wchar_t* name) {
  // The search starts again from the first child, so callers can ask for children in an order that
  // differs from the reply's.
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

// The list holds pointers to the values, not copies, so the strings must live until the call
// returns. Elements appear in list order.
std::wstring Document(const wchar_t* root,
                      std::initializer_list<std::pair<const wchar_t*, const std::wstring*>> children) {
  plat::XmlCursor xml;
  xml.AddElem(root);
  for (const auto& [name, value] : children) xml.AddChildElem(name, *value);
  return kXmlDeclUtf8 + xml.GetDoc();
}

// Queued under code with the dispatcher's completion routine, the callback filed there.
int Queue(const std::wstring& url, const std::wstring& header, const std::wstring& body, EN_CALLBACK code,
          void* callback, void* userData) {
  // Filed before the request goes out, because the reply may be handled on another thread before
  // this function returns.
  if (callback != nullptr) CServerCallBack::AddCallback(callback, code);
  tagAsyncClientHTTPServerParam param(url, header, body, L"POST", &CServerCallBack::AsyncServerCallback, callback,
                                      userData);
  param.nCallbackCode = code;
  return CHttpX::AsyncClientHTTPServer(param);
}

std::wstring Fetch(const std::wstring& url, const std::wstring& header, const std::wstring& body) {
  return CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, header, body, L"POST"));
}

}  // namespace

namespace Oxel {

IRank::IRank(const std::wstring& baseUrl) : m_strBaseUrl(baseUrl) {}

int IRank::getUsrRank(const std::wstring& account, UserRankInfo& info, int sync, void* callback, void* userData) {
  const std::wstring header = L"Connection: close\r\nAuthorization:Basic " +
                              BasicCredential(L"pc:" + CAas::GetUser() + L":" + CAas::GetToken()) +
                              L"\r\nContent-Type: text/xml; UTF-8\r\n" + CAas::GetChannelSrcHeader();
  const std::wstring url = m_strBaseUrl + L"/devapp/oxel_BRZRank.IRank";
  const std::wstring body = Document(L"getUsrRank", {{L"account", &account}});
  // Here sync alone picks the form, not the callback: with sync 0 and a null callback the request
  // is still queued, and info stays as it was.
  if (sync == 0) return Queue(url, header, body, EN_CALLBACK_QUERY_USER_RANK, callback, userData);
  return ParseQueryUserRankResult(Fetch(url, header, body), info);
}

ResultOfCreateUser IRank::createUser(std::wstring msisdn, std::wstring dynamicPassword, std::wstring passPassword,
                                     std::wstring clientType, void* callback, void* userData) {
  const std::wstring header = L"Connection: close\r\nContent-Type: text/xml; UTF-8\r\n";
  const std::wstring url = m_strBaseUrl + L"/fernix/createUser.do";
  const std::wstring body = Document(L"root", {{L"msisdn", &msisdn},
                                               {L"dycpwd", &dynamicPassword},
                                               {L"passPwd", &passPassword},
                                               {L"clienttype", &clientType}});
  ResultOfCreateUser result;
  // Unlike getUsrRank, the presence of a callback decides between queueing and blocking.
  if (callback != nullptr) {
    Queue(url, header, body, EN_CALLBACK_CREATE_USER, callback, userData);
    return result;
  }
  ParseCreateUserResult(Fetch(url, header, body), result);
  return result;
}

int IRank::ParseQueryUserRankResult(std::wstring reply, UserRankInfo& info) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"result")) return -1;
  const std::wstring code = xml.GetAttrib(L"resultCode");
  if (code.empty()) return -1;
  const int result = WStringToInt(code);
  if (result != 0) {
    // Cleared so that figures from an earlier query are not taken for this user's; the -1 returns
    // above leave the record alone.
    info = UserRankInfo{};
    return result;
  }
  info.exp = WStringToInt(FirstChildText(xml, L"exp"));
  info.level = WStringToInt(FirstChildText(xml, L"level"));
  info.nextExp = WStringToInt(FirstChildText(xml, L"nextExp"));
  info.reserved = 0;
  return 0;
}

int IRank::ParseCreateUserResult(std::wstring reply, ResultOfCreateUser& result) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"root")) {
    // createUser returns the record and drops the parse result, so the failure has to be visible
    // in the record itself.
    result.strReturnCode = L"-1";
    result.strDesc = L"返回XML不符合期望值";
    return -1;
  }
  result.strReturnCode = FirstChildText(xml, L"return");
  result.strDesc = FirstChildText(xml, L"desc");
  return WStringToInt(result.strReturnCode);
}

}  // namespace Oxel
