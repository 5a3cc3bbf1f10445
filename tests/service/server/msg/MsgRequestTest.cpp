/*
 * Sends CIMsg requests to an emulated service and checks the text that goes out, the records read
 * back and the code each failure gives. Within a test the statements form a chain: message ids,
 * folders and read marks made by one call are what the next expects, so order matters. Synchronous
 * calls fill the caller's record and return the result. Asynchronous calls return at once and hand
 * the result to a callback filed in CServerCallBack under the operation code. Those callbacks
 * store what they got in static members, which have to be reset before the request and waited on
 * before they are read.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "MsgFixture.h"
#include "service/LogFixture.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

// Every expected body starts with this declaration, and bodies are compared as whole strings, so
// the single quotes, the space before the closing mark and the CRLF all count.
constexpr char kDecl[] = "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n";
constexpr char kCatalogMsgPath[] = "/lumoraApp/devapp/ICatalog";
// The other party of the test messages. DeliveredToTheReceiver is the one test here that adds it
// as an account; elsewhere it is just a receiver number. The AddMsg body case spells the digits
// out itself, so a change here has no effect there.
constexpr char kOther[] = "13900000009";

using MsgRequestTest = MsgTest;

// Narrow form of the account, for expected bodies and the credential; the request parameters take
// the wide Account().
std::string A() { return DiskTest::kAccount; }

// Leaves the other filters at their defaults. An empty folder lists across folders:
// FoldersAndManagement finds its folder 6 message that way.
tagGetUniMsgParam ListOf(const std::wstring& account, const std::wstring& folder = L"") {
  tagGetUniMsgParam param;
  param.account = account;
  param.ctlg = folder;
  return param;
}

tagGetMsgContactsParam ContactsOf(const std::wstring& folder) {
  tagGetMsgContactsParam param;
  param.MSISDN = DiskTest::Account();
  param.catalogID = folder;
  return param;
}

// Every request class operation before InitIMsg answers -1 and sends nothing.
TEST(MsgNotInit, AnswersMinusOne) {
  // Initialisation lasts for the whole process, so the check needs one in which no other test has
  // set messaging up. The lambda answers with a single bool, so a failure does not tell which call
  // broke the rule.
  EXPECT_IN_FRESH_PROCESS([] {
    tagAddMsgRet add;
    tagGetUniMsgRet list;
    tagGetUniMsgByIDRet one;
    tagSetMsgStatusRet status;
    tagGetMessageInfoExRet info;
    tagMgtMessageInfoRet mgt;
    tagGetOnlineMsgFlgRet flag;
    tagMvMsgRet move;
    // Synchronous and asynchronous forms are mixed, so the refusal has to come before a request is
    // queued as well as before one is sent. The chain stops at the first call that does not answer
    // -1.
    const bool refused = CIMsg::AddMsg({}, add, false) == -1 && CIMsg::GetUniMsg({}, list, true) == -1 &&
                         CIMsg::GetUniMsgByID({}, one, false, nullptr) == -1 &&
                         CIMsg::SetMsgStatus({}, status, true) == -1 && CIMsg::GetMessageInfoEx({}, info) == -1 &&
                         CIMsg::MgtMessageInfo({}, mgt, nullptr, nullptr) == -1 &&
                         CIMsg::GetOnlineMsgFlg({}, flag, false) == -1 && CIMsg::MvMsg({}, move, true) == -1;
    return refused && ServiceTest::Emu().Journal().empty() && CIMsg::GetHttpHeader().empty();
  }());
}

// Every message operation code has its dispatcher row.
TEST(MsgRows, EveryCodeHasItsRow) {
  // Walks the codes as consecutive integers, so each value between the two ends needs a row. A new
  // code placed inside this range without one fails here, and the message prints its number.
  for (int code = EN_CALLBACK_ADDUNIMSG; code <= EN_MSG_MGTMESSAGEINFO; ++code) {
    EXPECT_NE(CDispatchTable::Find(code), nullptr) << code;
  }
}

// The header block: connection, content type, the session's credential, no-cache and the
// device, then the account's lines; no Accept and no session line.
TEST_F(MsgRequestTest, HeaderBlock) {
  const std::wstring header = CIMsg::GetHttpHeader();
  // Basic credentials are the Base64 of the text "pc:account:token", built here from the fixture's
  // own values.
  const std::wstring credential = Base64("pc:" + A() + ":" + kToken);
  const std::wstring expected = L"Connection: close\r\nContent-Type: text/html;charset=utf-8\r\nAuthorization:Basic " +
                                credential + L"\r\npragma: no-cache\r\nx-deviceID: " + plat::FromUtf8(kDevice) +
                                L"\r\n";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(header.rfind(expected, 0), 0u) << plat::ToUtf8(header);
  EXPECT_EQ(header.find(L"Accept:"), std::wstring::npos);
  EXPECT_EQ(header.find(L"x-app-sessionid"), std::wstring::npos);
  const std::wstring lines = CAas::GetChannelSrcHeader() + CAas::GetUserAgent();
  // The header has to end with the channel lines followed by the user agent, in that order.
  // Anything between the prefix and this tail is left unchecked, apart from the two absent names
  // above.
  EXPECT_EQ(header.substr(header.size() - lines.size()), lines);
}

// One row of the body table: call sends a request, path says where to look for it, and document is
// the expected root element without the declaration. The calls capture the test's locals by
// reference, so a row must not outlive the test.
struct BodyCase {
  const char* name;
  const char* path;
  std::function<void()> call;
  std::string document;
};

// Each request's body, element by element, on its path (sent whatever the service answers).
TEST_F(MsgRequestTest, RequestBodies) {
  const std::wstring a = Account();
  const std::string acc = A();
  const BodyCase cases[] = {
      {"AddMsg", kExtIntfPath,
       [&] {
         // ttlType, duration, channel, phyFileID and localPath are filled in although the expected
         // document has no element for them: the case also proves that they stay out of the
         // request.
         tagAddMsgParam p;
         p.uniMsg.usr = a;
         p.uniMsg.snd = a;
         p.uniMsg.rcv = L"13900000009";
         p.uniMsg.ttl = L"hi";
         p.uniMsg.ttlType = L"4";
         p.uniMsg.ctlg = L"1";
         p.uniMsg.mType = L"1";
         // The markup character has to be escaped: "a<b" travels as "a&lt;b".
         p.uniMsg.txt = L"a<b";
         p.uniMsg.duration = L"9";
         p.uniMsg.channel = L"ch";
         // The three bytes "abc" become the four Base64 characters "YWJj" in ctn, while size still
         // gives the 3 set below.
         tagMsgCtn c = Content(L"1", L"a.txt", "abc");
         c.size = L"3";
         c.phyFileID = L"phy";
         c.localPath = L"/x";
         p.uniMsg.ctnLst = {c};
         p.usrType = L"2";
         tagAddMsgRet r;
         CIMsg::AddMsg(p, r, false);
       },
       "<addMsg><uniMsg><msgID></msgID><oID></oID><usr>" + acc + "</usr><rcv>13900000009</rcv><snd>" + acc +
           "</snd><ttl>hi</ttl><mType>1</mType><drct></drct><lType></lType><t></t><sz></sz><osz></osz><flt></flt>"
           "<cc></cc><bcc></bcc><ctlg>1</ctlg><txt>a&lt;b</txt><txtType></txtType><mCls></mCls><mdType></mdType>"
           "<pID></pID><impt></impt><dFlg></dFlg><rdFlg></rdFlg><rpFlg></rpFlg><state></state><fwdFlg></fwdFlg>"
           "<cmnt></cmnt><cNum></cNum><attachInfo></attachInfo><ctnLst length=\"1\"><msgCtn><sn>1</sn>"
           "<name>a.txt</name><size>3</size><type>application/octet-stream</type><url></url><cid>cid-1</cid>"
           "<ctn>YWJj</ctn></msgCtn></ctnLst></uniMsg><usrType>2</usrType></addMsg>"},
      {"GetUniMsg", kMessagePath,
       [&] {
         tagGetUniMsgRet r;
         // The values are positional and nearly all different, so two swapped fields would show up
         // in the body. The element order matches the order of the fields.
         CIMsg::GetUniMsg({a, L"c", L"n", L"m", L"s", L"l", L"d", L"sd", L"rd", L"1", L"9", L"sn", L"rc", L"bt",
                           L"et", L"im", L"t", L"cl", L"tf"},
                          r, false);
       },
       "<getUniMsg><account>" + acc +
           "</account><ctlg>c</ctlg><numFlg>n</numFlg><mType>m</mType><srt>s</srt><lType>l</lType><dFlg>d</dFlg>"
           "<srtDr>sd</srtDr><rdFlg>rd</rdFlg><bNum>1</bNum><eNum>9</eNum><snd>sn</snd><rcv>rc</rcv><bTime>bt</bTime>"
           "<eTime>et</eTime><impt>im</impt><t>t</t><channelList>cl</channelList><threadFlag>tf</threadFlag>"
           "</getUniMsg>"},
      {"GetUniMsgByID", kExtIntfPath,
       [&] {
         tagGetUniMsgByIDRet r;
         CIMsg::GetUniMsgByID({a, L"m1"}, r, false, nullptr);
       },
       "<getUniMsgByID><account>" + acc + "</account><msgID>m1</msgID></getUniMsgByID>"},
      {"DelCatalogMsg", kCatalogMsgPath,
       [&] {
         tagDelCatalogMsgRet r;
         // Each list carries its own count: one folder gives length 1, two messages give length 2.
         CIMsg::DelCatalogMsg({a, {L"f"}, {L"1", L"2"}}, r, false);
       },
       "<delCatalogMsg><ownerMSISDN>" + acc +
           "</ownerMSISDN><catalogIDs length=\"1\"><ID>f</ID></catalogIDs><msgIDs length=\"2\"><ID>1</ID><ID>2</ID>"
           "</msgIDs></delCatalogMsg>"},
      {"SetMsgStatus (none)", kMessagePath,
       [&] {
         tagSetMsgStatusRet r;
         // An empty id list still writes its element, with length 0, instead of leaving it out.
         CIMsg::SetMsgStatus({a, {}, L"1", L"0", L"1"}, r, false);
       },
       "<setMsgStatus><MSISDN>" + acc +
           "</MSISDN><msgID length=\"0\"></msgID><readFlg>1</readFlg><logType>0</logType><msgIdType>1</msgIdType>"
           "</setMsgStatus>"},
      {"SetMsgStatus (two)", kMessagePath,
       [&] {
         tagSetMsgStatusRet r;
         // The ids are given as b, a to show that they keep the caller's order and are not sorted.
         CIMsg::SetMsgStatus({a, {L"b", L"a"}, L"0", L"", L""}, r, false);
       },
       "<setMsgStatus><MSISDN>" + acc +
           "</MSISDN><msgID length=\"2\"><ID>b</ID><ID>a</ID></msgID><readFlg>0</readFlg><logType></logType>"
           "<msgIdType></msgIdType></setMsgStatus>"},
      {"DelMsg (async flag ignored)", kMessagePath,
       [&] {
         tagDelMsgRet r;
         // Async is requested with no callback in the record. The loop reads the body right after
         // this returns, so the request has to be complete by then.
         EXPECT_EQ(CIMsg::DelMsg({a, L"f", L"0"}, r, true), 0);
       },
       "<delMsg><ownerMSISDN>" + acc + "</ownerMSISDN><catalogID>f</catalogID><logType>0</logType></delMsg>"},
      {"GetMessageInfoEx", kMessagePath,
       [&] {
         // The empty braces are the MSISDN list, which is written between endNumber and bTime even
         // with nothing in it.
         tagGetMessageInfoExParam p{a, L"f", L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"e", L"1", L"10", {}, L"b", L"t"};
         tagGetMessageInfoExRet r;
         CIMsg::GetMessageInfoEx(p, r);
       },
       "<getMessageInfoEx><ownerMSISDN>" + acc +
           "</ownerMSISDN><catalogID>f</catalogID><onlyMsgNum>0</onlyMsgNum><messageType>1</messageType>"
           "<messageSortType>2</messageSortType><logType>3</logType><delFlg>4</delFlg><sortDirection>5</sortDirection>"
           "<messageStatus>6</messageStatus><ETag_Catalog>e</ETag_Catalog><startNumber>1</startNumber>"
           "<endNumber>10</endNumber><MSISDN length=\"0\"></MSISDN><bTime>b</bTime><eTime>t</eTime>"
           "</getMessageInfoEx>"},
      {"GetMsgContacts", kMessagePath,
       [&] {
         tagGetMsgContactsRet r;
         CIMsg::GetMsgContacts({a, L"f", L"l", L"o", L"1", L"5", L"r", L"m"}, r, false);
       },
       "<getMsgContacts><MSISDN>" + acc +
           "</MSISDN><catalogID>f</catalogID><logType>l</logType><operation>o</operation><startNum>1</startNum>"
           "<endNum>5</endNum><reFreshFlag>r</reFreshFlag><msgType>m</msgType></getMsgContacts>"},
      {"MgtMessageInfo", kMessagePath,
       [&] {
         tagMgtMessageInfoRet r;
         // The first list holds folders, the second messages. The numbers are written as plain
         // decimals, with 0 and -1 sent like any other value. A null callback selects the
         // synchronous form.
         CIMsg::MgtMessageInfo({a, {}, {L"m"}, 2, 0, 1, -1, L"c"}, r, nullptr, nullptr);
       },
       "<mgtMessageInfo><ownerMSISDN>" + acc +
           "</ownerMSISDN><catalogID length=\"0\"></catalogID><messageID length=\"1\"><ID>m</ID></messageID>"
           "<operate>2</operate><logType>0</logType><msgIdType>1</msgIdType><msgType>-1</msgType>"
           "<contact>c</contact></mgtMessageInfo>"},
      {"GetUnreadMsgSum", kLumoraPath,
       [&] {
         tagGetUnreadMsgSumRet r;
         CIMsg::GetUnreadMsgSum({a, L"1"}, r, false);
       },
       "<getUnreadMsgSum><ownerMSISDN>" + acc + "</ownerMSISDN><messageType>1</messageType></getUnreadMsgSum>"},
      {"SetMsgCmt", kLumoraPath,
       [&] {
         tagSetMsgCmtRet r;
         CIMsg::SetMsgCmt({a, {L"1"}, L"nice"}, r, false);
       },
       "<setMsgCmt><MSISDN>" + acc + "</MSISDN><msgIDList length=\"1\"><ID>1</ID></msgIDList><cmnt>nice</cmnt></setMsgCmt>"},
      {"GetOnlineMsgFlg", kLumoraPath,
       [&] {
         tagGetOnlineMsgFlgRet r;
         // The element is ownerMsisdn here, while other requests spell it ownerMSISDN; the exact
         // comparison keeps the two apart.
         CIMsg::GetOnlineMsgFlg({a}, r, false);
       },
       "<getOnlineMsgFlg><ownerMsisdn>" + acc + "</ownerMsisdn></getOnlineMsgFlg>"},
      {"SetRpt (none)", kLumoraPath,
       [&] {
         tagSetRptRet r;
         // This request names no account in its body, just the message and its receipts.
         CIMsg::SetRpt({L"m", {}}, r, false);
       },
       "<setRpt><msgID>m</msgID><rcvRpt length=\"0\"></rcvRpt></setRpt>"},
      {"SetRpt (two)", kLumoraPath,
       [&] {
         tagSetRptRet r;
         CIMsg::SetRpt({L"m", {{L"r1", L"1"}, {L"r2", L"2"}}}, r, false);
       },
       "<setRpt><msgID>m</msgID><rcvRpt length=\"2\"><msgRcvRpt><rcv>r1</rcv><stat>1</stat></msgRcvRpt>"
       "<msgRcvRpt><rcv>r2</rcv><stat>2</stat></msgRcvRpt></rcvRpt></setRpt>"},
      {"MvMsg", kLumoraPath,
       [&] {
         tagMvMsgRet r;
         // The ids travel as item elements, unlike the ID elements of the other requests. The two
         // spaces before length, the space inside the closing tag and the spelling dstCltg are all
         // part of the compared text.
         CIMsg::MvMsg({a, L"2", {L"x", L"y"}}, r, false);
       },
       "<mvMsg><account>" + acc +
           "</account><dstCltg>2</dstCltg><msgID  length=\"2\"><item>x</item><item>y</item></msgID ></mvMsg>"},
  };
  for (const BodyCase& c : cases) {
    c.call();
    // Many cases share a path, so the newest body is the one to compare. If a case sent nothing,
    // the last body would belong to an earlier case and differ. The assertion on emptiness has to
    // come first, as back() on an empty vector is undefined.
    const std::vector<std::string> bodies = Bodies(c.path);
    ASSERT_FALSE(bodies.empty()) << c.name;
    EXPECT_EQ(bodies.back(), kDecl + c.document) << c.name;
  }
}

// A message's life in the service: added with a content in the reply and one fetched from
// its address, listed, read with both files saved, marked, commented, receipted, moved and
// deleted.
TEST_F(MsgRequestTest, MessageLifecycle) {
  // The two sizes take the two delivery routes: the 10 bytes of "small body" come inside the
  // reply, these 5000 come from an address.
  const std::string big(5000, 'z');
  const std::wstring id = AddMessage(L"1", plat::FromUtf8(kOther), L"hello",
                                     {Content(L"1", L"note.txt", "small body"), Content(L"2", L"photo.jpg", big)});
  ASSERT_FALSE(id.empty());

  tagGetUniMsgRet list;
  ASSERT_EQ(CIMsg::GetUniMsg(ListOf(Account(), L"1"), list, false), 0);
  EXPECT_EQ(list.count, L"1");
  // A message just added counts as unread in the sender's own mailbox too.
  EXPECT_EQ(list.unrdMsgSum, L"1");
  ASSERT_EQ(list.msgLst.size(), 1u);
  EXPECT_EQ(list.msgLst[0].msgID, id);
  EXPECT_EQ(list.msgLst[0].ttl, L"hello");

  tagGetUniMsgByIDRet one;
  ASSERT_EQ(CIMsg::GetUniMsgByID({Account(), id}, one, false, nullptr), 0);
  ASSERT_EQ(one.uniMsg.ctnLst.size(), 2u);
  // An empty url marks the content that came in the reply. Both contents still end up with a local
  // file, so readers need not care which route was taken.
  EXPECT_EQ(one.uniMsg.ctnLst[0].url, L"");
  EXPECT_NE(one.uniMsg.ctnLst[1].url, L"");
  EXPECT_EQ(ReadFile(one.uniMsg.ctnLst[0].localPath), "small body");
  // Compared through a bool, so a mismatch does not print two 5000-character strings.
  EXPECT_TRUE(ReadFile(one.uniMsg.ctnLst[1].localPath) == big);
  // A content's address ends with the message id and the content's serial number, here 2. Exactly
  // one request means the file was fetched once.
  const auto fetches = Requests(kAttachPath + plat::ToUtf8(id) + "/2");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_NE(fetches[0].Header("Authorization"), "");  // the configured service host, over HTTPS

  tagSetMsgStatusRet status;
  // Drops the unread count from 1 to 0, which the sum below confirms and the second read shows as
  // rdFlg 1.
  ASSERT_EQ(CIMsg::SetMsgStatus({Account(), {id}, L"1", L"0", L"1"}, status, false), 0);
  tagGetUnreadMsgSumRet unread;
  ASSERT_EQ(CIMsg::GetUnreadMsgSum({Account(), L""}, unread, false), 0);
  EXPECT_EQ(unread.unreadSum, L"0");
  tagSetMsgCmtRet comment;
  ASSERT_EQ(CIMsg::SetMsgCmt({Account(), {id}, L"kept"}, comment, false), 0);
  tagSetRptRet receipt;
  ASSERT_EQ(CIMsg::SetRpt({id, {{plat::FromUtf8(kOther), L"2"}}}, receipt, false), 0);
  // A fresh record, so the comment, read mark and receipt checked below can only have come from
  // this second read.
  tagGetUniMsgByIDRet again;
  ASSERT_EQ(CIMsg::GetUniMsgByID({Account(), id}, again, false, nullptr), 0);
  EXPECT_EQ(again.uniMsg.cmnt, L"kept");
  EXPECT_EQ(again.uniMsg.rdFlg, L"1");
  ASSERT_EQ(again.rcvRpt.size(), 1u);
  EXPECT_EQ(again.rcvRpt[0].rcv, plat::FromUtf8(kOther));
  EXPECT_EQ(again.rcvRpt[0].stat, L"2");

  tagMvMsgRet move;
  // From here on the message is in folder 7, and the next two requests look for it there.
  ASSERT_EQ(CIMsg::MvMsg({Account(), L"7", {id}}, move, false), 0);
  tagGetMessageInfoExRet info;
  tagGetMessageInfoExParam infoParam;
  infoParam.ownerMSISDN = Account();
  infoParam.catalogID = L"7";
  ASSERT_EQ(CIMsg::GetMessageInfoEx(infoParam, info), 0);
  EXPECT_EQ(info.nodeCount, L"1");
  ASSERT_EQ(info.messageList.size(), 1u);
  EXPECT_EQ(info.messageList[0].messageID, id);
  ASSERT_EQ(info.catalogList.size(), 1u);
  EXPECT_EQ(info.catalogList[0].catalogID, L"7");

  tagGetMsgContactsRet contacts;
  ASSERT_EQ(CIMsg::GetMsgContacts(ContactsOf(L"7"), contacts, false), 0);
  ASSERT_EQ(contacts.contacts.size(), 1u);
  // The contact is the other party of the message, here its receiver, shown with the message's
  // title as its text.
  EXPECT_EQ(contacts.contacts[0].MSISDN, plat::FromUtf8(kOther));
  EXPECT_EQ(contacts.contacts[0].msgCtnt, L"hello");

  tagDelCatalogMsgRet removed;
  // With no folders given, the message is removed by its id alone, wherever it was moved to.
  ASSERT_EQ(CIMsg::DelCatalogMsg({Account(), {}, {id}}, removed, false), 0);
  tagGetUniMsgByIDRet gone;
  EXPECT_NE(CIMsg::GetUniMsgByID({Account(), id}, gone, false, nullptr), 0);
}

// A message to another account of the service lands unread in its mailbox with its
// contents, which the receiver saves under its own account's folder.
TEST_F(MsgRequestTest, DeliveredToTheReceiver) {
  // The receiver is added before the message is sent, so that its mailbox exists when the message
  // arrives.
  AddAccount(kOther, "other-token");
  const std::wstring id = AddMessage(L"1", plat::FromUtf8(kOther), L"for you", {Content(L"1", L"n.txt", "hello other")});
  ASSERT_FALSE(id.empty());
  // Switches the session to the receiver. Under the sender's credential the service would refuse
  // this listing, as ServerCodes shows.
  CAas::SetTokenInfo(plat::FromUtf8(kOther), L"other-token", plat::FromUtf8(kDevice));
  tagGetUniMsgRet inbox;
  ASSERT_EQ(CIMsg::GetUniMsg(ListOf(plat::FromUtf8(kOther)), inbox, false), 0);
  ASSERT_EQ(inbox.msgLst.size(), 1u);
  // The delivered copy has an id of its own, so the receiver has to read it by the id from the
  // inbox, not by the one the sender got.
  EXPECT_NE(inbox.msgLst[0].msgID, id);
  EXPECT_EQ(inbox.msgLst[0].snd, Account());
  EXPECT_EQ(inbox.msgLst[0].drct, L"1");
  EXPECT_EQ(inbox.unrdMsgSum, L"1");
  tagGetUniMsgByIDRet one;
  ASSERT_EQ(CIMsg::GetUniMsgByID({plat::FromUtf8(kOther), inbox.msgLst[0].msgID}, one, false, nullptr), 0);
  ASSERT_EQ(one.uniMsg.ctnLst.size(), 1u);
  EXPECT_EQ(ReadFile(one.uniMsg.ctnLst[0].localPath), "hello other");
  // The folder follows the account that reads: for this receiver the path contains
  // "/Orvane/13900000009/MMS/".
  EXPECT_NE(one.uniMsg.ctnLst[0].localPath.find(L"/Orvane/" + plat::FromUtf8(kOther) + L"/MMS/"), std::wstring::npos);
}

// Folders and management: a folder's messages go with DelMsg; operate 1 marks read and 3
// deletes, with the service's description; an unknown operate is refused with its text.
TEST_F(MsgRequestTest, FoldersAndManagement) {
  // Two messages in folder 5 and one in folder 6, so that deleting one folder can be told apart
  // from deleting everything.
  const std::wstring a1 = AddMessage(L"5", plat::FromUtf8(kOther), L"one");
  const std::wstring a2 = AddMessage(L"5", plat::FromUtf8(kOther), L"two");
  const std::wstring b1 = AddMessage(L"6", plat::FromUtf8(kOther), L"three");
  tagMgtMessageInfoRet mgt;
  ASSERT_EQ(CIMsg::MgtMessageInfo({Account(), {}, {b1}, 1, 0, 0, 0, L""}, mgt, nullptr, nullptr), 0);
  EXPECT_EQ(mgt.desc, L"ok");
  // The description is filled in even when the call fails, and it replaces the "ok" left in the
  // reused record.
  EXPECT_EQ(CIMsg::MgtMessageInfo({Account(), {}, {b1}, 9, 0, 0, 0, L""}, mgt, nullptr, nullptr), 200000400);
  EXPECT_EQ(mgt.desc, L"unknown operate 9");
  tagDelMsgRet del;
  // Takes both unread messages of folder 5 away. What remains is b1, marked read above, so one
  // message is listed and the unread sum is 0.
  ASSERT_EQ(CIMsg::DelMsg({Account(), L"5", L"0"}, del, false), 0);
  tagGetUniMsgRet left;
  ASSERT_EQ(CIMsg::GetUniMsg(ListOf(Account()), left, false), 0);
  ASSERT_EQ(left.msgLst.size(), 1u);
  EXPECT_EQ(left.msgLst[0].msgID, b1);
  EXPECT_EQ(left.unrdMsgSum, L"0");
  // This time the target is a folder with no message ids, which empties folder 6 and with it the
  // mailbox.
  ASSERT_EQ(CIMsg::MgtMessageInfo({Account(), {L"6"}, {}, 3, 0, 0, 0, L""}, mgt, nullptr, nullptr), 0);
  ASSERT_EQ(CIMsg::GetUniMsg(ListOf(Account()), left, false), 0);
  EXPECT_EQ(left.count, L"0");
  EXPECT_NE(a1, a2);
}

// The service's codes: another account is refused, and the third path's readers map a
// server code as their table says (comment and move -1, receipts -50).
TEST_F(MsgRequestTest, ServerCodes) {
  tagGetUniMsgRet foreign;
  EXPECT_EQ(CIMsg::GetUniMsg(ListOf(plat::FromUtf8(kOther)), foreign, false), 204009152);
  tagGetUniMsgByIDRet missing;
  // A value set beforehand shows that a refused read leaves the caller's record as it was.
  missing.uniMsg.msgID = L"kept";
  EXPECT_EQ(CIMsg::GetUniMsgByID({Account(), L"nope"}, missing, false, nullptr), 204039400);
  EXPECT_EQ(missing.uniMsg.msgID, L"kept");
  // The three requests share one path, so each fault is tied to a root element and can hit only
  // its own request.
  for (const char* root : {"setMsgCmt", "mvMsg", "setRpt"}) {
    Emu().AddFault(support::EmulatorFault::Code(kLumoraPath, 200).Root(root));
  }
  tagSetMsgCmtRet c;
  tagMvMsgRet m;
  tagSetRptRet r;
  EXPECT_EQ(CIMsg::SetMsgCmt({Account(), {L"1"}, L"x"}, c, false), -1);
  EXPECT_EQ(CIMsg::MvMsg({Account(), L"2", {L"1"}}, m, false), -1);
  EXPECT_EQ(CIMsg::SetRpt({L"1", {}}, r, false), -50);
}

// Transport failures: the synchronous form returns the transport's code with the record
// untouched; the online flag reads the empty reply and gives -1.
TEST_F(MsgRequestTest, TransportFailures) {
  // Always keeps the drop in force, so a repeated attempt could not succeed and hide the failure.
  Emu().AddFault(support::EmulatorFault::Drop(kLumoraPath).Always());
  Emu().AddFault(support::EmulatorFault::Drop(kMessagePath).Always());
  tagGetOnlineMsgFlgRet flag;
  flag.flag = 5;
  EXPECT_EQ(CIMsg::GetOnlineMsgFlg({Account()}, flag, false), -1);
  EXPECT_EQ(flag.flag, 5);
  tagGetUniMsgRet list;
  list.count = L"kept";
  const int status = CIMsg::GetUniMsg(ListOf(Account()), list, false);
  // The exact transport code is left open. It has to be neither success nor -50, the code other
  // tests get for a receipt or content that fails.
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -50);
  EXPECT_EQ(list.count, L"kept");
}

// A content address of another scheme gets no credential: the fetch goes without
// Authorization, the service refuses it, the content gives -50 and no file is written.
TEST_F(MsgRequestTest, CredentialsOnlyToConfiguredHttpsHosts) {
  const std::wstring id = AddMessage(L"1", plat::FromUtf8(kOther), L"t", {Content(L"1", L"a.bin", std::string(3000, 'q'))});
  ASSERT_FALSE(id.empty());
  // Built by hand with nothing but an address, to point the fetch at the attachment added above
  // over plain HTTP.
  tagMsgCtn content;
  content.url = HttpUrl(kAttachPath + plat::ToUtf8(id) + "/1");
  const std::wstring file = plat::FromUtf8(MmsFolder() + "/plain.bin");
  EXPECT_EQ(CIMsg::DownLoadMsgAttachmentByURL(content, file), -50);
  EXPECT_EQ(ReadFile(file), "<missing>");
  const auto fetches = Requests(kAttachPath + plat::ToUtf8(id) + "/1");
  // One request means the fetch did go out and was not repeated with a credential. The device
  // header still goes along; just the Authorization line is held back.
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].scheme, "http");
  EXPECT_EQ(fetches[0].Header("Authorization"), "");
  EXPECT_EQ(fetches[0].Header("x-deviceID"), kDevice);
}

// A content whose address answers with text that is not Base64 fails (-50) and writes no
// file.
TEST_F(MsgRequestTest, ContentThatIsNotBase64Fails) {
  tagMsgCtn content;
  content.url = HttpUrl("/__admin/journal");
  const std::wstring file = plat::FromUtf8(MmsFolder() + "/journal.bin");
  // The same -50 as for a refused fetch, so a caller cannot tell the two causes apart by the code.
  EXPECT_EQ(CIMsg::DownLoadMsgAttachmentByURL(content, file), -50);
  EXPECT_EQ(ReadFile(file), "<missing>");
}

// Attachments reach the log as sizes and codes only, never as their text.
TEST_F(MsgRequestTest, LogsSizesNotAttachmentText) {
  // One content comes inside the reply and the other from its address, so the logging of both
  // routes is covered.
  const std::string small = "personal note for the log test";
  const std::string large(2500, 'P');
  const std::wstring id =
      AddMessage(L"1", plat::FromUtf8(kOther), L"t", {Content(L"1", L"a.txt", small), Content(L"2", L"b.bin", large)});
  ASSERT_FALSE(id.empty());
  tagGetUniMsgByIDRet one;
  ASSERT_EQ(CIMsg::GetUniMsgByID({Account(), id}, one, false, nullptr), 0);
  const std::string smallText = plat::ToUtf8(Base64(small));
  const std::string largeText = plat::ToUtf8(Base64(large));
  // The logged size is that of the encoded text: 30 bytes of note make 40 Base64 characters, so
  // the line sought is "size = 40".
  const std::string sizeLine = "size = " + std::to_string(smallText.size());
  // The text is taken once the size line has appeared. Without that check, the two absence tests
  // below would also pass on a log still empty.
  const std::string log = WaitForFileText(plat::ToUtf8(CLog::Instance()->GetLogFilePath()), sizeLine);
  EXPECT_NE(log.find(sizeLine), std::string::npos);
  EXPECT_EQ(log.find(smallText), std::string::npos);
  // Looking for just the first 40 characters also catches a log line that was cut short.
  EXPECT_EQ(log.find(largeText.substr(0, 40)), std::string::npos);
}

// The catcher keeps its state in static members for each record type, so two requests with the
// same record type must not be under way at once.
template <class Ret>
using Deliver = Delivered<Ret>;

// Files a record's callback under code and runs call(ret) with the callback in ret.
template <class Ret, class Call>
int AsyncResult(EN_CALLBACK code, Call call, Ret* delivered) {
  // Clears what an earlier request of this type left behind, which would otherwise end the wait at
  // once. The callback is filed before the call, since a reply may come before the call returns.
  Deliver<Ret>::Reset();
  CServerCallBack::AddCallback(AsCallback(&Deliver<Ret>::On), code);
  Ret ret;
  ret.lpFunction = &Deliver<Ret>::On;
  // Here 0 means only that the request was accepted; the operation's own result arrives with the
  // callback. ASSERT cannot be used in a function that returns a value, so a failed wait is
  // reported and the function still goes on.
  EXPECT_EQ(call(ret), 0);
  EXPECT_TRUE(Deliver<Ret>::Wait());
  *delivered = Deliver<Ret>::Last();
  return Deliver<Ret>::Result();
}

// The asynchronous forms: each code reaches its callback with its record read, the
// callback stored in the record where the row says so.
TEST_F(MsgRequestTest, AsyncForms) {
  // The first of two messages in folder 3. The asynchronous add below makes the second, which is
  // why the listing then finds two.
  const std::wstring id = AddMessage(L"3", plat::FromUtf8(kOther), L"async");
  ASSERT_FALSE(id.empty());
  tagAddMsgRet added;
  ASSERT_EQ(AsyncResult(EN_CALLBACK_ADDUNIMSG,
                        [&](tagAddMsgRet& r) {
                          tagAddMsgParam p;
                          p.uniMsg.ctlg = L"3";
                          p.uniMsg.rcv = plat::FromUtf8(kOther);
                          return CIMsg::AddMsg(p, r, true);
                        },
                        &added),
            0);
  EXPECT_FALSE(added.msgID.empty());
  EXPECT_EQ(added.lpFunction, &Deliver<tagAddMsgRet>::On);
  tagGetUniMsgRet list;
  ASSERT_EQ(AsyncResult(EN_CALLBACK_GETUNIMSG, [&](tagGetUniMsgRet& r) { return CIMsg::GetUniMsg(ListOf(Account(), L"3"), r, true); },
                        &list),
            0);
  EXPECT_EQ(list.msgLst.size(), 2u);
  tagSetMsgStatusRet status;
  // Marks one of the two messages read, so the unread sum that follows is 2 - 1 = 1.
  ASSERT_EQ(AsyncResult(EN_CALLBACK_SETMSGSTATUS,
                        [&](tagSetMsgStatusRet& r) { return CIMsg::SetMsgStatus({Account(), {id}, L"1", L"", L""}, r, true); },
                        &status),
            0);
  EXPECT_EQ(status.lpFunction, &Deliver<tagSetMsgStatusRet>::On);
  tagGetUnreadMsgSumRet sum;
  ASSERT_EQ(AsyncResult(EN_CALLBACK_GETUNREADMSGSUM,
                        [&](tagGetUnreadMsgSumRet& r) { return CIMsg::GetUnreadMsgSum({Account(), L""}, r, true); }, &sum),
            0);
  EXPECT_EQ(sum.unreadSum, L"1");
  tagSetMsgCmtRet cmt;
  EXPECT_EQ(AsyncResult(EN_CALLBACK_SETMSGCMT,
                        [&](tagSetMsgCmtRet& r) { return CIMsg::SetMsgCmt({Account(), {id}, L"c"}, r, true); }, &cmt),
            0);
  tagGetOnlineMsgFlgRet flag;
  EXPECT_EQ(AsyncResult(EN_CALLBACK_GETONLINEMSGFLG,
                        [&](tagGetOnlineMsgFlgRet& r) { return CIMsg::GetOnlineMsgFlg({Account()}, r, true); }, &flag),
            0);
  EXPECT_EQ(flag.flag, 1);
  tagGetMsgContactsRet contacts;
  EXPECT_EQ(AsyncResult(EN_CALLBACK_GETMSGCONTACTS,
                        [&](tagGetMsgContactsRet& r) { return CIMsg::GetMsgContacts(ContactsOf(L"3"), r, true); },
                        &contacts),
            0);
  // Both messages went to the same receiver, so they make one contact, not two.
  EXPECT_EQ(contacts.contacts.size(), 1u);
  tagSetRptRet rpt;
  // The service does not know this message. The call itself still returns 0, and -50 comes through
  // the callback.
  EXPECT_EQ(AsyncResult(EN_CALLBACK_SETRPT, [&](tagSetRptRet& r) { return CIMsg::SetRpt({L"unknown", {}}, r, true); }, &rpt),
            -50);
  tagMvMsgRet mv;
  // Splits the pair: this message goes to folder 4, which the next request deletes, while the
  // added one stays in folder 3 for the last request.
  EXPECT_EQ(AsyncResult(EN_CALLBACK_MVMSG, [&](tagMvMsgRet& r) { return CIMsg::MvMsg({Account(), L"4", {id}}, r, true); },
                        &mv),
            0);
  tagDelCatalogMsgRet del;
  EXPECT_EQ(AsyncResult(EN_CALLBACK_DELCATALOGMSG,
                        [&](tagDelCatalogMsgRet& r) { return CIMsg::DelCatalogMsg({Account(), {L"4"}, {}}, r, true); },
                        &del),
            0);

  // Written out by hand because this operation takes its callback and user data as arguments,
  // where AsyncResult puts the callback into the record.
  Deliver<tagMgtMessageInfoRet>::Reset();
  CServerCallBack::AddCallback(AsCallback(&Deliver<tagMgtMessageInfoRet>::On), EN_MSG_MGTMESSAGEINFO);
  tagMgtMessageInfoRet mgt;
  int tag = 0;
  ASSERT_EQ(CIMsg::MgtMessageInfo({Account(), {L"3"}, {}, 3, 0, 0, 0, L""}, mgt, &Deliver<tagMgtMessageInfoRet>::On, &tag), 0);
  ASSERT_TRUE(Deliver<tagMgtMessageInfoRet>::Wait());
  EXPECT_EQ(Deliver<tagMgtMessageInfoRet>::Result(), 0);
  EXPECT_EQ(Deliver<tagMgtMessageInfoRet>::Last().desc, L"ok");
  // The user data passed in does not come back in this record, unlike in GetUniMsgByID, where the
  // callback gets its pointer.
  EXPECT_EQ(Deliver<tagMgtMessageInfoRet>::Last().pUserData, nullptr);
  // The caller's record stays untouched; the reply reaches the callback alone.
  EXPECT_EQ(mgt.desc, L"");
}

// What the callback of one message saw, and on which thread.
struct ByIdSeen {
  // Manual mode keeps the event set until Reset, so testing it with IsSet does not use it up
  // before the wait.
  static inline plat::Event done{plat::Event::Mode::Manual};
  static inline int result = 0;
  static inline tagGetUniMsgByIDRet record;
  static inline std::string thread;

  static void On(int r, const tagGetUniMsgByIDRet& rec) {
    // Thread names on Linux have at most 15 characters plus the terminator, so the buffer holds
    // any of them whole.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    result = r;
    record = rec;
    thread = name;
    // Set last: the test reads the other members after its wait, so they have to be complete
    // before the event is signalled.
    done.Set();
  }
};

// Reading one message asynchronously: its slow attachment fetch runs on the message worker,
// so the engine completes other replies meanwhile; the callback gets the user data and the
// saved files.
TEST_F(MsgRequestTest, AsyncMessageFetchesOffTheEngineThreads) {
  const std::string big(4000, 'w');
  const std::wstring id = AddMessage(L"1", plat::FromUtf8(kOther), L"slow", {Content(L"1", L"slow.bin", big)});
  ASSERT_FALSE(id.empty());
  // Holds back just this content's fetch for 1500 ms; the message itself and other requests are
  // answered at normal speed.
  Emu().AddFault(support::EmulatorFault::Delay(kAttachPath + plat::ToUtf8(id) + "/1", 1500));
  ByIdSeen::done.Reset();
  CServerCallBack::AddCallback(AsCallback(&ByIdSeen::On), EN_CALLBACK_GETUNIMSGBYID);
  tagGetUniMsgByIDRet ret;
  ret.lpFunction = &ByIdSeen::On;
  int tag = 0;
  ASSERT_EQ(CIMsg::GetUniMsgByID({Account(), id}, ret, true, &tag), 0);

  tagGetUnreadMsgSumRet sum;
  // A whole second request is sent and delivered while the fetch is held, which would not be
  // possible if the fetch occupied the thread that completes replies.
  ASSERT_EQ(AsyncResult(EN_CALLBACK_GETUNREADMSGSUM,
                        [&](tagGetUnreadMsgSumRet& r) { return CIMsg::GetUnreadMsgSum({Account(), L""}, r, true); }, &sum),
            0);
  // Relies on the request above finishing within the 1500 ms delay.
  EXPECT_FALSE(ByIdSeen::done.IsSet());  // still fetching

  // The limit is ten times the delay, leaving room for a slow machine.
  ASSERT_EQ(ByIdSeen::done.Wait(15000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(ByIdSeen::result, 0);
  EXPECT_EQ(ByIdSeen::thread, "MsgAttachment");
  EXPECT_EQ(ByIdSeen::record.pUserData, &tag);
  EXPECT_EQ(ByIdSeen::record.lpFunction, &ByIdSeen::On);
  ASSERT_EQ(ByIdSeen::record.uniMsg.ctnLst.size(), 1u);
  EXPECT_TRUE(ReadFile(ByIdSeen::record.uniMsg.ctnLst[0].localPath) == big);
  // The record passed to the call is never filled in; the message is found in the callback's
  // record.
  EXPECT_TRUE(ret.uniMsg.msgID.empty());
}

}  // namespace
