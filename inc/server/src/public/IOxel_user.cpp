/*
 * Reads and changes a user's service settings through one shared request frame. Init loads the
 * session into that frame and has to come before the two operations, which build a small document
 * and pass it on with their dispatch code and parser. The same parsers are also filed in the
 * dispatch table, so queued and waiting calls read a reply alike.
 */
#include "server/src/public/IOxel_user.h"

#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/log/Log.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"

namespace {

// Used as a template argument below, hence constexpr.
constexpr RowForm kWithUserData{.userData = UserData::Record};

const FrameForm kOxelUserForm{.className = "CIOxel_user",
                              .requestPath = L"/devapp/oxel_user.IUser",
                              .declaration = kXmlDeclStandalone,
                              .header = {.contentType = L"Content-Type: text/xml;UTF-8"},
                              .notInitResult = -1};

// Both constants exist for their initializers, which hook Init and file the parsers before any
// call is made through them. Each row's code must match the one its operation passes to Call.
const bool kOxelUserHooked = CAasServiceInits::Hook(AasService::OxelUser, &CIOxel_user::Init);
const bool kOxelUserRows = CDispatchTable::AddRows({
    {EN_CALLBACK_OXEL_USER_GETSVCSETTIN, RecordRow<kWithUserData>(&CIOxel_user::ParseGetSvcSetting)},
    {EN_CALLBACK_OXEL_USER_SETSVCSETTIN, RecordRow<kWithUserData>(&CIOxel_user::ParseSetSvcSetting)},
});

// The document root > request element > the given children.
std::wstring Document(const wchar_t* root, const wchar_t* request,
                      std::initializer_list<std::pair<const wchar_t*, const std::wstring*>> children) {
  // Children appear in list order and are written even when empty. The list holds pointers to the
  // caller's strings, which need to live only until this returns.
  plat::XmlCursor xml;
  xml.AddElem(root);
  xml.AddChildElem(request);
  xml.IntoElem();
  for (const auto& [name, value] : children) xml.AddChildElem(name, *value);
  return xml.GetDoc();
}

// The resultCode and "desc" of the "result" the cursor stands on, whatever the code.
int ReadSettingsHead(const plat::XmlCursor& xml, tagBaseRet& head) {
  // Both values are attributes of "result", so they must be read before the cursor steps into a
  // child.
  head.strDesc = xml.GetAttrib(L"desc");
  return CReplyEnvelope::ResultCode(xml.GetAttrib(L"resultCode"));
}

}  // namespace

// Created on first use and then shared by Init and both operations, so a new Init changes the
// session for later calls of either.
CRequestFrame& CIOxel_user::Frame() {
  static CRequestFrame frame(kOxelUserForm);
  return frame;
}

void CIOxel_user::Init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                       const std::wstring& deviceId, const std::wstring& sessionId) {
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
  QS_LOG(LOG_INFO, "CIOxel_user::Init", L"user[%s] url[%s]", user, baseUrl);
}

int CIOxel_user::GetSvcSetting(const tagGetSvcSettingReq& req, tagGetSvcSettingRes& res,
                               RequestCallback<tagGetSvcSettingRes> callback, void* userData) {
  // Gives getSvcSetting > getSvcSettingReq > account.
  const std::wstring document = Document(L"getSvcSetting", L"getSvcSettingReq", {{L"account", &req.account}});
  return Frame().Call({"CIOxel_user::GetSvcSetting", EN_CALLBACK_OXEL_USER_GETSVCSETTIN, document},
                      CallForm::Callback(reinterpret_cast<void*>(callback), userData), res, &ParseGetSvcSetting);
}

int CIOxel_user::SetSvcSetting(const tagSetSvcSettingReq& req, tagSetSvcSettingRes& res,
                               RequestCallback<tagSetSvcSettingRes> callback, void* userData) {
  const std::wstring document = Document(L"setSvcSetting", L"setSvcSettingReq",
                                         {{L"account", &req.account}, {L"loginNotify", &req.loginNotify}});
  // The cast drops the callback's record type, so the row filed under this code must be the one
  // for tagSetSvcSettingRes.
  return Frame().Call({"CIOxel_user::SetSvcSetting", EN_CALLBACK_OXEL_USER_SETSVCSETTIN, document},
                      CallForm::Callback(reinterpret_cast<void*>(callback), userData), res, &ParseSetSvcSetting);
}

int CIOxel_user::ParseGetSvcSetting(const std::wstring& reply, tagGetSvcSettingRes& res) {
  plat::XmlCursor xml;
  if (!CReplyEnvelope::FindResult(reply, xml)) return -50;
  const int result = ReadSettingsHead(xml, res);
  // Without the settings element the server's code is still the answer, and loginNotify keeps its
  // former value.
  if (!xml.FindChildElem(L"getSvcSettingRes")) return result;
  xml.IntoElem();
  // An absent loginNotify is stored as an empty string, so an old value does not survive in a
  // reused record.
  res.loginNotify = xml.FindChildElem(L"loginNotify") ? xml.GetChildData() : std::wstring();
  return result;
}

int CIOxel_user::ParseSetSvcSetting(const std::wstring& reply, tagSetSvcSettingRes& res) {
  plat::XmlCursor xml;
  return CReplyEnvelope::FindResult(reply, xml) ? ReadSettingsHead(xml, res) : -50;
}
