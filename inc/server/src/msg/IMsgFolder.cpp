/*
 * Builds the requests for folders, conversations and message management, and reads their replies
 * into records. Each operation writes its XML document, hands it to the message frame together
 * with its own reader, and returns the frame's result. The readers open the reply's envelope first
 * and go on to the payload by way of field tables, which pair an element name with the member that
 * receives its text. Two lookup styles are used: folder and message fields are searched onward
 * from the last match, contact fields from the first child each time.
 */
#include "server/src/disk/ServiceXml.h"
#include "server/src/log/Log.h"
#include "server/src/msg/IMsg.h"
#include "server/src/msg/MsgFrame.h"

namespace {

using CatalogMember = std::wstring tagCatalogInfo::*;
using MessageMember = std::wstring tagMessageInfo::*;

// Looked up in this order, each after the previous match.
constexpr std::pair<const wchar_t*, CatalogMember> kFolderFields[] = {
    {L"catalogID", &tagCatalogInfo::catalogID},
    {L"catalogName", &tagCatalogInfo::catalogName},
    {L"catalogType", &tagCatalogInfo::catalogType},
    {L"createTime", &tagCatalogInfo::createTime},
    {L"isShared", &tagCatalogInfo::isShared},
    {L"updateTime", &tagCatalogInfo::updateTime},
    {L"catalogLevel", &tagCatalogInfo::catalogLevel},
    {L"shareDoneeCount", &tagCatalogInfo::shareDoneeCount},
    {L"ETagOprType", &tagCatalogInfo::ETagOprType},
    {L"shareFlag", &tagCatalogInfo::shareFlag},
    {L"readFlag", &tagCatalogInfo::readFlag},
    {L"isCancel", &tagCatalogInfo::isCancel},
    {L"openType", &tagCatalogInfo::openType},
    {L"realCatalogID", &tagCatalogInfo::realCatalogID},
    {L"parentCatalogId", &tagCatalogInfo::parentCatalogID},
};

// The row order is part of the reading: a "sendTime" that came before "readFlag" in the reply
// would be passed over and stay empty. A new row belongs where its element stands in the reply.
constexpr std::pair<const wchar_t*, MessageMember> kMessageFields[] = {
    {L"messageID", &tagMessageInfo::messageID},
    {L"senderMSISDN", &tagMessageInfo::senderMSISDN},
    {L"receiverMSISDN", &tagMessageInfo::receiverMSISDN},
    {L"messageTitle", &tagMessageInfo::messageTitle},
    {L"messageContent", &tagMessageInfo::messageContent},
    {L"messageSize", &tagMessageInfo::messageSize},
    {L"messageBodyURL", &tagMessageInfo::messageBodyURL},
    {L"messageType", &tagMessageInfo::messageType},
    {L"readFlag", &tagMessageInfo::readFlag},
    {L"sendTime", &tagMessageInfo::sendTime},
    {L"logType", &tagMessageInfo::logType},
    {L"oprType", &tagMessageInfo::oprType},
    {L"msgorigin", &tagMessageInfo::msgorigin},
    {L"filterType", &tagMessageInfo::filterType},
    {L"cmnt", &tagMessageInfo::cmnt},
    {L"sendstate", &tagMessageInfo::sendstate},
    {L"filterID", &tagMessageInfo::filterID},
};

// Looked up in this order among all children of "msgContact".
constexpr std::pair<const wchar_t*, std::wstring tagMsgContact::*> kContactFields[] = {
    {L"msgCtntType", &tagMsgContact::msgCtntType}, {L"msgCtnt", &tagMsgContact::msgCtnt},
    {L"MSISDN", &tagMsgContact::MSISDN},           {L"msgNum", &tagMsgContact::msgNum},
    {L"unReadMsgNum", &tagMsgContact::unReadMsgNum}, {L"maxTime", &tagMsgContact::maxTime},
    {L"msgType", &tagMsgContact::msgType},
};

// Every field after the previous match; a missing one stays empty.
template <class Record, std::size_t N>
Record ReadInOrder(plat::XmlCursor& xml, const std::pair<const wchar_t*, std::wstring Record::*> (&fields)[N]) {
  // Starts from a fresh record, so nothing carries over from the previous list item. The table's
  // type fixes the record's type, and both folders and messages go through this one loop.
  Record record;
  for (const auto& [element, member] : fields) NextChildText(xml, element, &(record.*member));
  return record;
}

// Reads the counters, the folders, the messages and the closing fields in one forward pass. The
// calls must keep this order, because each search continues behind the element found before it.
void ReadInfoSet(plat::XmlCursor& set, tagGetMessageInfoExRet& ret) {
  NextChildText(set, L"nodeCount", &ret.nodeCount);
  NextChildText(set, L"unreadMsgSum", &ret.unreadMsgSum);
  // Folders and messages are appended to the lists in ret. A caller that passes the same record
  // twice keeps the rows of the first call.
  IntoNextChild(set, L"catalogIDList", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"catalogInfo",
                 [&](plat::XmlCursor& f) { ret.catalogList.push_back(ReadInOrder(f, kFolderFields)); });
  });
  // The list and its items share the name "messageInfo": the outer step enters the list element,
  // the inner one visits the messages in it. Dropping one level would read the list itself as a
  // message.
  IntoNextChild(set, L"messageInfo", [&](plat::XmlCursor& list) {
    ForEachChild(list, L"messageInfo",
                 [&](plat::XmlCursor& m) { ret.messageList.push_back(ReadInOrder(m, kMessageFields)); });
  });
  NextChildText(set, L"parentcatalogID", &ret.parentcatalogID);
  NextChildText(set, L"ETag_Catalog", &ret.ETag_Catalog);
}

