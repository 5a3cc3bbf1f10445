/*
 * Sends the requests for unread sums, comments, the online flag, receipts and moves, and reduces
 * their replies to a result code and at most one value. Most operations go through the Send helper
 * here; GetOnlineMsgFlg drives the frame itself because it treats a failed exchange differently.
 * The readers share OpenState, and the pair of numbers they pass to it decides which result a
 * missing envelope or a server code becomes.
 */
#include <optional>

#include "server/src/disk/ServiceXml.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/msg/IMsg.h"
#include "server/src/msg/MsgFrame.h"
#include "text/NumberText.h"

namespace {

// How a reader maps the envelope: its results without "result" and for a server code
// (nullopt: the code itself).
struct StateForm {
  int missingResult;
  std::optional<int> serverCode;
};

// The envelope's result, or nullopt when the code is 0 and the payload is to be read.
std::optional<int> OpenState(const std::wstring& reply, plat::XmlCursor& xml, StateForm form) {
  int code = 0;
  if (!OpenMsgReply(reply, xml, &code)) return form.missingResult;
  // With {-50, -1} a server code 17 becomes -1; with {-50, nullopt} it stays 17. A reply without
  // "result" gives -50 in both cases.
  if (code != 0) return form.serverCode.value_or(code);
  return std::nullopt;
}

// For replies that carry no payload: an empty optional means the server answered 0, so 0 is the
// result and the cursor is dropped unread.
int StatusOnly(const std::wstring& reply, StateForm form) {
  plat::XmlCursor xml;
  return OpenState(reply, xml, form).value_or(0);
}

// Ret is deduced from both the record and the reader, so a reader for another record type does not
// compile. The record must have an lpFunction member, which supplies the callback of the
// asynchronous form.
template <class Ret>
int Send(const char* operation, EN_CALLBACK code, std::wstring document, bool async, Ret& ret,
         int (*parse)(const std::wstring&, Ret&)) {
  FrameRequest request{operation, code, std::move(document)};
  return MsgFrame(MsgPath::Lumora).Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret, parse);
}

}  // namespace

int CIMsg::GetUnreadMsgSum(const tagGetUnreadMsgSumParam& param, tagGetUnreadMsgSumRet& ret, bool async) {
  return Send("CIMsg::GetUnreadMsgSum", EN_CALLBACK_GETUNREADMSGSUM,
              BuildDocument(L"getUnreadMsgSum",
                            [&](plat::XmlCursor& xml) {
                              AddChildren(xml, {{L"ownerMSISDN", param.ownerMSISDN},
                                                {L"messageType", param.messageType}});
                            }),
              async, ret, &CIMsg::ParseGetUnreadMsgSumRet);
}

int CIMsg::SetMsgCmt(const tagSetMsgCmtParam& param, tagSetMsgCmtRet& ret, bool async) {
  return Send("CIMsg::SetMsgCmt", EN_CALLBACK_SETMSGCMT,
              BuildDocument(L"setMsgCmt",
                            [&](plat::XmlCursor& xml) {
                              xml.AddChildElem(L"MSISDN", param.MSISDN);
                              AddTextList(xml, L"msgIDList", L"ID", param.msgIDList);
                              xml.AddChildElem(L"cmnt", param.cmnt);
                            }),
              async, ret, &CIMsg::ParseSetMsgCmtRet);
}

