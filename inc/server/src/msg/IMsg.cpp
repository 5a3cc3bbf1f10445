/*
 * Sends the message service's requests and reads their replies. Each operation builds its
 * document, picks the frame of its service path with MsgFrame and calls it with the matching Parse
 * method, which fills ret on the synchronous path. The async flag chooses the path, and the
 * callback is taken from ret.lpFunction, so the caller must set that before an asynchronous call.
 * InitIMsg has to run first, as it gives the frames their session and headers; the hook below
 * links it to the account's initialisation.
 */
#include "server/src/msg/IMsg.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "server/src/msg/MsgFrame.h"

namespace {

// Adapts InitIMsg to the hook's signature: the hook passes five texts, and the last one is dropped
// because InitIMsg takes four.
void InitFromAccount(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     const std::wstring& deviceId, const std::wstring&) {
  CIMsg::InitIMsg(user, baseUrl, token, deviceId);
}

// Both bools exist for their initialisers, which register the hook and the reply rows before any
// request can be made.
const bool kMsgHooked = CAasServiceInits::Hook(AasService::Msg, &InitFromAccount);
const bool kMsgRows = AddMsgRows();

void AddContents(plat::XmlCursor& xml, const std::vector<tagMsgCtn>& contents) {
  AddChildList(xml, L"ctnLst", contents, [](plat::XmlCursor& list, const tagMsgCtn& c) {
    list.AddChildElem(L"msgCtn");
    // Children are added to the element the cursor is in. Without this step the seven fields would
    // land beside msgCtn, and without the OutOfElem below a second content would be nested in the
    // first.
    list.IntoElem();
    AddChildren(list, {{L"sn", c.sn}, {L"name", c.name}, {L"size", c.size}, {L"type", c.type},
                       {L"url", c.url}, {L"cid", c.cid}, {L"ctn", c.ctn}});
    list.OutOfElem();
  });
}

std::wstring AddMsgDocument(const tagAddMsgParam& param) {
  return BuildDocument(L"addMsg", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"uniMsg");
    xml.IntoElem();
    // The simple fields come from the table UniMsgFields returns, in its order; the contents are a
    // list and are added separately after them.
    for (const MsgField& field : UniMsgFields()) xml.AddChildElem(field.element, param.uniMsg.*field.member);
    AddContents(xml, param.uniMsg.ctnLst);
    // usrType is a sibling of uniMsg, not a part of it, so the cursor has to leave uniMsg first.
    xml.OutOfElem();
    xml.AddChildElem(L"usrType", param.usrType);
  });
}

// Pairs each element with the record field of the same name. The list also sets the order in which
// the elements are written, so keep it when adding a field.
std::wstring GetUniMsgDocument(const tagGetUniMsgParam& p) {
  return BuildDocument(L"getUniMsg", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", p.account}, {L"ctlg", p.ctlg},       {L"numFlg", p.numFlg},
                      {L"mType", p.mType},     {L"srt", p.srt},         {L"lType", p.lType},
                      {L"dFlg", p.dFlg},       {L"srtDr", p.srtDr},     {L"rdFlg", p.rdFlg},
                      {L"bNum", p.bNum},       {L"eNum", p.eNum},       {L"snd", p.snd},
                      {L"rcv", p.rcv},         {L"bTime", p.bTime},     {L"eTime", p.eTime},
                      {L"impt", p.impt},       {L"t", p.t},             {L"channelList", p.channelList},
                      {L"threadFlag", p.threadFlag}});
  });
}

// The payload of an add: "msgID", then "diskInfo" after it, each lookup going on from the
// last match.
void ReadAddMsg(plat::XmlCursor& xml, tagAddMsgRet& ret) {
  IntoNextChild(xml, L"addMsgRt", [&](plat::XmlCursor& rt) {
    NextChildText(rt, L"msgID", &ret.msgID);
    IntoNextChild(rt, L"diskInfo", [&](plat::XmlCursor& disk) {
      // The order of these lookups is the order expected in the reply: if sz came before cSize,
      // the search for it would start behind it and leave the field as it was.
      NextChildText(disk, L"cSize", &ret.diskInfo.cSize);
      NextChildText(disk, L"oSize", &ret.diskInfo.oSize);
      NextChildText(disk, L"sz", &ret.diskInfo.sz);
    });
  });
}

// Reads the two counters and then the messages, again moving forward through the children. The
// messages are appended to ret.msgLst, so a record used twice keeps the earlier ones.
void ReadMessageSet(plat::XmlCursor& xml, tagGetUniMsgRet& ret) {
  IntoNextChild(xml, L"uniMsgSet", [&](plat::XmlCursor& set) {
    NextChildText(set, L"count", &ret.count);
    NextChildText(set, L"unrdMsgSum", &ret.unrdMsgSum);
    IntoNextChild(set, L"msgLst", [&](plat::XmlCursor& list) {
      // Each find moves on to the next uniMsg, and the loop ends when there is none. The cursor
      // must be back at list level before the next find, hence the OutOfElem after each message.
      while (list.FindChildElem(L"uniMsg")) {
        list.IntoElem();
        // A new record per pass, so an element missing in one message cannot show the value of the
        // message before it.
        tagUniMsg msg;
        CIMsg::ParseUniMsg(list, msg);
        list.OutOfElem();
        ret.msgLst.push_back(std::move(msg));
      }
    });
  });
}

// The status of the readers without payload: the envelope's code, -50 without "result".
int EnvelopeOnly(const std::wstring& reply) {
  plat::XmlCursor xml;
  int code = 0;
  return OpenMsgReply(reply, xml, &code) ? code : -50;
}

}  // namespace

