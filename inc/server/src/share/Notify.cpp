/*
 * Sends the two public link notifications, by SMS and by e-mail, through one shared CRequestFrame.
 * Both operations build their request with NotifyDocument and differ in the root name, the
 * recipient list and the callback code. Replies of both kinds end in ReadNotifyReply, whether they
 * arrive on the blocking path or through the dispatch rows registered at static initialisation.
 * Init must run before either operation can be sent.
 */
#include "server/src/share/Notify.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/log/Log.h"
#include "server/src/share/ShareFrame.h"

namespace {

constexpr wchar_t kNotifyDeclaration[] = L"<?xml version='1.0' encoding='utf-8'?>\r\n";

// InitServer hands every class a session id; this one has none.
void InitWithoutSession(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                        const std::wstring& deviceId, const std::wstring&) {
  CNotify::Init(user, baseUrl, token, deviceId);
}

// The hook needs a function with five parameters, which CNotify::Init does not have, hence the
// adapter above.
const bool kNotifyHooked = CAasServiceInits::Hook(AasService::Notify, &InitWithoutSession);
// These rows use the default row form, unlike those of CIShare, because RequestCallback takes no
// user data argument.
const bool kNotifyRows = CDispatchTable::AddRows({
    {EN_CB_NOTIFY_SEND_NOTIFY_SMS, RecordRow(&CNotify::ParseNotifySMS)},
    {EN_CB_NOTIFY_SEND_NOTIFY_EMAIL, RecordRow(&CNotify::ParseNotifyEmail)},
});

// "<root><root>Req>" with account, type, link and the recipients as "item"s of listName.
std::wstring NotifyDocument(const std::wstring& root, const std::wstring& account, int type,
                            const std::wstring& linkID, const wchar_t* listName,
                            const std::vector<std::wstring>& recipients) {
  // The request element's name is derived from the root: "sendNotifySMS" gives "sendNotifySMSReq".
  const std::wstring inner = root + L"Req";
  return BuildDocument(root.c_str(), inner.c_str(), [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", account);
    // The cast selects the 64-bit integer form of AddChildElem explicitly.
    xml.AddChildElem(L"type", static_cast<std::int64_t>(type));
    xml.AddChildElem(L"linkID", linkID);
    AddShareTextList(xml, listName, L"item", recipients);
  });
}

}  // namespace

CRequestFrame& CNotify::Frame() {
  // Created on first use and shared by both operations, with this class's own XML declaration.
  static CRequestFrame frame(ShareFrameForm("CNotify", L"/devapp/oxel_message.IMessage", kNotifyDeclaration));
  return frame;
}

void CNotify::Init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                   const std::wstring& deviceId) {
  QS_LOG(LOG_INFO, "CNotify::Init", L"user[%s] url[%s]", user, baseUrl);
  // The empty fifth field takes the place of the session id, which this service does without.
  Frame().Init({user, baseUrl, token, deviceId, L""},
               WithoutCompressionLine({CAas::GetChannelSrcHeader(), CAas::GetUserAgent()}));
}

int CNotify::sendNotifySMS(const tagSendNotifySMSReq& req, tagSendNotifySMSRet& ret,
                           RequestCallback<tagSendNotifySMSRet> callback, void*) {
  // The null beside the callback is deliberate: the unnamed last parameter is not passed on.
  return Frame().Call({"CNotify::sendNotifySMS", EN_CB_NOTIFY_SEND_NOTIFY_SMS,
                       NotifyDocument(L"sendNotifySMS", req.account, req.type, req.linkID, L"recvMSISDN", req.recvMSISDN)},
                      CallForm::Callback(reinterpret_cast<void*>(callback), nullptr), ret, &ParseNotifySMS);
}

int CNotify::sendNotifyEmail(const tagSendNotifyEmailReq& req, tagSendNotifyEmailRet& ret,
                             RequestCallback<tagSendNotifyEmailRet> callback, void*) {
  return Frame().Call({"CNotify::sendNotifyEmail", EN_CB_NOTIFY_SEND_NOTIFY_EMAIL,
                       NotifyDocument(L"sendNotifyEmail", req.account, req.type, req.linkID, L"recvEmail", req.recvEmail)},
                      CallForm::Callback(reinterpret_cast<void*>(callback), nullptr), ret, &ParseNotifyEmail);
}

// One reader serves both record types, since neither adds a member to tagShareRetHead.
int CNotify::ParseNotifySMS(std::wstring reply, tagSendNotifySMSRet& ret) { return ReadNotifyReply(reply, ret); }

int CNotify::ParseNotifyEmail(std::wstring reply, tagSendNotifyEmailRet& ret) { return ReadNotifyReply(reply, ret); }
