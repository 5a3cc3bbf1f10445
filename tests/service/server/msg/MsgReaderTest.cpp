#include <gtest/gtest.h>

#include <string>

#include "plat/Text.h"
#include "server/src/msg/IMsg.h"

namespace {

tagUniMsg ReadUniMsg(const std::wstring& element) {
  plat::XmlCursor xml;
  xml.SetDoc(element);
  EXPECT_TRUE(xml.FindElem(L"uniMsg"));
  tagUniMsg msg;
  CIMsg::ParseUniMsg(xml, msg);
  return msg;
}

// Base64 of "abc" and of the single byte 0xE4.
constexpr wchar_t kAbc64[] = L"YWJj";
constexpr wchar_t kE4_64[] = L"5A==";

// A message without children reads all empty; every member reads from its element.
TEST(MsgUniMsgReader, EmptyAndFullMessages) {
  tagUniMsg empty = ReadUniMsg(L"<uniMsg/>");
  EXPECT_EQ(empty.msgID, L"");
  EXPECT_EQ(empty.ttl, L"");
  EXPECT_TRUE(empty.ctnLst.empty());

  tagUniMsg msg = ReadUniMsg(
      L"<uniMsg><msgID>1</msgID><oID>2</oID><usr>u</usr><rcv>r</rcv><snd>s</snd><ttl>hi</ttl><mType>m</mType>"
      L"<drct>d</drct><lType>l</lType><t>t</t><sz>9</sz><osz>8</osz><flt>f</flt><cc>c</cc><bcc>b</bcc>"
      L"<ctlg>g</ctlg><txt>hello</txt><txtType>1</txtType><mCls>k</mCls><mdType>md</mdType><pID>p</pID>"
      L"<impt>i</impt><dFlg>0</dFlg><rdFlg>1</rdFlg><rpFlg>2</rpFlg><state>3</state><fwdFlg>4</fwdFlg>"
      L"<cmnt>note</cmnt><cNum>0</cNum><attachInfo>a</attachInfo><duration>5</duration><channel>ch</channel>"
      L"<deDuplicateSrvFlag>x</deDuplicateSrvFlag></uniMsg>");
  const std::wstring expected[] = {L"1", L"2", L"u", L"r", L"s", L"hi", L"m", L"d", L"l", L"t", L"9", L"8",
                                   L"f", L"c", L"b", L"g", L"hi", L"1", L"k", L"md", L"p", L"i", L"0", L"1",
                                   L"2", L"3", L"4", L"note", L"0", L"a", L"5", L"ch", L"x"};
  const std::wstring got[] = {msg.msgID, msg.oID,   msg.usr,   msg.rcv,    msg.snd,      msg.ttl,     msg.mType,
                              msg.drct,  msg.lType, msg.t,     msg.sz,     msg.osz,      msg.flt,     msg.cc,
                              msg.bcc,   msg.ctlg,  msg.txt,   msg.txtType, msg.mCls,    msg.mdType,  msg.pID,
                              msg.impt,  msg.dFlg,  msg.rdFlg, msg.rpFlg,  msg.state,    msg.fwdFlg,  msg.cmnt,
                              msg.cNum,  msg.attachInfo, msg.duration, msg.channel, msg.deDuplicateSrvFlag};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << "member " << i;
}

// The title: Base64 only with title type 4, one character per byte, ending at a zero byte;
// the text member is always a copy of the title.
TEST(MsgUniMsgReader, TitleTypeAndText) {
  struct Case {
    std::wstring children;
    std::wstring title;
    std::wstring text;
  } cases[] = {
      {std::wstring(L"<ttlType>4</ttlType><ttl>") + kAbc64 + L"</ttl>", L"abc", L"abc"},
      {std::wstring(L"<ttl>") + kAbc64 + L"</ttl><ttlType>1</ttlType>", kAbc64, kAbc64},
      {std::wstring(L"<ttlType>4</ttlType><ttl>") + kE4_64 + L"</ttl>", L"\u00E4", L"\u00E4"},
      {L"<ttlType>4</ttlType><ttl>AGE=</ttl>", L"", L""},    // a zero first byte ends the value
      {L"<ttlType>4</ttlType><ttl>YWJ</ttl>", L"", L""},     // not whole groups: nothing
      {L"<txt>hello</txt><ttl>hi</ttl>", L"hi", L"hi"},
      {L"<txt>hello</txt>", L"", L""},
  };
  for (const Case& c : cases) {
    tagUniMsg msg = ReadUniMsg(L"<uniMsg>" + c.children + L"</uniMsg>");
    EXPECT_EQ(msg.ttl, c.title) << plat::ToUtf8(c.children);
    EXPECT_EQ(msg.txt, c.text) << plat::ToUtf8(c.children);
  }
}

// Contents in document order with their own members; "ctn" is never read, a missing "url"
// is empty, and other children of the list are skipped.
TEST(MsgUniMsgReader, Contents) {
  tagUniMsg msg = ReadUniMsg(
      L"<uniMsg><ctnLst length=\"2\"><msgCtn><sn>1</sn><name>a.jpg</name><size>3</size><type>image</type>"
      L"<url>https://h/a</url><cid>c1</cid><ctn>YWJj</ctn><phyFileID>p1</phyFileID></msgCtn><other/>"
      L"<msgCtn><cid>c2</cid><name>b.txt</name><sn>2</sn></msgCtn></ctnLst></uniMsg>");
  ASSERT_EQ(msg.ctnLst.size(), 2u);
  EXPECT_EQ(msg.ctnLst[0].sn, L"1");
  EXPECT_EQ(msg.ctnLst[0].name, L"a.jpg");
  EXPECT_EQ(msg.ctnLst[0].size, L"3");
  EXPECT_EQ(msg.ctnLst[0].type, L"image");
  EXPECT_EQ(msg.ctnLst[0].url, L"https://h/a");
  EXPECT_EQ(msg.ctnLst[0].cid, L"c1");
  EXPECT_EQ(msg.ctnLst[0].phyFileID, L"p1");
  EXPECT_EQ(msg.ctnLst[0].ctn, L"");
  EXPECT_EQ(msg.ctnLst[1].name, L"b.txt");
  EXPECT_EQ(msg.ctnLst[1].sn, L"2");
  EXPECT_EQ(msg.ctnLst[1].url, L"");
  EXPECT_EQ(msg.ctnLst[1].localPath, L"");
}

// "attachInfo" is searched from the content list on: before it, it is not seen; after it,
// or without a list, it is read. Other members read alike in any order.
TEST(MsgUniMsgReader, AttachInfoAfterTheContentList) {
  struct Case {
    const wchar_t* element;
    const wchar_t* attachInfo;
  } cases[] = {
      {L"<uniMsg><attachInfo>a</attachInfo><ctnLst length=\"0\"/><msgID>1</msgID></uniMsg>", L""},
      {L"<uniMsg><ctnLst length=\"0\"/><attachInfo>a</attachInfo><msgID>1</msgID></uniMsg>", L"a"},
      {L"<uniMsg><attachInfo>a</attachInfo><msgID>1</msgID></uniMsg>", L"a"},
      {L"<uniMsg><msgID>1</msgID><channel>c</channel><attachInfo>a</attachInfo></uniMsg>", L"a"},
  };
  for (const Case& c : cases) {
    tagUniMsg msg = ReadUniMsg(c.element);
    EXPECT_EQ(msg.attachInfo, c.attachInfo) << plat::ToUtf8(c.element);
    EXPECT_EQ(msg.msgID, L"1") << plat::ToUtf8(c.element);
  }
  tagUniMsg reversed = ReadUniMsg(L"<uniMsg><cmnt>n</cmnt><snd>s</snd><ttl>t</ttl><msgID>9</msgID></uniMsg>");
  EXPECT_EQ(reversed.msgID, L"9");
  EXPECT_EQ(reversed.snd, L"s");
  EXPECT_EQ(reversed.cmnt, L"n");
  EXPECT_EQ(reversed.txt, L"t");
}

// How each reader maps the envelope: no "result", a server code, letters, an empty or no
// code (each a failure, as a server code: -50 where the reader passes codes on).
TEST(MsgReaders, EnvelopeCodes) {
  const std::wstring none = L"<html>busy</html>";
  const std::wstring code200 = L"<result resultCode=\"200\"/>";
  const std::wstring letters = L"<result resultCode=\"abc\"><int>3</int></result>";
  const std::wstring empty = L"<result resultCode=\"\"><int>3</int></result>";
  const std::wstring absent = L"<result><int>3</int></result>";
  struct Case {
    const char* reader;
    int (*parse)(const std::wstring&);
    int noResult, server, lettersResult;  // lettersResult: also an empty or no code
  } cases[] = {
      {"AddMsg", [](const std::wstring& r) { tagAddMsgRet x; return CIMsg::ParseAddMsgRet(r, x); }, -50, 200, -50},
      {"GetUniMsg", [](const std::wstring& r) { tagGetUniMsgRet x; return CIMsg::ParseGetUniMsgRet(r, x); }, -50, 200, -50},
      {"GetUniMsgByID", [](const std::wstring& r) { tagGetUniMsgByIDRet x; return CIMsg::ParseGetUniMsgByIDRet(r, x); },
       -50, 200, -50},
      {"DelCatalogMsg", [](const std::wstring& r) { tagDelCatalogMsgRet x; return CIMsg::ParseDelCatalogMsgRet(r, x); },
       -50, 200, -50},
      {"SetMsgStatus", [](const std::wstring& r) { tagSetMsgStatusRet x; return CIMsg::ParseSetMsgStatusRet(r, x); },
       -50, 200, -50},
      {"DelMsg", [](const std::wstring& r) { tagDelMsgRet x; return CIMsg::ParseDelMsgRet(r, x); }, -1, 200, -50},
      {"GetMessageInfoEx",
       [](const std::wstring& r) { tagGetMessageInfoExRet x; return CIMsg::ParseGetMessageInfoExRet(r, x); }, -50, 200, -50},
      {"GetMsgContacts", [](const std::wstring& r) { tagGetMsgContactsRet x; return CIMsg::ParseGetMsgContactsRet(r, x); },
       -50, 200, -50},
      {"MgtMessageInfo", [](const std::wstring& r) { tagMgtMessageInfoRet x; return CIMsg::ParseMgtMessageInfo(r, x); },
       -50, 200, -50},
      {"GetUnreadMsgSum",
       [](const std::wstring& r) { tagGetUnreadMsgSumRet x; return CIMsg::ParseGetUnreadMsgSumRet(r, x); }, -50, 200, -50},
      {"SetMsgCmt", [](const std::wstring& r) { tagSetMsgCmtRet x; return CIMsg::ParseSetMsgCmtRet(r, x); }, -50, -1, -1},
      {"GetOnlineMsgFlg",
       [](const std::wstring& r) { tagGetOnlineMsgFlgRet x; return CIMsg::ParseGetOnlinMsgFlgRet(r, x); }, -1, 200, -50},
      {"SetRpt", [](const std::wstring& r) { tagSetRptRet x; return CIMsg::ParseSetRptRet(r, x); }, -50, -50, -50},
      {"MvMsg", [](const std::wstring& r) { tagMvMsgRet x; return CIMsg::ParseMvMsgRet(r, x); }, -50, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parse(none), c.noResult) << c.reader;
    EXPECT_EQ(c.parse(L""), c.noResult) << c.reader;
    EXPECT_EQ(c.parse(code200), c.server) << c.reader;
    EXPECT_EQ(c.parse(letters), c.lettersResult) << c.reader;
    EXPECT_EQ(c.parse(empty), c.lettersResult) << c.reader;
    EXPECT_EQ(c.parse(absent), c.lettersResult) << c.reader;
  }
}

// An add's payload is read in order; a server code leaves the record as it was.
TEST(MsgReaders, AddMsgPayload) {
  tagAddMsgRet ret;
  ASSERT_EQ(CIMsg::ParseAddMsgRet(L"<result resultCode=\"0\"><addMsgRt><msgID>7</msgID><diskInfo><cSize>1</cSize>"
                                  L"<oSize>2</oSize><sz>3</sz></diskInfo></addMsgRt></result>",
                                  ret),
            0);
  EXPECT_EQ(ret.msgID, L"7");
  EXPECT_EQ(ret.diskInfo.cSize, L"1");
  EXPECT_EQ(ret.diskInfo.oSize, L"2");
  EXPECT_EQ(ret.diskInfo.sz, L"3");
  tagAddMsgRet inOrder;
  ASSERT_EQ(CIMsg::ParseAddMsgRet(L"<result resultCode=\"0\"><addMsgRt><diskInfo><sz>3</sz><cSize>1</cSize></diskInfo>"
                                  L"<msgID>7</msgID></addMsgRt></result>",
                                  inOrder),
            0);
  EXPECT_EQ(inOrder.msgID, L"7");
  EXPECT_EQ(inOrder.diskInfo.sz, L"");  // "diskInfo" stands before "msgID"
  tagAddMsgRet refused;
  refused.msgID = L"kept";
  EXPECT_EQ(CIMsg::ParseAddMsgRet(L"<result resultCode=\"3002\"><addMsgRt><msgID>7</msgID></addMsgRt></result>", refused),
            3002);
  EXPECT_EQ(refused.msgID, L"kept");
  EXPECT_EQ(CIMsg::ParseAddMsgRet(L"<result resultCode=\"0\"/>", refused), 0);
}

// A message list: every "uniMsg" in order; a list standing before "count" is not found.
TEST(MsgReaders, MessageList) {
  tagGetUniMsgRet ret;
  ASSERT_EQ(CIMsg::ParseGetUniMsgRet(L"<result resultCode=\"0\"><uniMsgSet><count>3</count><unrdMsgSum>1</unrdMsgSum>"
                                     L"<msgLst><uniMsg><msgID>a</msgID></uniMsg><uniMsg><msgID>b</msgID></uniMsg>"
                                     L"<uniMsg><msgID>c</msgID></uniMsg></msgLst></uniMsgSet></result>",
                                     ret),
            0);
  ASSERT_EQ(ret.msgLst.size(), 3u);
  EXPECT_EQ(ret.msgLst[0].msgID + ret.msgLst[1].msgID + ret.msgLst[2].msgID, L"abc");
  EXPECT_EQ(ret.count, L"3");
  EXPECT_EQ(ret.unrdMsgSum, L"1");
  tagGetUniMsgRet early;
  ASSERT_EQ(CIMsg::ParseGetUniMsgRet(L"<result resultCode=\"0\"><uniMsgSet><msgLst><uniMsg/></msgLst>"
                                     L"<count>1</count></uniMsgSet></result>",
                                     early),
            0);
  EXPECT_EQ(early.count, L"1");
  EXPECT_TRUE(early.msgLst.empty());
}

// The folder listing reads in document order only: an element before one found earlier at
// its level stays empty.
TEST(MsgReaders, MessageInfoExInOrder) {
  tagGetMessageInfoExRet ret;
  ASSERT_EQ(CIMsg::ParseGetMessageInfoExRet(
                L"<result resultCode=\"0\"><messageSet><unreadMsgSum>4</unreadMsgSum><nodeCount>2</nodeCount>"
                L"<catalogIDList><catalogInfo><catalogName>n</catalogName><catalogID>f1</catalogID>"
                L"<parentCatalogId>p</parentCatalogId></catalogInfo><catalogInfo><catalogID>f2</catalogID>"
                L"<catalogName>m</catalogName></catalogInfo></catalogIDList>"
                L"<messageInfo><messageInfo><messageID>1</messageID><messageTitle>t</messageTitle>"
                L"<senderMSISDN>s</senderMSISDN><filterID>x</filterID></messageInfo><other/>"
                L"<messageInfo><messageID>2</messageID></messageInfo></messageInfo>"
                L"<parentcatalogID>root</parentcatalogID><ETag_Catalog>e</ETag_Catalog></messageSet></result>",
                ret),
            0);
  EXPECT_EQ(ret.nodeCount, L"2");
  EXPECT_EQ(ret.unreadMsgSum, L"");
  ASSERT_EQ(ret.catalogList.size(), 2u);
  EXPECT_EQ(ret.catalogList[0].catalogID, L"f1");
  EXPECT_EQ(ret.catalogList[0].catalogName, L"");
  EXPECT_EQ(ret.catalogList[0].parentCatalogID, L"p");
  EXPECT_EQ(ret.catalogList[1].catalogName, L"m");
  ASSERT_EQ(ret.messageList.size(), 2u);
  EXPECT_EQ(ret.messageList[0].senderMSISDN, L"s");
  EXPECT_EQ(ret.messageList[0].messageTitle, L"");  // stands before the sender
  EXPECT_EQ(ret.messageList[0].filterID, L"x");
  EXPECT_EQ(ret.messageList[1].messageID, L"2");
  EXPECT_EQ(ret.parentcatalogID, L"root");
  EXPECT_EQ(ret.ETag_Catalog, L"e");
}

// Conversations: fields in any order, the latest content decoded only with content type 4.
TEST(MsgReaders, Contacts) {
  tagGetMsgContactsRet ret;
  ASSERT_EQ(CIMsg::ParseGetMsgContactsRet(
                L"<result resultCode=\"0\"><array><msgContact><msgCtnt>aGk=</msgCtnt><MSISDN>1</MSISDN>"
                L"<msgCtntType>4</msgCtntType><msgNum>2</msgNum></msgContact><msgContact><msgCtntType>1</msgCtntType>"
                L"<msgCtnt>aGk=</msgCtnt><maxTime>t</maxTime></msgContact></array></result>",
                ret),
            0);
  ASSERT_EQ(ret.contacts.size(), 2u);
  EXPECT_EQ(ret.contacts[0].msgCtnt, L"hi");
  EXPECT_EQ(ret.contacts[0].MSISDN, L"1");
  EXPECT_EQ(ret.contacts[0].msgNum, L"2");
  EXPECT_EQ(ret.contacts[0].unReadMsgNum, L"");
  EXPECT_EQ(ret.contacts[1].msgCtnt, L"aGk=");
  EXPECT_EQ(ret.contacts[1].maxTime, L"t");
}

// One message: without its detail element the status is 0 and the record stays as it was;
// the receipts are read after the message, the XML ending at "</result>" before any tail.
TEST(MsgReaders, MessageDetail) {
  tagGetUniMsgByIDRet kept;
  kept.uniMsg.msgID = L"kept";
  kept.rcvRpt.push_back({L"r", L"s"});
  EXPECT_EQ(CIMsg::ParseGetUniMsgByIDRet(L"<result resultCode=\"0\"><other/></result>\r\n\r\nYWJj\r\n", kept), 0);
  EXPECT_EQ(kept.uniMsg.msgID, L"kept");
  EXPECT_EQ(kept.rcvRpt.size(), 1u);

  tagGetUniMsgByIDRet ret;
  EXPECT_EQ(CIMsg::ParseGetUniMsgByIDRet(
                L"<result resultCode=\"0\"><uniMsgDtlWithAtt><uniMsgDtl><rcvRpt><msgRcvRpt><rcv>early</rcv></msgRcvRpt>"
                L"</rcvRpt><uniMsg><msgID>m</msgID></uniMsg><rcvRpt><msgRcvRpt><stat>2</stat><rcv>a</rcv></msgRcvRpt>"
                L"<msgRcvRpt><rcv>b</rcv></msgRcvRpt></rcvRpt></uniMsgDtl></uniMsgDtlWithAtt></result>tail",
                ret),
            0);
  EXPECT_EQ(ret.uniMsg.msgID, L"m");
  ASSERT_EQ(ret.rcvRpt.size(), 2u);
  EXPECT_EQ(ret.rcvRpt[0].rcv, L"a");
  EXPECT_EQ(ret.rcvRpt[0].stat, L"2");
  EXPECT_EQ(ret.rcvRpt[1].rcv, L"b");
  EXPECT_EQ(ret.rcvRpt[1].stat, L"");
}

// Management: the description is read also with a server code.
TEST(MsgReaders, ManagementDescription) {
  tagMgtMessageInfoRet ret;
  EXPECT_EQ(CIMsg::ParseMgtMessageInfo(L"<result resultCode=\"5\"><desc>busy</desc></result>", ret), 5);
  EXPECT_EQ(ret.desc, L"busy");
  EXPECT_EQ(CIMsg::ParseMgtMessageInfo(L"<result resultCode=\"0\"/>", ret), 0);
  EXPECT_EQ(ret.desc, L"");
}

// The unread sum and the online flag come from "int"; without it the result is -1, and a
// flag that is not a number reads 0.
TEST(MsgReaders, IntPayloads) {
  tagGetUnreadMsgSumRet sum;
  EXPECT_EQ(CIMsg::ParseGetUnreadMsgSumRet(L"<result resultCode=\"0\"><int>7</int></result>", sum), 0);
  EXPECT_EQ(sum.unreadSum, L"7");
  EXPECT_EQ(CIMsg::ParseGetUnreadMsgSumRet(L"<result resultCode=\"0\"/>", sum), -1);
  tagGetOnlineMsgFlgRet flag;
  EXPECT_EQ(CIMsg::ParseGetOnlinMsgFlgRet(L"<result resultCode=\"0\"><int>1</int></result>", flag), 0);
  EXPECT_EQ(flag.flag, 1);
  EXPECT_EQ(CIMsg::ParseGetOnlinMsgFlgRet(L"<result resultCode=\"0\"><int>abc</int></result>", flag), 0);
  EXPECT_EQ(flag.flag, 0);
  EXPECT_EQ(CIMsg::ParseGetOnlinMsgFlgRet(L"<result resultCode=\"0\"/>", flag), -1);
}

}  // namespace