int CIMsg::GetOnlineMsgFlg(const tagGetOnlineMsgFlgParam& param, tagGetOnlineMsgFlgRet& ret, bool async) {
  FrameRequest request{"CIMsg::GetOnlineMsgFlg", EN_CALLBACK_GETONLINEMSGFLG,
                       BuildDocument(L"getOnlineMsgFlg", [&](plat::XmlCursor& xml) {
                         xml.AddChildElem(L"ownerMsisdn", param.ownerMsisdn);
                       })};
  const CRequestFrame& frame = MsgFrame(MsgPath::Lumora);
  std::wstring reply;
  // For an asynchronous call this value is the final result and reply is not looked at. The same
  // holds before initialisation, when there is no exchange to read.
  const std::optional<int> sent =
      frame.Send(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), reply);
  // A failed synchronous exchange still goes to the reader, with the (empty) text it gave.
  if (sent && (async || !frame.IsInit())) return *sent;
  // A synchronous exchange that failed loses its transport code here: the empty text has no
  // "result", so the reader returns -1.
  return ParseGetOnlinMsgFlgRet(reply, ret);
}

int CIMsg::SetRpt(const tagSetRptParam& param, tagSetRptRet& ret, bool async) {
  return Send("CIMsg::SetRpt", EN_CALLBACK_SETRPT,
              BuildDocument(L"setRpt",
                            [&](plat::XmlCursor& xml) {
                              xml.AddChildElem(L"msgID", param.msgID);
                              AddChildList(xml, L"rcvRpt", param.rcvRpt,
                                           [](plat::XmlCursor& list, const tagMsgRcvRpt& r) {
                                             // The new element has to be entered before "rcv" and
                                             // "stat" are added, so that they become its children,
                                             // and left again so that the next receipt becomes its
                                             // sibling.
                                             list.AddChildElem(L"msgRcvRpt");
                                             list.IntoElem();
                                             AddChildren(list, {{L"rcv", r.rcv}, {L"stat", r.stat}});
                                             list.OutOfElem();
                                           });
                            }),
              async, ret, &CIMsg::ParseSetRptRet);
}

int CIMsg::MvMsg(const tagMvMsgParam& param, tagMvMsgRet& ret, bool async) {
  return Send("CIMsg::MvMsg", EN_CALLBACK_MVMSG,
              BuildDocument(L"mvMsg",
                            [&](plat::XmlCursor& xml) {
                              AddChildren(xml, {{L"account", param.account}, {L"dstCltg", param.dstCltg}});
                              AddTextList(xml, L"msgID ", L"item", param.msgIDs);
                            }),
              async, ret, &CIMsg::ParseMvMsgRet);
}

int CIMsg::ParseGetUnreadMsgSumRet(const std::wstring& reply, tagGetUnreadMsgSumRet& ret) {
  plat::XmlCursor xml;
  // An engaged optional means the result is settled. Otherwise the code was 0 and the same cursor
  // goes on to the payload.
  if (std::optional<int> result = OpenState(reply, xml, {-50, std::nullopt})) return *result;
  // The sum is stored as the text that came, without conversion. A server code of 0 is not enough
  // for success, as "int" must be there too.
  return NextChildText(xml, L"int", &ret.unreadSum) ? 0 : -1;
}

// A comment refused by the server gives -1 whatever the code was, while -50 means that the reply
// had no "result".
int CIMsg::ParseSetMsgCmtRet(const std::wstring& reply, tagSetMsgCmtRet&) { return StatusOnly(reply, {-50, -1}); }

int CIMsg::ParseGetOnlinMsgFlgRet(const std::wstring& reply, tagGetOnlineMsgFlgRet& ret) {
  plat::XmlCursor xml;
  if (std::optional<int> result = OpenState(reply, xml, {-1, std::nullopt})) return *result;
  std::wstring text;
  if (!NextChildText(xml, L"int", &text)) return -1;
  // Assigned only once every check has passed; on the other returns ret.flag keeps its earlier
  // value.
  ret.flag = WStringToInt(text);
  return 0;
}

// Both numbers are the same here, so a caller cannot tell a refusal by the server from a reply
// without "result".
int CIMsg::ParseSetRptRet(const std::wstring& reply, tagSetRptRet&) { return StatusOnly(reply, {-50, -50}); }

int CIMsg::ParseMvMsgRet(const std::wstring& reply, tagMvMsgRet&) { return StatusOnly(reply, {-50, -1}); }
