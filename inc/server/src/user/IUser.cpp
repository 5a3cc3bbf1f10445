/*
 * Sends the disk quota and log-in history requests and reads their replies. One shared
 * CRequestFrame holds the session: InitIUser fills it, and until then a request returns -1. Each
 * request builds its XML document, and the frame's Call posts it and hands the reply to the
 * matching Parse function, which checks the envelope through OpenReply before it reads the
 * payload. Static initialisers hook the class into the account start-up and register the reader of
 * asynchronous disk replies.
 */
#include "server/src/user/IUser.h"

#include <optional>

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/transfer/TransferFrame.h"

namespace {

constexpr wchar_t kDeclaration[] = L"<?xml version='1.0' encoding='UTF-8' standalone='no' ?>";

// Built by the first caller, so it is ready even if another source file's static initialiser gets
// here first; every call then shares the same session.
CRequestFrame& Frame() {
  static CRequestFrame frame({.className = "CIUser",
                              .requestPath = L"/devapp/IUser",
                              .declaration = kDeclaration,
                              .header = {.acceptLine = false},
                              .notInitResult = -1});
  return frame;
}

void InitFromAccount(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     const std::wstring& deviceId, const std::wstring&) {
  CIUser::InitIUser(user, baseUrl, token, deviceId);
}

// Runs while the library loads, for its effect: without the hook the account start-up would not
// reach InitIUser.
const bool kHooked = CAasServiceInits::Hook(AasService::User, &InitFromAccount);

// Must name the same code and reader as GetDiskInfo does: the synchronous form is given the reader
// directly, an asynchronous reply finds it through this row.
const bool kRows = CDispatchTable::AddRows({
    {EN_CALLBACK_GETDISKINFO,
     RecordRow<RowForm{.userData = UserData::Record, .lpFunction = CallbackMember::AfterParse}>(
         &CIUser::ParseGetDiskInfo)},
});

struct LoginLogField {
  const wchar_t* element;
  std::wstring tagGetLoginLogRet::*field;
};

constexpr LoginLogField kLoginLogFields[] = {
    {L"usr", &tagGetLoginLogRet::usr},
    {L"userID", &tagGetLoginLogRet::userID},
    {L"loginType", &tagGetLoginLogRet::loginType},
    {L"clientType", &tagGetLoginLogRet::clientType},
    {L"clientIP", &tagGetLoginLogRet::clientIP},
    {L"proxyIp", &tagGetLoginLogRet::proxyIp},
    {L"mac", &tagGetLoginLogRet::mac},
    {L"clientVersion", &tagGetLoginLogRet::clientVersion},
    {L"loginTime", &tagGetLoginLogRet::loginTime},
    {L"aasLoginID", &tagGetLoginLogRet::aasLoginID},
    {L"status", &tagGetLoginLogRet::status},
    {L"statusText", &tagGetLoginLogRet::statusText},
};

// The envelope of both readers: nullopt when the payload under "result" is to be read.
std::optional<int> OpenReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader) {
  if (!CReplyEnvelope::FindResult(reply, xml)) {
    QS_LOG(LOG_ERROR, reader, L"Parse Error!");
    return -50;
  }
  const int code = CReplyEnvelope::ResultCode(xml.GetAttrib(L"resultCode"));
  // A non-zero code ends the reading before the record is touched: a resultCode of "9" makes the
  // caller return 9, while 0 becomes nullopt so that the caller goes on to the payload.
  if (code != 0) return code;
  return std::nullopt;
}

// The second search goes on from the first match, so the order of the two calls matters: with
// diskSize written before freeDiskSize it finds nothing, and ret.diskSize keeps its old value.
void ReadDiskInfo(plat::XmlCursor& xml, tagGetDiskInfoRet& ret) {
  NextChildText(xml, L"freeDiskSize", &ret.freeDiskSize);
  NextChildText(xml, L"diskSize", &ret.diskSize);
}

// Each search covers all children again, so the table's order does not matter; a new field needs
// only a row there.
void ReadLoginLog(plat::XmlCursor& xml, tagGetLoginLogRet& ret) {
  for (const LoginLogField& f : kLoginLogFields) ret.*f.field = FirstChildText(xml, f.element);
}

}  // namespace

void CIUser::InitIUser(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                       const std::wstring& deviceId) {
  QS_LOG(LOG_INFO, "CIUser::InitIUser", L"user %s, address %s", user, baseUrl);
  Frame().Init({user, baseUrl, token, HeaderValue(deviceId), L""},
               {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
}

std::wstring CIUser::GetHttpHeader() { return Frame().HttpHeader(); }

int CIUser::GetDiskInfo(const tagGetDiskInfoParam& param, tagGetDiskInfoRet& ret, bool async, void* userData) {
  FrameRequest request{"CIUser::GetDiskInfo", EN_CALLBACK_GETDISKINFO,
                       BuildDocument(L"getDiskInfo", [&](plat::XmlCursor& xml) {
                         xml.AddChildElem(L"MSISDN", param.strMSISDN);
                       })};
  return Frame().Call(request, CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), userData), ret,
                      &CIUser::ParseGetDiskInfo);
}

int CIUser::ParseGetDiskInfo(const std::wstring& reply, tagGetDiskInfoRet& ret) {
  plat::XmlCursor xml;
  if (std::optional<int> result = OpenReply(reply, xml, "CIUser::ParseGetDiskInfo")) return *result;
  // A success code without a diskInfo element still returns 0, with the sizes left as they were.
  IntoNextChild(xml, L"diskInfo", [&](plat::XmlCursor& info) { ReadDiskInfo(info, ret); });
  return 0;
}

// No operation code is assigned to the request: an asynchronous reply would reach no row.
int CIUser::GetLoginLog(const tagGetLoginLogParam& param, tagGetLoginLogRet& ret, bool async) {
  if (async) {
    QS_LOG(LOG_ERROR, "CIUser::GetLoginLog", L"no operation code: the request is synchronous only");
    return -1;
  }
  // Code 0 only fills the field: in the synchronous form the reply goes to the parser given below,
  // not through a table row.
  FrameRequest request{"CIUser::GetLoginLog", static_cast<EN_CALLBACK>(0),
                       BuildDocument(L"getLoginLog", [&](plat::XmlCursor& xml) {
                         AddChildren(xml, {{L"user", param.user}, {L"type", param.type}});
                       })};
  return Frame().Call(request, CallForm::Sync(), ret, &CIUser::ParseGetLoginLog);
}

int CIUser::ParseGetLoginLog(const std::wstring& reply, tagGetLoginLogRet& ret) {
  plat::XmlCursor xml;
  if (std::optional<int> result = OpenReply(reply, xml, "CIUser::ParseGetLoginLog")) return *result;
  IntoNextChild(xml, L"loginLog", [&](plat::XmlCursor& log) { ReadLoginLog(log, ret); });
  return 0;
}
