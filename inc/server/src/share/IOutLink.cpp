/*
 * Carries out the operations on public links, all in one pattern: a method writes its parameters
 * into an XML document and gives it to Send with a callback code and a parse method. One request
 * frame, shared by all callers, holds the session and does the posting, so InitIOutLink has to run
 * before the first operation. The static constants hook that initialiser into the account service
 * and register the parse methods, by which asynchronous replies are read just as blocking ones
 * are.
 */
#include "server/src/share/IOutLink.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "server/src/share/ShareFrame.h"

namespace {

// The two forms settle where the caller's value ends up: in the userData field of the record, or
// as an extra argument of the callback. The form must fit the callback type of the operation; only
// getOutLinkLst has a callback with that argument. Rows without a form belong to operations that
// pass no value.
constexpr RowForm kInRecord{.userData = UserData::Record};
constexpr RowForm kAsArgument{.userData = UserData::Argument};

const bool kLinkHooked = CAasServiceInits::Hook(AasService::OutLink, &CIOutLink::InitIOutLink);
// Each row must name the same code and parse method as the matching Send call below, or the
// blocking and the asynchronous form would read replies differently. A new operation needs an
// entry in both places.
const bool kLinkRows = CDispatchTable::AddRows({
    {EN_OUTLINK_GETOUTLINK, RecordRow<kInRecord>(&CIOutLink::ParseGetOutLink)},
    {EN_OUTLINK_DELOUTLINK, RecordRow<kInRecord>(&CIOutLink::ParseDelOutLink)},
    {EN_OUTLINK_GETOUTLINKLST, RecordRow<kAsArgument>(&CIOutLink::ParseGetOutLinkLst)},
    {EN_OUTLINK_DL2DFROMOUTLINK, RecordRow(&CIOutLink::ParseDl2DFromOutLink)},
    {EN_OUTLINK_GETOUTLINKINFO, RecordRow(&CIOutLink::ParseGetOutLinkInfo)},
    {EN_OUTLINK_DLFROMOUTLINK, RecordRow(&CIOutLink::ParseDlFromOutLink)},
    {EN_OUTLINK_MODOUTLINK, RecordRow<kInRecord>(&CIOutLink::ParseModOutLink)},
});

void AddItems(plat::XmlCursor& xml, const wchar_t* name, const std::vector<std::wstring>& items) {
  AddShareTextList(xml, name, L"item", items);
}

void AddNumber(plat::XmlCursor& xml, const wchar_t* name, int value) {
  xml.AddChildElem(name, static_cast<std::int64_t>(value));
}

// A document "<operation><operation>Req>...</...Req></operation>".
template <class Write>
std::wstring LinkDocument(const std::wstring& operation, Write write) {
  const std::wstring inner = operation + L"Req";
  // The writers capture the caller's param by reference. That holds even for asynchronous
  // requests, because the document is finished text before the request is queued and param is not
  // needed afterwards.
  return BuildDocument(operation.c_str(), inner.c_str(), write);
}

// The request of one operation, with the user value the asynchronous form carries.
template <class Ret, class Callback>
int Send(const CRequestFrame& frame, const char* operation, EN_CALLBACK code, std::wstring document, Ret& ret,
         Callback callback, void* userValue, int (*reader)(std::wstring, Ret&)) {
  // Callbacks have different signatures, so the type is erased to void* here and the compiler can
  // no longer check it. The callback code is what ties the pointer to its real type again, through
  // the row registered for it; a wrong code would call it with the wrong record.
  return frame.Call({operation, code, std::move(document)},
                    CallForm::Callback(reinterpret_cast<void*>(callback), userValue), ret, reader);
}

}  // namespace

CRequestFrame& CIOutLink::Frame() {
  // Built on first use, so it does not depend on the order in which static objects of different
  // source files are initialised. The language also makes this first construction happen once when
  // several threads arrive together.
  static CRequestFrame frame(ShareFrameForm("CIOutLink", L"/devapp/IOutLink", kXmlDeclUtf8));
  return frame;
}

void CIOutLink::InitIOutLink(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                             const std::wstring& deviceId, const std::wstring& sessionId) {
  QS_LOG(LOG_INFO, "CIOutLink::InitIOutLink", L"user[%s] url[%s]", user, baseUrl);
  // The channel header and the user agent are fetched here and not by the operations, so CAas must
  // already hold them when this runs.
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
}

int CIOutLink::getOutLink(const tagGetOutLinkParam& param, tagGetOutLinkRet& ret,
                          RequestCallback<tagGetOutLinkRet> callback, void* userData) {
  std::wstring document = LinkDocument(L"getOutLink", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    // AddNumber makes no exception for 0, so a number the caller left at 0 is written out like any
    // other value.
    AddNumber(xml, L"linkType", param.linkType);
    AddNumber(xml, L"encrypt", param.encrypt);
    AddItems(xml, L"coIDLst", param.coIDLst);
    AddItems(xml, L"caIDLst", param.caIDLst);
    AddNumber(xml, L"pubType", param.pubType);
    xml.AddChildElem(L"desc", param.desc);
    AddItems(xml, L"viewerLst", param.viewerLst);
    xml.AddChildElem(L"dedicatedName", param.dedicatedName);
  });
  return Send(Frame(), "CIOutLink::getOutLink", EN_OUTLINK_GETOUTLINK, std::move(document), ret, callback, userData,
              &ParseGetOutLink);
}

