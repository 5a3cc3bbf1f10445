/*
 * Fetches the common configuration for a client version and stores it as key and value pairs plus
 * a version text. InitIPublic fills the shared frame that getCommConfig later posts through; the
 * parser serves the waiting call directly and the queued one by way of its dispatch row.
 */
#include "server/src/public/IPublic.h"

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

// Sets no notInitResult, so a call before InitIPublic gets the form's default.
const FrameForm kPublicForm{.className = "CIPublic",
                            .requestPath = L"/devapp/ICommon",
                            .declaration = kXmlDeclUtf8,
                            .header = {.acceptLine = false}};

const bool kHooked = CAasServiceInits::Hook(AasService::Public, &CIPublic::InitIPublic);
const bool kRows = CDispatchTable::AddRow(
    EN_PUBLIC_GETCOMMCONFIG, RecordRow<RowForm{.userData = UserData::Record}>(&CIPublic::ParseGetCommConfig));

// Rewinding first makes the order of the children irrelevant: "value" may stand before "key". A
// missing element and an empty one both give an empty string.
std::wstring FirstChildText(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

// Each "pairsItem" of the list the cursor stands in.
void ReadPairs(plat::XmlCursor& xml, tagConfigInfoRet& ret) {
  // The search goes on from the current item, so stepping out again is what lets it reach the next
  // one. Rewinding at this level would find the first item forever.
  while (xml.FindChildElem(L"pairsItem")) {
    xml.IntoElem();
    const std::wstring key = FirstChildText(xml, L"key");
    // A key without a "value" element is still stored, with an empty string.
    if (!key.empty()) ret.mapItems[key] = FirstChildText(xml, L"value");
    xml.OutOfElem();
  }
}

}  // namespace

CRequestFrame& CIPublic::Frame() {
  static CRequestFrame frame(kPublicForm);
  return frame;
}

void CIPublic::InitIPublic(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                           const std::wstring& deviceId, const std::wstring& sessionId) {
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
  QS_LOG(LOG_INFO, "CIPublic::InitIPublic", L"user[%s] url[%s]", user, baseUrl);
}

int CIPublic::getCommConfig(const std::wstring& version, tagConfigInfoRet& ret,
                            RequestCallback<tagConfigInfoRet> callback, void* userData) {
  plat::XmlCursor xml;
  xml.AddElem(L"getCommConfig");
  xml.AddChildElem(L"version", version);
  return Frame().Call({"CIPublic::getCommConfig", EN_PUBLIC_GETCOMMCONFIG, xml.GetDoc()},
                      CallForm::Callback(reinterpret_cast<void*>(callback), userData), ret, &ParseGetCommConfig);
}

int CIPublic::ParseGetCommConfig(const std::wstring& reply, tagConfigInfoRet& ret) {
  QS_LOG(LOG_INFO, "CIPublic::ParseGetCommConfig", L"%s", reply);
  plat::XmlCursor xml;
  const EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CIPublic::ParseGetCommConfig");
  // Ends here with the envelope's own result when there is no payload to read.
  if (!opened.payload) return opened.result;
  // A reply the envelope accepted still fails with -50 if the configuration itself is absent.
  if (!xml.FindChildElem(L"configInfo")) return -50;
  xml.IntoElem();
  // The list is optional: without it no pairs are added and the parse can still return 0.
  if (xml.FindChildElem(L"parisItemList")) {
    xml.IntoElem();
    ReadPairs(xml, ret);
    // Back to the level of "configInfo", where "version" is a sibling of the list.
    xml.OutOfElem();
  }
  ret.strVersion = xml.FindChildElem(L"version") ? xml.GetChildData() : std::wstring();
  return 0;
}