void CIMsg::InitIMsg(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                     const std::wstring& deviceId) {
  QS_LOG(LOG_INFO, "CIMsg::InitIMsg", L"user %s, address %s", user, baseUrl);
  InitMsgFrames({user, baseUrl, token, deviceId, L""}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
}

// The header block comes from the Message path's frame, so it reflects the last InitIMsg.
std::wstring CIMsg::GetHttpHeader() { return MsgFrame(MsgPath::Message).HttpHeader(); }

int CIMsg::AddMsg(const tagAddMsgParam& param, tagAddMsgRet& ret, bool async) {
  // The code must be the one whose dispatch row reads an add reply, since an asynchronous answer
  // finds its reader by that code alone.
  FrameRequest request{"CIMsg::AddMsg", EN_CALLBACK_ADDUNIMSG, AddMsgDocument(param)};
  return MsgFrame(MsgPath::ExtIntf)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret, &CIMsg::ParseAddMsgRet);
}

int CIMsg::GetUniMsg(const tagGetUniMsgParam& param, tagGetUniMsgRet& ret, bool async) {
  QS_LOG(LOG_INFO, "CIMsg::GetUniMsg", L"%s", async ? L"true" : L"false");
  FrameRequest request{"CIMsg::GetUniMsg", EN_CALLBACK_GETUNIMSG, GetUniMsgDocument(param)};
  return MsgFrame(MsgPath::Message)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret, &CIMsg::ParseGetUniMsgRet);
}

// The one request here that passes the caller's user data on; the other four send a null pointer.
int CIMsg::GetUniMsgByID(const tagGetUniMsgByIDParam& param, tagGetUniMsgByIDRet& ret, bool async,
                         void* userData) {
  FrameRequest request{"CIMsg::GetUniMsgByID", EN_CALLBACK_GETUNIMSGBYID,
                       BuildDocument(L"getUniMsgByID", [&](plat::XmlCursor& xml) {
                         AddChildren(xml, {{L"account", param.account}, {L"msgID", param.msgID}});
                       })};
  return MsgFrame(MsgPath::ExtIntf)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), userData), ret,
            &CIMsg::ParseGetUniMsgByIDRet);
}

int CIMsg::DelCatalogMsg(const tagDelCatalogMsgParam& param, tagDelCatalogMsgRet& ret, bool async) {
  FrameRequest request{"CIMsg::DelCatalogMsg", EN_CALLBACK_DELCATALOGMSG,
                       BuildDocument(L"delCatalogMsg", [&](plat::XmlCursor& xml) {
                         xml.AddChildElem(L"ownerMSISDN", param.ownerMSISDN);
                         // Both lists use "ID" for their items, so the enclosing element alone
                         // tells catalogs from messages.
                         AddTextList(xml, L"catalogIDs", L"ID", param.catalogIDs);
                         AddTextList(xml, L"msgIDs", L"ID", param.msgIDs);
                       })};
  return MsgFrame(MsgPath::Catalog)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret,
            &CIMsg::ParseDelCatalogMsgRet);
}

int CIMsg::SetMsgStatus(const tagSetMsgStatusParam& param, tagSetMsgStatusRet& ret, bool async) {
  FrameRequest request{"CIMsg::SetMsgStatus", EN_CALLBACK_SETMSGSTATUS,
                       BuildDocument(L"setMsgStatus", [&](plat::XmlCursor& xml) {
                         xml.AddChildElem(L"MSISDN", param.MSISDN);
                         // msgID is a list of ID elements here, whereas getUniMsgByID sends a
                         // single text under the same name.
                         AddTextList(xml, L"msgID", L"ID", param.msgID);
                         AddChildren(xml, {{L"readFlg", param.readFlg},
                                           {L"logType", param.logType},
                                           {L"msgIdType", param.msgIdType}});
                       })};
  return MsgFrame(MsgPath::Message)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret,
            &CIMsg::ParseSetMsgStatusRet);
}

int CIMsg::ParseAddMsgRet(const std::wstring& reply, tagAddMsgRet& ret) {
  plat::XmlCursor xml;
  int code = 0;
  if (!OpenMsgReply(reply, xml, &code)) return -50;
  // The payload is read for code 0 only; with any other code, ret keeps the values it came with.
  if (code == 0) ReadAddMsg(xml, ret);
  return code;
}

int CIMsg::ParseGetUniMsgRet(const std::wstring& reply, tagGetUniMsgRet& ret) {
  plat::XmlCursor xml;
  // The start value is the result for a reply that cannot be opened. That case does not return
  // early, so the closing log line records -50 as well.
  int code = -50;
  if (!OpenMsgReply(reply, xml, &code)) {
    QS_LOG(LOG_ERROR, "CIMsg::ParseGetUniMsgRet", L"Parse Error!");
  } else if (code == 0) {
    ReadMessageSet(xml, ret);
  }
  QS_LOG(LOG_INFO, "CIMsg::ParseGetUniMsgRet", L"iRet = %d", code);
  return code;
}

// The reply carries nothing but its code, so the record is left unnamed and untouched; the
// parameter is there because Call expects a reader of this form.
int CIMsg::ParseDelCatalogMsgRet(const std::wstring& reply, tagDelCatalogMsgRet&) { return EnvelopeOnly(reply); }

int CIMsg::ParseSetMsgStatusRet(const std::wstring& reply, tagSetMsgStatusRet&) { return EnvelopeOnly(reply); }