int CIOutLink::delOutLink(const tagDelOutLinkParam& param, tagDelOutLinkRet& ret,
                          RequestCallback<tagDelOutLinkRet> callback) {
  std::wstring document = LinkDocument(L"delOutLink", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    AddItems(xml, L"linkIDs", param.linkIDs);
  });
  // The caller's value comes in through ret, so ret.userData must be set before the call. Only the
  // pointer is taken, at this moment; what it points to must stay valid until the callback has
  // run.
  return Send(Frame(), "CIOutLink::delOutLink", EN_OUTLINK_DELOUTLINK, std::move(document), ret, callback,
              ret.userData, &ParseDelOutLink);
}

int CIOutLink::getOutLinkLst(const tagGetOutLinkLstReq& param, tagGetOutLinkLstRes& ret,
                             RequestCallbackWithUserData<tagGetOutLinkLstRes> callback, void* userData) {
  std::wstring document = LinkDocument(L"getOutLinkLst", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    AddNumber(xml, L"linkType", param.linkType);
    AddNumber(xml, L"srt", param.srt);
    AddNumber(xml, L"srtDr", param.srtDr);
    AddNumber(xml, L"bNum", param.bNum);
    AddNumber(xml, L"eNum", param.eNum);
    // The times are text and go through the other helper; they come last because elements are
    // written in call order.
    AddChildren(xml, {{L"bTime", param.bTime}, {L"eTime", param.eTime}});
  });
  return Send(Frame(), "CIOutLink::getOutLinkLst", EN_OUTLINK_GETOUTLINKLST, std::move(document), ret, callback,
              userData, &ParseGetOutLinkLst);
}

int CIOutLink::dl2DFromOutLink(const tagDl2DFromOutLinkReq& param, tagDl2DFromOutLinkRes& ret,
                               RequestCallback<tagDl2DFromOutLinkRes> callback) {
  std::wstring document = LinkDocument(L"dl2DFromOutLink", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", param.account}, {L"linkID", param.linkID}, {L"pCaID", param.pCaID}});
    AddItems(xml, L"coIDLst", param.coIDLst);
    AddItems(xml, L"caIDLst", param.caIDLst);
  });
  // No value is passed, as neither the row for this code nor the callback has a place for one.
  return Send(Frame(), "CIOutLink::dl2DFromOutLink", EN_OUTLINK_DL2DFROMOUTLINK, std::move(document), ret, callback,
              nullptr, &ParseDl2DFromOutLink);
}

int CIOutLink::getOutLinkInfo(const tagGetOutLinkInfoReq& param, tagGetOutLinkInfoRes& ret,
                              RequestCallback<tagGetOutLinkInfoRes> callback) {
  std::wstring document = LinkDocument(L"getOutLinkInfo", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", param.account},
                      {L"linkID", param.linkID},
                      {L"passwd", param.passwd},
                      {L"pCaID", param.pCaID}});
    AddNumber(xml, L"caSrt", param.caSrt);
    AddNumber(xml, L"coSrt", param.coSrt);
    AddNumber(xml, L"srtDr", param.srtDr);
    AddNumber(xml, L"bNum", param.bNum);
    AddNumber(xml, L"eNum", param.eNum);
  });
  return Send(Frame(), "CIOutLink::getOutLinkInfo", EN_OUTLINK_GETOUTLINKINFO, std::move(document), ret, callback,
              nullptr, &ParseGetOutLinkInfo);
}

// Sends the same item lists as dl2DFromOutLink but no pCaID, and its reply yields an address in
// redrUrl where the other yields a count and a total size.
int CIOutLink::dlFromOutLink(const tagDlFromOutLinkReq& param, tagDlFromOutLinkRes& ret,
                             RequestCallback<tagDlFromOutLinkRes> callback) {
  std::wstring document = LinkDocument(L"dlFromOutLink", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", param.account}, {L"linkID", param.linkID}});
    AddItems(xml, L"coIDLst", param.coIDLst);
    AddItems(xml, L"caIDLst", param.caIDLst);
  });
  return Send(Frame(), "CIOutLink::dlFromOutLink", EN_OUTLINK_DLFROMOUTLINK, std::move(document), ret, callback,
              nullptr, &ParseDlFromOutLink);
}

int CIOutLink::modOutLink(const tagModOutLinkReq& param, tagModOutLinkRes& ret,
                          RequestCallback<tagModOutLinkRes> callback) {
  std::wstring document = LinkDocument(L"modOutLink", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", param.account}, {L"linkID", param.linkID}});
    // The number stands between two groups of text fields, which is why AddChildren is called
    // twice: the order stays account, linkID, passwdOpr, desc, linkName.
    AddNumber(xml, L"passwdOpr", param.passwdOpr);
    AddChildren(xml, {{L"desc", param.desc}, {L"linkName", param.linkName}});
  });
  // As in delOutLink, the value is read from ret at the time of the call.
  return Send(Frame(), "CIOutLink::modOutLink", EN_OUTLINK_MODOUTLINK, std::move(document), ret, callback,
              ret.userData, &ParseModOutLink);
}
