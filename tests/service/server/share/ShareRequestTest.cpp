/*
 * Calls the share, link and notification operations against an emulator that answers as scripted,
 * then compares the recorded requests with expected text. The fixture makes four service paths
 * answer code 0, and one table pairs synchronous calls with the exact documents they must send.
 * The later tests look at header blocks, compression, failure codes, callbacks and calls made
 * before any Init. Sessions and registered callbacks are reached through static functions, so a
 * test that needs other settings makes the Init calls again itself. Synchronous calls pass a null
 * callback, which lets the journal be read as soon as they return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "service/DiskFixture.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/share/IOutLink.h"
#include "server/src/share/IShare.h"
#include "server/src/share/Notify.h"

namespace {

constexpr char kSharePath[] = "/lumoraApp/devapp/oxel_share.IShare";
constexpr char kShareCatalogPath[] = "/lumoraApp/devapp/oxel_nd.ICatalog";
constexpr char kLinkPath[] = "/lumoraApp/devapp/IOutLink";
constexpr char kNotifyPath[] = "/lumoraApp/devapp/oxel_message.IMessage";
constexpr char kDecl[] = "<?xml version='1.0' encoding='UTF-8'?>\r\n";
// Bodies are compared byte for byte, and the two declarations differ in the case of the encoding
// name, so notifications need a constant of their own.
constexpr char kNotifyDecl[] = "<?xml version='1.0' encoding='utf-8'?>\r\n";

// Every request of the three classes is answered with resultCode 0 by a scripted fault, so
// what is checked here is what left the client.
class ShareRequest : public DiskTest {
 protected:
  // The base set-up runs first and the faults are added on top of it. A failed ASSERT here leaves
  // SetUp, and GoogleTest then skips the test body, so no test runs with an unscripted path.
  void SetUp() override {
    DiskTest::SetUp();
    for (const char* path : {kSharePath, kShareCatalogPath, kLinkPath, kNotifyPath}) {
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(path, 0).Always()));
    }
  }

  // The one request on path.
  static support::JournalEntry Only(const std::string& path) {
    // A function that returns a value can't use ASSERT, so a wrong count is only recorded and the
    // code goes on. With no request at all, an empty entry is returned, because back() on an empty
    // vector is undefined; the caller's own comparisons then fail on empty text.
    const auto sent = Requests(path);
    EXPECT_EQ(sent.size(), 1u) << path;
    return sent.empty() ? support::JournalEntry{} : sent.back();
  }
};

// Role, status, read state and operation get the different values 1, 0, 2 and 3, so two swapped
// fields show up in the body. The last field holds text that ShareeXml has no element for, so
// sending it would break the comparison.
tagShareeInfo Sharee(const wchar_t* account) { return {account, L"1", L"0", L"2", L"3", L"never sent"}; }

// Inserts the account unchanged, so the caller must pass it already escaped. The spelling readStus
// is part of the expected document and has to stay as it is.
std::string ShareeXml(const std::string& account) {
  return "<shareeInfo><sharee>" + account + "</sharee><role>1</role><status>0</status><readStus>2</readStus>"
         "<oprType>3</oprType></shareeInfo>";
}

// One row of the table. The call captures nothing and builds its request and result record inside
// itself, so the rows don't depend on each other; name serves only to label a failure.
struct RequestCase {
  const char* name;
  const char* path;
  std::function<int()> call;
  std::string body;  // after the declaration
};

// Every operation's document element by element, in order, values escaped; fields the
// service never takes (a sharee's time, an object's name) stay out.
TEST_F(ShareRequest, Documents) {
  // Requests are filled by position, so their values follow the member order of the structs, while
  // the expected text follows the order of the document. Reordering a struct's members changes
  // what these rows send.
  const RequestCase cases[] = {
      {"invite without objects", kSharePath,
       [] {
         // Two sharees give length 2, and the empty object list must still appear with length 0.
         // The first account holds three characters that need escaping, which checks that list
         // items are escaped too.
         tagInviteShareReq req{L"139", {Sharee(L"A<&>"), Sharee(L"B")}, {}, L"2"};
         tagInviteShareRet ret;
         return CIShare::inviteShare(req, ret, nullptr, nullptr);
       },
       "<inviteShare><inviteShareReq><inviteInfo><sharer>139</sharer><shareeInfoList length=\"2\">" +
           ShareeXml("A&lt;&amp;&gt;") + ShareeXml("B") +
           "</shareeInfoList><sharingRscList length=\"0\"></sharingRscList></inviteInfo><ntfType>2</ntfType>"
           "</inviteShareReq></inviteShare>"},
      {"invite with an object", kSharePath,
       [] {
         // The reverse of the row before: no sharees, one object. The empty notification type must
         // come out as an empty element, not be left out.
         tagInviteShareReq req{L"139", {}, {{L"cat-1", L"0", L"never sent"}}, L""};
         tagInviteShareRet ret;
         return CIShare::inviteShare(req, ret, nullptr, nullptr);
       },
       "<inviteShare><inviteShareReq><inviteInfo><sharer>139</sharer><shareeInfoList length=\"0\"></shareeInfoList>"
       "<sharingRscList length=\"1\"><dirFileID><objID>cat-1</objID><objType>0</objType></dirFileID>"
       "</sharingRscList></inviteInfo><ntfType></ntfType></inviteShareReq></inviteShare>"},
      {"cancel", kSharePath,
       [] {
         tagCancelShareRet ret;
         // The id holds a double quote and an apostrophe. With the three characters of the first
         // row, this covers the five characters XML has predefined entities for.
         return CIShare::cancelShare({L"139", L"co-\"1'", L"1"}, ret, nullptr, nullptr);
       },
       "<cancelShare><cancelShareReq><sharer>139</sharer><sharingRscID><objID>co-&quot;1&apos;</objID>"
       "<objType>1</objType></sharingRscID></cancelShareReq></cancelShare>"},
      {"share list, default type", kSharePath,
       [] {
         tagGetShareListRsp ret;
         // The empty last field is the share type, and the document must then carry 21. The next
         // row sets 3 and must get 3 back, so the default applies only to an empty value.
         return CIShare::getShareList({L"139", L"1", L"o", L"f", L"1", L"100", L"s", L"r", L"i", L""}, ret, nullptr,
                                      nullptr);
       },
       "<getShareList><getShareListReq><account>139</account><sndRcv>1</sndRcv><pageToken><order>o</order>"
       "<orderField>f</orderField><startRange>1</startRange><endRange>100</endRange></pageToken><status>s</status>"
       "<readStatus>r</readStatus><retrievalItem>i</retrievalItem><shrType>21</shrType></getShareListReq>"
       "</getShareList>"},
      {"share list, given type", kSharePath,
       [] {
         // Apart from the type, the request keeps its default values. Each of those fields must
         // still produce its element, with nothing inside.
         tagGetShareListReq req;
         req.shrType = L"3";
         tagGetShareListRsp ret;
         return CIShare::getShareList(req, ret, nullptr, nullptr);
       },
       "<getShareList><getShareListReq><account></account><sndRcv></sndRcv><pageToken><order></order>"
       "<orderField></orderField><startRange></startRange><endRange></endRange></pageToken><status></status>"
       "<readStatus></readStatus><retrievalItem></retrievalItem><shrType>3</shrType></getShareListReq>"
       "</getShareList>"},
      {"share details", kSharePath,
       [] {
         tagGetShareInfoRsp ret;
         return CIShare::getShareInfo({L"139", {{L"a", L"0", L"x"}, {L"b", L"1", L"y"}}}, ret, nullptr, nullptr);
       },
       "<getShareInfo><getShareInfoReq><account>139</account><shareRscIDList length=\"2\"><shareRscID><objID>a</objID>"
       "<objType>0</objType></shareRscID><shareRscID><objID>b</objID><objType>1</objType></shareRscID>"
       "</shareRscIDList></getShareInfoReq></getShareInfo>"},
      {"leave", kSharePath,
       [] {
         tagLeaveShareRsp ret;
         // Plain id lists of the share service wrap each id in a String element, while the link
         // lists further down use item. The two forms aren't interchangeable.
         return CIShare::leaveShare({L"139", {L"c1", L"c2"}, {}}, ret, nullptr, nullptr);
       },
       "<leaveShare><leaveShareReq><account>139</account><catalogIDList length=\"2\"><String>c1</String>"
       "<String>c2</String></catalogIDList><contentIDList length=\"0\"></contentIDList></leaveShareReq></leaveShare>"},
      {"reply: read state before state", kSharePath,
       [] {
         tagReplyShareRsp ret;
         // In the struct the state (1) comes before the read state (2), but the document puts the
         // read state first. The different values make a swap visible.
         return CIShare::replyShare({L"139", {}, {L"f1"}, L"1", L"2", L"0"}, ret, nullptr, nullptr);
       },
       "<replyShare><replyShareReq><account>139</account><catalogIDList length=\"0\"></catalogIDList>"
       "<contentIDList length=\"1\"><String>f1</String></contentIDList><readStatus>2</readStatus><status>1</status>"
       "<replyAllFlag>0</replyAllFlag></replyShareReq></replyShare>"},
      {"shared folder listing", kShareCatalogPath,
       [] {
         tagGetCatalogInfosRes ret;
         // This operation belongs to CIShare but posts to the catalog path, so the row names that
         // path for both the fault and the journal lookup.
         return CIShare::getCatalogInfos({L"139", L"cat-9", L"0", L"name", L"1", L"50"}, ret, nullptr, nullptr);
       },
       "<getCatalogInfos><getCatalogInfosReq><account>139</account><ctlgID>cat-9</ctlgID><pageToken><order>0</order>"
       "<orderField>name</orderField><startRange>1</startRange><endRange>50</endRange></pageToken>"
       "</getCatalogInfosReq></getCatalogInfos>"},
      {"create link", kLinkPath,
       [] {
         tagGetOutLinkRet ret;
         // The link type, encrypt flag and publication type are integers here, and the negative
         // one must keep its sign in the text.
         return CIOutLink::getOutLink({L"139", 1, 0, {L"co1"}, {}, -2, L"a&b", {L"v"}, L"n"}, ret, nullptr, nullptr);
       },
       "<getOutLink><getOutLinkReq><account>139</account><linkType>1</linkType><encrypt>0</encrypt>"
       "<coIDLst length=\"1\"><item>co1</item></coIDLst><caIDLst length=\"0\"></caIDLst><pubType>-2</pubType>"
       "<desc>a&amp;b</desc><viewerLst length=\"1\"><item>v</item></viewerLst><dedicatedName>n</dedicatedName>"
       "</getOutLinkReq></getOutLink>"},
      {"delete links", kLinkPath,
       [] {
         tagDelOutLinkRet ret;
         // This form takes a callback but no user data argument; a caller's pointer travels in the
         // result record instead, as AsyncUserData shows.
         return CIOutLink::delOutLink({L"139", {L"L1", L"L2"}}, ret, nullptr);
       },
       "<delOutLink><delOutLinkReq><account>139</account><linkIDs length=\"2\"><item>L1</item><item>L2</item>"
       "</linkIDs></delOutLinkReq></delOutLink>"},
      {"list links", kLinkPath,
       [] {
         tagGetOutLinkLstRes ret;
         return CIOutLink::getOutLinkLst({L"139", 0, 1, 2, 1, 20, L"t0", L"t1"}, ret, nullptr, nullptr);
       },
       "<getOutLinkLst><getOutLinkLstReq><account>139</account><linkType>0</linkType><srt>1</srt><srtDr>2</srtDr>"
       "<bNum>1</bNum><eNum>20</eNum><bTime>t0</bTime><eTime>t1</eTime></getOutLinkLstReq></getOutLinkLst>"},
      {"link content with password", kLinkPath,
       [] {
         tagGetOutLinkInfoRes ret;
         // The password is escaped like other text, and the empty folder id is sent as an empty
         // element. The five numbers run from 1 to 5, so each one shows which field it came from.
         return CIOutLink::getOutLinkInfo({L"139", L"L1", L"pw<1>", L"", 1, 2, 3, 4, 5}, ret, nullptr);
       },
       "<getOutLinkInfo><getOutLinkInfoReq><account>139</account><linkID>L1</linkID><passwd>pw&lt;1&gt;</passwd>"
       "<pCaID></pCaID><caSrt>1</caSrt><coSrt>2</coSrt><srtDr>3</srtDr><bNum>4</bNum><eNum>5</eNum>"
       "</getOutLinkInfoReq></getOutLinkInfo>"},
      {"download addresses", kLinkPath,
       [] {
         tagDlFromOutLinkRes ret;
         return CIOutLink::dlFromOutLink({L"139", L"L1", {L"co1"}, {L"ca1"}}, ret, nullptr);
       },
       "<dlFromOutLink><dlFromOutLinkReq><account>139</account><linkID>L1</linkID><coIDLst length=\"1\">"
       "<item>co1</item></coIDLst><caIDLst length=\"1\"><item>ca1</item></caIDLst></dlFromOutLinkReq>"
       "</dlFromOutLink>"},
      {"save into the own disk", kLinkPath,
       [] {
         tagDl2DFromOutLinkRes ret;
         // The destination folder goes out under pCaID, the same element name that link content
         // uses for the folder being browsed.
         return CIOutLink::dl2DFromOutLink({L"139", L"L1", L"dest", {}, {L"ca1"}}, ret, nullptr);
       },
       "<dl2DFromOutLink><dl2DFromOutLinkReq><account>139</account><linkID>L1</linkID><pCaID>dest</pCaID>"
       "<coIDLst length=\"0\"></coIDLst><caIDLst length=\"1\"><item>ca1</item></caIDLst></dl2DFromOutLinkReq>"
       "</dl2DFromOutLink>"},
      {"change link", kLinkPath,
       [] {
         tagModOutLinkRes ret;
         return CIOutLink::modOutLink({L"139", L"L1", 1, L"d", L"name"}, ret, nullptr);
       },
       "<modOutLink><modOutLinkReq><account>139</account><linkID>L1</linkID><passwdOpr>1</passwdOpr><desc>d</desc>"
       "<linkName>name</linkName></modOutLinkReq></modOutLink>"},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only expects a single request, and most rows share a path with others, so the journal has to
    // be emptied for each row. The code 0 answer is scripted again after each reset.
    ASSERT_TRUE(Emu().Reset());
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(c.path, 0).Always()));
    // The return value is ignored on purpose. Even with code 0 from the service, some operations
    // report -50 when the answer lacks the data they look for, and this test is about the request
    // alone.
    c.call();
    const support::JournalEntry sent = Only(c.path);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, kDecl + c.body);
  }
}

// Notifications name the link and the recipients, an empty list with length 0, under the
// lower-case declaration; values are escaped.
TEST_F(ShareRequest, NotificationDocuments) {
  tagSendNotifySMSRet sms;
  EXPECT_EQ(CNotify::sendNotifySMS({Account(), 1, L"L<1>", {L"139", L"138"}}, sms, nullptr, nullptr), 0);
  tagSendNotifyEmailRet mail;
  EXPECT_EQ(CNotify::sendNotifyEmail({Account(), 2, L"L2", {}}, mail, nullptr, nullptr), 0);
  // Both notifications use the same path, so Only would fail here. The entries are read in the
  // order of sending: SMS first, then e-mail.
  const auto sent = Requests(kNotifyPath);
  ASSERT_EQ(sent.size(), 2u);
  // The literal is wrapped in std::string because two character pointers can't be added in C++.
  EXPECT_EQ(sent[0].body, kNotifyDecl + std::string("<sendNotifySMS><sendNotifySMSReq><account>") + kAccount +
                              "</account><type>1</type><linkID>L&lt;1&gt;</linkID><recvMSISDN length=\"2\">"
                              "<item>139</item><item>138</item></recvMSISDN></sendNotifySMSReq></sendNotifySMS>");
  EXPECT_EQ(sent[1].body, kNotifyDecl + std::string("<sendNotifyEmail><sendNotifyEmailReq><account>") + kAccount +
                              "</account><type>2</type><linkID>L2</linkID><recvEmail length=\"0\"></recvEmail>"
                              "</sendNotifyEmailReq></sendNotifyEmail>");
}

// The session the account service hands over at sign-in: credential, no-cache and device
// over HTTPS, no Accept line of the block; a session id from a later Init stands
// between no-cache and the device.
TEST_F(ShareRequest, HeaderBlocks) {
  // Empty requests are enough, since this test reads headers and no bodies.
  tagCancelShareRet cancel;
  CIShare::cancelShare({}, cancel, nullptr, nullptr);
  tagDelOutLinkRet del;
  CIOutLink::delOutLink({}, del, nullptr);
  tagSendNotifySMSRet sms;
  CNotify::sendNotifySMS({}, sms, nullptr, nullptr);
  // Repeats the text the credential is made from: pc, account and token, joined by colons. The
  // journal holds narrow strings, hence the conversion to UTF-8.
  const std::string credential =
      "Basic " + plat::ToUtf8(BasicCredential(L"pc:" + Account() + L":" + plat::FromUtf8(kToken)));
  for (const char* path : {kSharePath, kLinkPath, kNotifyPath}) {
    SCOPED_TRACE(path);
    const support::JournalEntry sent = Only(path);
    EXPECT_EQ(sent.scheme, "https");
    EXPECT_EQ(sent.Header("Content-Type"), "text/xml");
    EXPECT_EQ(sent.Header("Authorization"), credential);
    EXPECT_EQ(sent.Header("pragma"), "no-cache");
    EXPECT_EQ(sent.Header("x-deviceID"), kDevice);
    // Rules out just the value text/xml; another Accept value, or none, passes.
    EXPECT_NE(sent.Header("Accept"), "text/xml");
    EXPECT_EQ(sent.Header("x-app-sessionid"), "");
  }
  // Only the share class gets the new session id. Its path now has two requests, so the newest is
  // taken with back() instead of Only.
  CIShare::InitIShare(Account(), HttpsUrl("/lumoraApp"), plat::FromUtf8(kToken), L"d", L"sess-9");
  CIShare::cancelShare({}, cancel, nullptr, nullptr);
  EXPECT_EQ(Requests(kSharePath).back().Header("x-app-sessionid"), "sess-9");
  // Looking a header up by name says nothing about its place, so the block is built directly and
  // the positions of its lines are compared.
  const std::wstring block = CRequestFrame::BuildHeader({.acceptLine = false}, {L"u", L"", L"t", L"d", L"s"}, {});
  EXPECT_LT(block.find(L"pragma: no-cache\r\n"), block.find(L"x-app-sessionid: s\r\n"));
  EXPECT_LT(block.find(L"x-app-sessionid: s\r\n"), block.find(L"x-deviceID: d\r\n"));
}

// The account's lines end every block; with compression on, share and link requests ask
// for it and notifications never do.
TEST_F(ShareRequest, CompressionLine) {
  // The setting is 1 only while InitAas and SetTokenInfo run and is 0 again before the first
  // request. The share request must still ask for compression, so the value counts at set-up, not
  // at sending.
  ServiceEnvironment::SetSdk(L"IsCompressHttp", L"1");
  CAas::InitAas(L"", HttpsUrl("/lumoraApp"), HttpUrl("/lumoraApp"), HttpsUrl("/lumoraApp"), 0);
  CAas::SetTokenInfo(Account(), plat::FromUtf8(kToken), plat::FromUtf8(kDevice));
  ServiceEnvironment::SetSdk(L"IsCompressHttp", L"0");
  tagCancelShareRet cancel;
  CIShare::cancelShare({}, cancel, nullptr, nullptr);
  tagSendNotifySMSRet sms;
  CNotify::sendNotifySMS({}, sms, nullptr, nullptr);
  const support::JournalEntry share = Only(kSharePath);
  const support::JournalEntry notify = Only(kNotifyPath);
  EXPECT_EQ(share.Header("Accept-Encoding"), "gzip,deflate");
  EXPECT_EQ(notify.Header("Accept-Encoding"), "");
  EXPECT_EQ(share.Header("x-UserAgent"), notify.Header("x-UserAgent"));
  // Without this check, two requests that both lack the header would pass the comparison above.
  EXPECT_NE(notify.Header("x-UserAgent"), "");
  // Runs Init once more with the setting back at 0, so that compression doesn't stay on for later
  // tests in the same process.
  CAas::InitAas(L"", HttpsUrl("/lumoraApp"), HttpUrl("/lumoraApp"), HttpsUrl("/lumoraApp"), 0);
}

// The server's code, a transport failure (record untouched) and a refused request.
TEST_F(ShareRequest, FailureCodes) {
  // SetUp has scripted a lasting code 0 for these paths. It has to go first, or the share list
  // request could be answered with 0 instead of 200000400.
  ASSERT_TRUE(Emu().Reset());
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kSharePath, 200000400)));
  tagGetShareListRsp list;
  EXPECT_EQ(CIShare::getShareList({}, list, nullptr, nullptr), 200000400);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status(kLinkPath, 502)));
  tagGetOutLinkLstRes links;
  // A marker value: if the failed call wrote to the record, the text would no longer be there.
  links.count = L"kept";
  EXPECT_NE(CIOutLink::getOutLinkLst({}, links, nullptr, nullptr), 0);
  EXPECT_EQ(links.count, L"kept");
  // While requests are stopped, the call itself returns -1, even though a callback was given, and
  // nothing reaches the emulator. The switch is static, so it is turned back before the checks.
  CHttpX::StopReq(1);
  tagSendNotifyEmailRet mail;
  const int refused = CNotify::sendNotifyEmail({}, mail, &Delivered<tagSendNotifyEmailRet>::On, nullptr);
  CHttpX::StopReq(0);
  EXPECT_EQ(refused, -1);
  EXPECT_TRUE(Requests(kNotifyPath).empty());
}

// Asynchronous forms: each carries the caller's user data where its callback form has a
// place for it, the record passed to the call stays untouched, and the callback runs on an
// engine thread.
TEST_F(ShareRequest, AsyncUserData) {
  using List = Delivered<tagGetShareListRsp>;
  using Created = Delivered<tagGetOutLinkRet>;
  using Deleted = Delivered<tagDelOutLinkRet>;
  using Changed = Delivered<tagModOutLinkRes>;
  using Links = Delivered<tagGetOutLinkLstRes>;
  using Saved = Delivered<tagDl2DFromOutLinkRes>;
  // Delivered keeps its results in static state, separate for each record type, so values left by
  // an earlier test have to be cleared before the calls.
  List::Reset();
  Created::Reset();
  Deleted::Reset();
  Changed::Reset();
  Links::Reset();
  Saved::Reset();
  // The callbacks are registered under their operation codes before the first call, because an
  // answer can arrive on another thread at any moment after it. OnWithData is used for the two
  // operations whose callback takes the user data as an argument.
  CServerCallBack::AddCallback(AsCallback(&List::OnWithData), EN_SHARE_GETSHARELIST);
  CServerCallBack::AddCallback(AsCallback(&Created::On), EN_OUTLINK_GETOUTLINK);
  CServerCallBack::AddCallback(AsCallback(&Deleted::On), EN_OUTLINK_DELOUTLINK);
  CServerCallBack::AddCallback(AsCallback(&Changed::On), EN_OUTLINK_MODOUTLINK);
  CServerCallBack::AddCallback(AsCallback(&Links::OnWithData), EN_OUTLINK_GETOUTLINKLST);
  CServerCallBack::AddCallback(AsCallback(&Saved::On), EN_OUTLINK_DL2DFROMOUTLINK);
  // Only the address matters; it is the marker looked for in the delivered results.
  int tag = 0;
  tagGetShareListRsp list;
  list.totalNums = L"kept";
  // For a call with a callback, 0 means the request was taken on. The outcome comes later through
  // the callback and may differ, as the -50 below shows.
  ASSERT_EQ(CIShare::getShareList({}, list, &List::OnWithData, &tag), 0);
  tagGetOutLinkRet created;
  ASSERT_EQ(CIOutLink::getOutLink({}, created, &Created::On, &tag), 0);
  tagDelOutLinkRet deleted;
  // Deleting and changing a link have no parameter for user data, so the pointer is set in the
  // record before the call and must turn up in the delivered one.
  deleted.userData = &tag;
  ASSERT_EQ(CIOutLink::delOutLink({}, deleted, &Deleted::On), 0);
  tagModOutLinkRes changed;
  changed.userData = &tag;
  ASSERT_EQ(CIOutLink::modOutLink({}, changed, &Changed::On), 0);
  tagGetOutLinkLstRes links;
  ASSERT_EQ(CIOutLink::getOutLinkLst({}, links, &Links::OnWithData, &tag), 0);
  tagDl2DFromOutLinkRes saved;
  ASSERT_EQ(CIOutLink::dl2DFromOutLink({}, saved, &Saved::On), 0);
  // Nothing may be read before this point, since the results are written on other threads. The
  // chain stops at the first operation that doesn't deliver, and the test ends there.
  ASSERT_TRUE(List::Wait() && Created::Wait() && Deleted::Wait() && Changed::Wait() && Links::Wait() &&
              Saved::Wait());
  EXPECT_EQ(list.totalNums, L"kept");
  EXPECT_EQ(List::Result(), -50);  // the empty "result" has no share list
  EXPECT_EQ(List::Last().userData, &tag);
  EXPECT_EQ(List::UserData(), &tag);
  EXPECT_NE(List::Thread(), std::this_thread::get_id());
  EXPECT_EQ(Created::Last().userData, &tag);
  EXPECT_EQ(Deleted::Result(), 0);
  EXPECT_EQ(Deleted::Last().userData, &tag);
  EXPECT_EQ(Changed::Last().userData, &tag);
  EXPECT_EQ(Links::UserData(), &tag);
  // Saving also finds no data in the empty answer and gives -50, while deleting above needs none
  // and gives 0.
  EXPECT_EQ(Saved::Result(), -50);
}

// An asynchronous notification leaves the client once and hands the server's code, not 0,
// to the callback, with the description.
TEST_F(ShareRequest, AsyncNotification) {
  using Mail = Delivered<tagSendNotifyEmailRet>;
  Mail::Reset();
  CServerCallBack::AddCallback(AsCallback(&Mail::On), EN_CB_NOTIFY_SEND_NOTIFY_EMAIL);
  // Removes the lasting code 0 from SetUp, so that the notification meets 9000.
  ASSERT_TRUE(Emu().Reset());
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kNotifyPath, 9000)));
  int tag = 0;
  tagSendNotifyEmailRet mail;
  ASSERT_EQ(CNotify::sendNotifyEmail({Account(), 1, L"L1", {L"a@b.c"}}, mail, &Mail::On, &tag), 0);
  ASSERT_TRUE(Mail::Wait());
  EXPECT_EQ(Mail::Result(), 9000);
  // The pointer was passed to the call, but this callback form has no argument for it, and the
  // delivered record must not carry it either.
  EXPECT_EQ(Mail::Last().userData, nullptr);
  // One callback and one request together show that the error code didn't lead to a second
  // attempt.
  EXPECT_EQ(Mail::Calls(), 1);
  EXPECT_EQ(Requests(kNotifyPath).size(), 1u);
}

// Before any Init every operation answers -2 and sends nothing.
TEST(ShareNotInit, AnswersMinusTwo) {
  // Init leaves static state behind, and other tests in this process run it, so the uninitialised
  // answer can be seen only in a new process. That is also why this is a plain TEST without the
  // fixture.
  EXPECT_IN_FRESH_PROCESS([] {
    tagInviteShareRet invite;
    tagGetCatalogInfosRes folders;
    tagGetOutLinkRet link;
    tagModOutLinkRes mod;
    tagSendNotifySMSRet sms;
    tagSendNotifyEmailRet mail;
    // All checks are folded into one value for the macro. The calls stand before the journal
    // checks, and evaluation runs left to right, so a request sent by mistake would already have
    // been made when the journal is asked.
    return CIShare::inviteShare({}, invite, nullptr, nullptr) == -2 &&
           CIShare::getCatalogInfos({}, folders, nullptr, nullptr) == -2 &&
           CIOutLink::getOutLink({}, link, nullptr, nullptr) == -2 && CIOutLink::modOutLink({}, mod, nullptr) == -2 &&
           CNotify::sendNotifySMS({}, sms, nullptr, nullptr) == -2 &&
           CNotify::sendNotifyEmail({}, mail, nullptr, nullptr) == -2 && NothingSentTo(kSharePath) &&
           NothingSentTo(kLinkPath) && NothingSentTo(kNotifyPath);
  }());
}

}  // namespace
