#include "codec/Base64.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/log/Log.h"
#include "server/src/msg/IMsg.h"
#include "server/src/msg/MsgFrame.h"

namespace {

constexpr wchar_t kResultEndTag[] = L"</result>";

// The members of a content that the reader fills, in their lookup order.
constexpr std::pair<const wchar_t*, std::wstring tagMsgCtn::*> kContentFields[] = {
    {L"sn", &tagMsgCtn::sn},     {L"name", &tagMsgCtn::name}, {L"size", &tagMsgCtn::size},
    {L"type", &tagMsgCtn::type}, {L"url", &tagMsgCtn::url},   {L"cid", &tagMsgCtn::cid},
    {L"phyFileID", &tagMsgCtn::phyFileID},
};

void ReadContents(plat::XmlCursor& xml, std::vector<tagMsgCtn>& contents) {
  xml.IntoElem();
  while (xml.FindChildElem(L"msgCtn")) {
    xml.IntoElem();
    tagMsgCtn content;
    for (const auto& [element, member] : kContentFields) content.*member = FirstChildText(xml, element);
    xml.OutOfElem();
    contents.push_back(std::move(content));
  }
  xml.OutOfElem();
}

void ReadReceipts(plat::XmlCursor& xml, std::vector<tagMsgRcvRpt>& receipts) {
  ForEachChild(xml, L"msgRcvRpt", [&](plat::XmlCursor& item) {
    receipts.push_back({FirstChildText(item, L"rcv"), FirstChildText(item, L"stat")});
  });
}

// Inside "uniMsgDtl": the message (replacing the record's), then the receipts after it.
void ReadDetail(plat::XmlCursor& xml, tagGetUniMsgByIDRet& ret) {
  if (xml.FindChildElem(L"uniMsg")) {
    xml.IntoElem();
    tagUniMsg msg;
    CIMsg::ParseUniMsg(xml, msg);
    xml.OutOfElem();
    ret.uniMsg = std::move(msg);
  }
  IntoNextChild(xml, L"rcvRpt", [&](plat::XmlCursor& list) { ReadReceipts(list, ret.rcvRpt); });
}

// The XML document of a message reply: the text up to its first "</result>"; attachment
// blocks may follow it.
std::wstring DocumentPart(const std::wstring& reply) {
  const std::size_t end = reply.find(kResultEndTag);
  return end == std::wstring::npos ? reply : reply.substr(0, end + std::size(kResultEndTag) - 1);
}

}  // namespace

std::wstring CIMsg::DecodeTextType4(const std::wstring& text) {
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocDecodeBuffer(text.c_str(), &buffer)) return text;
  CBase64::Decode(text.c_str(), buffer);
  std::wstring value(buffer);  // the buffer is zero-filled: the value ends at the first zero
  CBase64::FreeBuffer(buffer);
  return value;
}

void CIMsg::ParseUniMsg(plat::XmlCursor& xml, tagUniMsg& msg) {
  msg.ttlType = FirstChildText(xml, L"ttlType");
  msg.ttl = FirstChildText(xml, L"ttl");
  if (msg.ttlType == L"4") msg.ttl = DecodeTextType4(msg.ttl);
  for (const MsgField& field : UniMsgFields()) {
    if (field.member == &tagUniMsg::ttl || field.member == &tagUniMsg::attachInfo) continue;
    msg.*field.member = field.member == &tagUniMsg::txt ? msg.ttl : FirstChildText(xml, field.element);
  }
  xml.ResetChildPos();
  if (xml.FindChildElem(L"ctnLst")) ReadContents(xml, msg.ctnLst);
  // Searched on from the content list, not from the first child.
  msg.attachInfo = xml.FindChildElem(L"attachInfo") ? xml.GetChildData() : std::wstring();
  msg.duration = FirstChildText(xml, L"duration");
  msg.channel = FirstChildText(xml, L"channel");
  msg.deDuplicateSrvFlag = FirstChildText(xml, L"deDuplicateSrvFlag");
}

int CIMsg::ParseGetUniMsgByIDRet(const std::wstring& reply, tagGetUniMsgByIDRet& ret) {
  plat::XmlCursor xml;
  int code = 0;
  if (!OpenMsgReply(DocumentPart(reply), xml, &code)) {
    QS_LOG(LOG_ERROR, "CIMsg::ParseGetUniMsgByIDRet", L"Parse Error!");
    return -50;
  }
  if (code != 0) return code;
  bool detail = false;
  IntoNextChild(xml, L"uniMsgDtlWithAtt", [&](plat::XmlCursor& withAtt) {
    detail = IntoNextChild(withAtt, L"uniMsgDtl", [&](plat::XmlCursor& dtl) { ReadDetail(dtl, ret); });
  });
  return detail ? BeginParseAttachment(reply, ret) : 0;
}