// Contact fields may come in any order in the reply, since each lookup covers all children. The
// order of the table still counts, for the decoding below.
tagMsgContact ReadContact(plat::XmlCursor& xml) {
  tagMsgContact contact;
  for (const auto& [element, member] : kContactFields) {
    contact.*member = FirstChildText(xml, element);
    // The type must already be read when the content is, which is why "msgCtntType" stands before
    // "msgCtnt" in the table. With type "4" the text "QUJD" becomes "ABC"; with another type it is
    // stored as it came.
    if (member == &tagMsgContact::msgCtnt && contact.msgCtntType == L"4") {
      contact.msgCtnt = CIMsg::DecodeTextType4(contact.msgCtnt);
    }
  }
  return contact;
}

// AddChildren takes its values as text, so the numeric parameters pass through here and go out as
// plain decimals, for example -1 as "-1".
std::wstring Number(int value) { return std::to_wstring(value); }

}  // namespace

// The unnamed flag has no effect on the call form, so ret can be read as soon as the call returns,
// even when the caller passed true. A callback in the record is not used.
int CIMsg::DelMsg(const tagDelMsgParam& param, tagDelMsgRet& ret, bool) {
  FrameRequest request{"CIMsg::DelMsg", static_cast<EN_CALLBACK>(0),
                       BuildDocument(L"delMsg", [&](plat::XmlCursor& xml) {
                         AddChildren(xml, {{L"ownerMSISDN", param.ownerMSISDN},
                                           {L"catalogID", param.catalogID},
                                           {L"logType", param.logType}});
                       })};
  return MsgFrame(MsgPath::Message).Call(request, CallForm::Sync(), ret, &CIMsg::ParseDelMsgRet);
}

// Has no asynchronous form: the calling thread waits for the reply, and the callback code in the
// request is just 0.
int CIMsg::GetMessageInfoEx(const tagGetMessageInfoExParam& p, tagGetMessageInfoExRet& ret) {
  FrameRequest request{"CIMsg::GetMessageInfoEx", static_cast<EN_CALLBACK>(0),
                       BuildDocument(L"getMessageInfoEx", [&](plat::XmlCursor& xml) {
                         AddChildren(xml, {{L"ownerMSISDN", p.ownerMSISDN},
                                           {L"catalogID", p.catalogID},
                                           {L"onlyMsgNum", p.onlyMsgNum},
                                           {L"messageType", p.messageType},
                                           {L"messageSortType", p.messageSortType},
                                           {L"logType", p.logType},
                                           {L"delFlg", p.delFlg},
                                           {L"sortDirection", p.sortDirection},
                                           {L"messageStatus", p.messageStatus},
                                           {L"ETag_Catalog", p.ETag_Catalog},
                                           {L"startNumber", p.startNumber},
                                           {L"endNumber", p.endNumber}});
                         // Here "MSISDN" is a list with one "ID" per number, whereas
                         // GetMsgContacts sends an element of the same name as plain text. The
                         // list goes out between the number range and the time range.
                         AddTextList(xml, L"MSISDN", L"ID", p.MSISDN);
                         AddChildren(xml, {{L"bTime", p.bTime}, {L"eTime", p.eTime}});
                       })};
  return MsgFrame(MsgPath::Message).Call(request, CallForm::Sync(), ret, &CIMsg::ParseGetMessageInfoExRet);
}

