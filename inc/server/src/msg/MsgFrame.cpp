/*
 * Holds a request frame for each message path and the table that ties element names to tagUniMsg
 * members. The frames are local statics of MakeFrame, shared by every caller: InitMsgFrames gives
 * each the session and account lines, and MsgFrame hands out the same objects as const. On the
 * reply side, OpenMsgReply places the cursor on the result before the code is read from it.
 */
#include "server/src/msg/MsgFrame.h"

#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestXml.h"

namespace {

constexpr HeaderForm kMsgHeader{.contentType = L"Connection: close\r\nContent-Type: text/html;charset=utf-8",
                                .acceptLine = false};

// Returns a mutable reference so that InitMsgFrames can initialise the very object that MsgFrame
// later returns.
CRequestFrame& MakeFrame(MsgPath path) {
  static CRequestFrame message({"CIMsg", L"/devapp/IMessage", kXmlDeclStandalone, kMsgHeader, -1});
  static CRequestFrame extIntf({"CIMsg", L"/extIntf/IMessage", kXmlDeclStandalone, kMsgHeader, -1});
  static CRequestFrame lumora({"CIMsg", L"/lumoraApp/devapp/IMessage", kXmlDeclStandalone, kMsgHeader, -1});
  static CRequestFrame catalog({"CIMsg", L"/devapp/ICatalog", kXmlDeclStandalone, kMsgHeader, -1});
  switch (path) {
    case MsgPath::ExtIntf: return extIntf;
    case MsgPath::Lumora: return lumora;
    case MsgPath::Catalog: return catalog;
    case MsgPath::Message: break;
  }
  // Reached through the break of the Message case, and also by a value outside the enumeration.
  return message;
}

// The tagUniMsg members declared after attachInfo have no row here, so a loop over the table does
// not touch them.
constexpr MsgField kUniMsgFields[] = {
    {L"msgID", &tagUniMsg::msgID},   {L"oID", &tagUniMsg::oID},         {L"usr", &tagUniMsg::usr},
    {L"rcv", &tagUniMsg::rcv},       {L"snd", &tagUniMsg::snd},         {L"ttl", &tagUniMsg::ttl},
    {L"mType", &tagUniMsg::mType},   {L"drct", &tagUniMsg::drct},       {L"lType", &tagUniMsg::lType},
    {L"t", &tagUniMsg::t},           {L"sz", &tagUniMsg::sz},           {L"osz", &tagUniMsg::osz},
    {L"flt", &tagUniMsg::flt},       {L"cc", &tagUniMsg::cc},           {L"bcc", &tagUniMsg::bcc},
    {L"ctlg", &tagUniMsg::ctlg},     {L"txt", &tagUniMsg::txt},         {L"txtType", &tagUniMsg::txtType},
    {L"mCls", &tagUniMsg::mCls},     {L"mdType", &tagUniMsg::mdType},   {L"pID", &tagUniMsg::pID},
    {L"impt", &tagUniMsg::impt},     {L"dFlg", &tagUniMsg::dFlg},       {L"rdFlg", &tagUniMsg::rdFlg},
    {L"rpFlg", &tagUniMsg::rpFlg},   {L"state", &tagUniMsg::state},     {L"fwdFlg", &tagUniMsg::fwdFlg},
    {L"cmnt", &tagUniMsg::cmnt},     {L"cNum", &tagUniMsg::cNum},       {L"attachInfo", &tagUniMsg::attachInfo},
};

}  // namespace

const CRequestFrame& MsgFrame(MsgPath path) { return MakeFrame(path); }

void InitMsgFrames(const SessionArgs& session, const AccountLines& lines) {
  for (MsgPath path : {MsgPath::Message, MsgPath::ExtIntf, MsgPath::Lumora, MsgPath::Catalog}) {
    MakeFrame(path).Init(session, lines);
  }
}

bool OpenMsgReply(const std::wstring& reply, plat::XmlCursor& xml, int* code) {
  // On false *code is left as it was, so a caller must test the return value first.
  if (!CReplyEnvelope::FindResult(reply, xml)) return false;
  *code = CReplyEnvelope::NumericResultCode(xml.GetAttrib(L"resultCode"));
  return true;
}

std::span<const MsgField> UniMsgFields() { return kUniMsgFields; }