// The callback is taken from ret.lpFunction, so an asynchronous caller sets that member before the
// call. In the synchronous form ret is where ParseGetMsgContactsRet puts the contacts.
int CIMsg::GetMsgContacts(const tagGetMsgContactsParam& p, tagGetMsgContactsRet& ret, bool async) {
  FrameRequest request{"CIMsg::GetMsgContacts", EN_CALLBACK_GETMSGCONTACTS,
                       BuildDocument(L"getMsgContacts", [&](plat::XmlCursor& xml) {
                         AddChildren(xml, {{L"MSISDN", p.MSISDN},
                                           {L"catalogID", p.catalogID},
                                           {L"logType", p.logType},
                                           {L"operation", p.operation},
                                           {L"startNum", p.startNum},
                                           {L"endNum", p.endNum},
                                           {L"reFreshFlag", p.reFreshFlag},
                                           {L"msgType", p.msgType}});
                       })};
  return MsgFrame(MsgPath::Message)
      .Call(request, CallForm::Flag(async, CallbackPointer(ret.lpFunction), nullptr), ret, &CIMsg::ParseGetMsgContactsRet);
}

// Unlike GetMsgContacts, this takes the callback as an argument and has no flag. Passing nullptr
// for it makes the call block and fill ret.
int CIMsg::MgtMessageInfo(const tagMgtMessageInfoParam& p, tagMgtMessageInfoRet& ret,
                          RequestCallback<tagMgtMessageInfoRet> callback, void* userData) {
  FrameRequest request{"CIMsg::MgtMessageInfo", EN_MSG_MGTMESSAGEINFO,
                       BuildDocument(L"mgtMessageInfo", [&](plat::XmlCursor& xml) {
                         xml.AddChildElem(L"ownerMSISDN", p.ownerMSISDN);
                         // Folders and messages travel as two separate lists, both with "ID"
                         // items; only the name of the enclosing element tells them apart.
                         AddTextList(xml, L"catalogID", L"ID", p.catalogID);
                         AddTextList(xml, L"messageID", L"ID", p.messageID);
                         AddChildren(xml, {{L"operate", Number(p.operate)},
                                           {L"logType", Number(p.logType)},
                                           {L"msgIdType", Number(p.msgIdType)},
                                           {L"msgType", Number(p.msgType)},
                                           {L"contact", p.contact}});
                       })};
  return MsgFrame(MsgPath::Message)
      .Call(request, CallForm::Callback(CallbackPointer(callback), userData), ret, &CIMsg::ParseMgtMessageInfo);
}

// The record stays unnamed because the reply brings nothing but a code. The code is looked at only
// after OpenMsgReply has succeeded.
int CIMsg::ParseDelMsgRet(const std::wstring& reply, tagDelMsgRet&) {
  plat::XmlCursor xml;
  int code = 0;
  return OpenMsgReply(reply, xml, &code) ? code : -1;
}

int CIMsg::ParseGetMessageInfoExRet(const std::wstring& reply, tagGetMessageInfoExRet& ret) {
  plat::XmlCursor xml;
  int code = 0;
  if (!OpenMsgReply(reply, xml, &code)) return -50;
  // A server failure leaves ret untouched. With code 0 a missing "messageSet" is no error: the
  // result is still 0 and the record stays as the caller passed it.
  if (code == 0) IntoNextChild(xml, L"messageSet", [&](plat::XmlCursor& set) { ReadInfoSet(set, ret); });
  return code;
}

int CIMsg::ParseGetMsgContactsRet(const std::wstring& reply, tagGetMsgContactsRet& ret) {
  plat::XmlCursor xml;
  int code = 0;
  if (!OpenMsgReply(reply, xml, &code)) return -50;
  if (code != 0) return code;
  // The contacts sit two levels down, as "msgContact" items inside "array". They are appended to
  // ret.contacts, and a reply without "array" still gives 0.
  IntoNextChild(xml, L"array", [&](plat::XmlCursor& array) {
    ForEachChild(array, L"msgContact", [&](plat::XmlCursor& c) { ret.contacts.push_back(ReadContact(c)); });
  });
  return 0;
}

int CIMsg::ParseMgtMessageInfo(const std::wstring& reply, tagMgtMessageInfoRet& ret) {
  plat::XmlCursor xml;
  int code = 0;
  if (!OpenMsgReply(reply, xml, &code)) {
    QS_LOG(LOG_ERROR, "CIMsg::ParseMgtMessageInfo", L"Parse Error!");
    return -50;
  }
  // Read before the code is returned, so a caller that gets a server failure also has its
  // description. Only the -50 return above leaves ret.desc as it was.
  ret.desc = FirstChildText(xml, L"desc");
  return code;
}
