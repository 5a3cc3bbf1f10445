/*
 * Feeds literal replies to the share, link and notification readers and checks the returned codes
 * and the filled records; no test here issues a request. A table brings fourteen readers with
 * different record types to one signature, so that the envelope rules can run over them in a loop.
 * The field tests call a reader directly, mostly with a payload wrapped by Ok(). The last tests
 * cover the header block without its compression line, what the readers write to the log, and the
 * dispatcher rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "service/LogFixture.h"
#include "plat/Text.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/log/Log.h"
#include "server/src/share/IOutLink.h"
#include "server/src/share/IShare.h"
#include "server/src/share/Notify.h"
#include "server/src/share/ShareFrame.h"

namespace {

// Wraps a payload in an accepted envelope, so that a test gets past the code check to the fields.
// The payload goes in as markup without escaping and has to be well formed.
std::wstring Ok(const std::wstring& payload) { return L"<result resultCode=\"0\">" + payload + L"</result>"; }

// Each reader on a reply, as a result code.
struct Reader {
  // Shown by SCOPED_TRACE, since a failure inside the loop would not tell which reader it came
  // from.
  const char* name;
  bool needsResponse;  // an empty "result" with code 0 is -50
  // Returns the code alone; the record that the reader filled is thrown away.
  std::function<int(const std::wstring&)> read;
};

// Ret is deduced from the parser's second parameter, so a table row names the function and not its
// record type. The lambda holds a copy of the function pointer and can outlive this call.
template <class Ret>
Reader ShareReader(const char* name, bool needsResponse, int (*parse)(const std::wstring&, Ret&)) {
  return {name, needsResponse, [parse](const std::wstring& reply) {
            // A new record for each reply: a reader may append to the lists it is given, as the
            // share list reader does.
            Ret ret;
            return parse(reply, ret);
          }};
}

// The link parsers take the reply by value, which makes their pointer type differ from that of the
// share parsers; ShareReader could not accept them. The call below copies the reply for that
// reason.
template <class Ret>
Reader LinkReader(const char* name, bool needsResponse, int (*parse)(std::wstring, Ret&)) {
  return {name, needsResponse, [parse](const std::wstring& reply) {
            Ret ret;
            return parse(reply, ret);
          }};
}

// The flag is false for the five operations that succeed with a bare "result": cancel, leave,
// reply, delete links and change link. A new reader of either class gets the envelope checks by
// adding a row here.
const Reader kReaders[] = {
    ShareReader("invite", true, &CIShare::ParseInviteShare),
    ShareReader("cancel", false, &CIShare::ParseCancelShare),
    ShareReader("share list", true, &CIShare::ParseGetShareList),
    ShareReader("share details", true, &CIShare::ParseGetShareInfo),
    ShareReader("leave", false, &CIShare::ParseleaveShare),
    ShareReader("reply", false, &CIShare::ParseReplyShare),
    ShareReader("folders", true, &CIShare::ParseGetCatalogInfos),
    LinkReader("create link", true, &CIOutLink::ParseGetOutLink),
    LinkReader("delete links", false, &CIOutLink::ParseDelOutLink),
    LinkReader("list links", true, &CIOutLink::ParseGetOutLinkLst),
    LinkReader("link content", true, &CIOutLink::ParseGetOutLinkInfo),
    LinkReader("download addresses", true, &CIOutLink::ParseDlFromOutLink),
    LinkReader("save", true, &CIOutLink::ParseDl2DFromOutLink),
    LinkReader("change link", false, &CIOutLink::ParseModOutLink),
};

// The envelope of every share and link reader: no "result", or a "result" without its code
// or with one that is empty or no number, is -50; the server's code is returned as a number;
// an empty "result" with code 0 is -50 only where the reader needs its response element.
TEST(ShareEnvelope, EveryReader) {
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(reader.read(L"not xml"), -50);
    // "result" has to be the root itself; one lying deeper is not searched for.
    EXPECT_EQ(reader.read(L"<root><result resultCode=\"0\"/></root>"), -50);
    EXPECT_EQ(reader.read(L"<result/>"), -50);
    EXPECT_EQ(reader.read(L"<result desc=\"ok\"><x/></result>"), -50);
    EXPECT_EQ(reader.read(L"<result resultCode=\"200000400\"/>"), 200000400);
    // Blanks around the number and a minus sign are accepted, so " -7 " reads as -7.
    EXPECT_EQ(reader.read(L"<result resultCode=\" -7 \"/>"), -7);
    // The whole text must be a decimal number. Reading just the leading digits would turn "0x10"
    // into 0, that is, into success, and " -7x" into -7.
    for (const wchar_t* code : {L"", L" ", L"ok", L" -7x", L"-", L"0x10"}) {
      // The code is converted for the message because gtest's narrow stream does not print wide
      // text as characters.
      EXPECT_EQ(reader.read(L"<result resultCode=\"" + std::wstring(code) + L"\"/>"), -50) << plat::ToUtf8(code);
    }
    // The one check whose outcome differs between readers: with code 0 and no content, the flag
    // decides between -50 and 0.
    EXPECT_EQ(reader.read(L"<result resultCode=\"0\"/>"), reader.needsResponse ? -50 : 0);
  }
}

// A refused reply fills nothing, whatever it carries.
TEST(ShareEnvelope, RefusedReplyFillsNothing) {
  // The reply holds a complete share that would be read with code 0. With code 9 the list has to
  // stay empty, so a caller can't mistake refused data for a result.
  tagGetShareInfoRsp info;
  EXPECT_EQ(CIShare::ParseGetShareInfo(L"<result resultCode=\"9\"><getShareInfoRes><shareInfoList><shrInfo>"
                                       L"<sharer>x</sharer></shrInfo></shareInfoList></getShareInfoRes></result>",
                                       info),
            9);
  EXPECT_TRUE(info.shareInfoList.empty());
  tagModOutLinkRes mod;
  // Here the code is missing altogether, and the text under "result" is left unread just the same.
  EXPECT_EQ(CIOutLink::ParseModOutLink(L"<result><String>s</String></result>", mod), -50);
  EXPECT_EQ(mod.String, L"");
}

// Invitation outcomes in order; one without sharee details keeps empty sharee fields; the
// share result is read after the list or without one.
TEST(ShareReader, Invitation) {
  // The two entries differ on purpose: the first has sharee details, the second has none and puts
  // result before sharer. Both must give sharer and result, so their order within an entry does
  // not matter.
  tagInviteShareRet ret;
  ASSERT_EQ(CIShare::ParseInviteShare(
                Ok(L"<inviteShareRes><shareRspInfoList length=\"2\">"
                   L"<shareRspInfo><sharer>S</sharer><shareeInfo><sharee>A</sharee><role>1</role><status>2</status>"
                   L"<readStus>3</readStus><oprType>4</oprType><shareTime>t</shareTime></shareeInfo>"
                   L"<result>0</result></shareRspInfo>"
                   L"<shareRspInfo><result>9</result><sharer>S2</sharer></shareRspInfo>"
                   L"</shareRspInfoList><shareResult>done</shareResult></inviteShareRes>"),
                ret),
            0);
  // An ASSERT, because the indexing below would be undefined on a shorter list.
  ASSERT_EQ(ret.shareRspInfoList.size(), 2u);
  const tagShareRspInfo& first = ret.shareRspInfoList[0];
  EXPECT_EQ(first.sharer, L"S");
  EXPECT_EQ(first.shareeInfo.sharee, L"A");
  EXPECT_EQ(first.shareeInfo.role, L"1");
  EXPECT_EQ(first.shareeInfo.status, L"2");
  EXPECT_EQ(first.shareeInfo.readStus, L"3");
  EXPECT_EQ(first.shareeInfo.oprType, L"4");
  // The reply carries the share time "t" for this sharee, but the invitation reader leaves the
  // field empty. The share details reader does fill it.
  EXPECT_EQ(first.shareeInfo.shareTime, L"");
  EXPECT_EQ(first.result, L"0");
  EXPECT_EQ(ret.shareRspInfoList[1].sharer, L"S2");
  EXPECT_EQ(ret.shareRspInfoList[1].shareeInfo.sharee, L"");
  EXPECT_EQ(ret.shareRspInfoList[1].result, L"9");
  EXPECT_EQ(ret.shareResult, L"done");
  tagInviteShareRet bare;
  EXPECT_EQ(CIShare::ParseInviteShare(Ok(L"<inviteShareRes><shareResult>r</shareResult></inviteShareRes>"), bare), 0);
  EXPECT_TRUE(bare.shareRspInfoList.empty());
  EXPECT_EQ(bare.shareResult, L"r");
}

// Builds the inside of a share without its enclosing element, because the details call it shrInfo
// and the share list calls it shareInfo. The values follow from the names: sharer "S2" gives
// object "o-S2" and name "NS2", sharee "B" gives the time "TB". No sharees give an empty
// shareeInfoList.
std::wstring ShrInfo(const std::wstring& sharer, std::initializer_list<const wchar_t*> sharees) {
  std::wstring list;
  for (const wchar_t* s : sharees) {
    list += L"<shareeInfo><sharee>" + std::wstring(s) + L"</sharee><shareTime>T" + s + L"</shareTime></shareeInfo>";
  }
  return L"<sharer>" + sharer + L"</sharer><shareeInfoList>" + list +
         L"</shareeInfoList><shareRscID><objID>o-" + sharer + L"</objID><objType>0</objType><name>N" + sharer +
         L"</name></shareRscID><shareType>21</shareType>";
}

// Share details: each share keeps its own sharees, object and type.
TEST(ShareReader, Details) {
  tagGetShareInfoRsp ret;
  // The shares have two sharees and one. If the sharee list were not started afresh for each
  // share, the second would hold A, B and C instead of C alone.
  ASSERT_EQ(CIShare::ParseGetShareInfo(Ok(L"<getShareInfoRes><shareInfoList><shrInfo>" + ShrInfo(L"S1", {L"A", L"B"}) +
                                          L"</shrInfo><shrInfo>" + ShrInfo(L"S2", {L"C"}) +
                                          L"</shrInfo></shareInfoList></getShareInfoRes>"),
                                       ret),
            0);
  ASSERT_EQ(ret.shareInfoList.size(), 2u);
  ASSERT_EQ(ret.shareInfoList[0].shareeInfoList.size(), 2u);
  EXPECT_EQ(ret.shareInfoList[0].shareeInfoList[1].sharee, L"B");
  EXPECT_EQ(ret.shareInfoList[0].shareeInfoList[1].shareTime, L"TB");
  ASSERT_EQ(ret.shareInfoList[1].shareeInfoList.size(), 1u);
  EXPECT_EQ(ret.shareInfoList[1].shareeInfoList[0].sharee, L"C");
  EXPECT_EQ(ret.shareInfoList[1].sharer, L"S2");
  EXPECT_EQ(ret.shareInfoList[1].shareRscID.objID, L"o-S2");
  EXPECT_EQ(ret.shareInfoList[1].shareRscID.name, L"NS2");
  EXPECT_EQ(ret.shareInfoList[1].shareType, L"21");
  tagGetShareInfoRsp none;
  // A shrInfo straight under the response, without shareInfoList around it, counts as a missing
  // list and gives -50.
  EXPECT_EQ(CIShare::ParseGetShareInfo(Ok(L"<getShareInfoRes><shrInfo/></getShareInfoRes>"), none), -50);
}

// The share list keeps entries that name a folder or a file and drops the rest; the total
// is read in any case; a second reply into the same record appends.
TEST(ShareReader, ShareList) {
  // Three entries: a folder, one with share details but neither folder nor file, and a file
  // without share details. The second is dropped, so the file moves up to index 1.
  const std::wstring reply =
      Ok(L"<getShareListRsp><detailShareRspInfoList>"
         L"<detailShareRspInfo><shareInfo>" + ShrInfo(L"S1", {L"A"}) + L"</shareInfo>"
         L"<catalogInfo><catalogID>cat-1</catalogID><catalogName>Trip</catalogName></catalogInfo>"
         L"<shareTime>t1</shareTime></detailShareRspInfo>"
         L"<detailShareRspInfo><shareInfo>" + ShrInfo(L"S2", {}) + L"</shareInfo></detailShareRspInfo>"
         L"<detailShareRspInfo><contentInfo><contentID>co-1</contentID><contentName>a.txt</contentName>"
         L"</contentInfo></detailShareRspInfo>"
         L"</detailShareRspInfoList><totalNums>3</totalNums></getShareListRsp>");
  tagGetShareListRsp ret;
  ASSERT_EQ(CIShare::ParseGetShareList(reply, ret), 0);
  ASSERT_EQ(ret.detailShareRspInfoList.size(), 2u);
  // The total is the server's own text and stays "3" although two entries were kept; it can't
  // serve as the size of the list.
  EXPECT_EQ(ret.totalNums, L"3");
  const tagDetailShareRspInfo& folder = ret.detailShareRspInfoList[0];
  EXPECT_EQ(folder.shareInfo.sharer, L"S1");
  EXPECT_EQ(folder.catalogInfo.catalogID, L"cat-1");
  EXPECT_EQ(folder.catalogInfo.catalogName, L"Trip");
  EXPECT_EQ(folder.shareTime, L"t1");
  EXPECT_EQ(ret.detailShareRspInfoList[1].contentInfo.contentName, L"a.txt");
  EXPECT_EQ(ret.detailShareRspInfoList[1].shareInfo.sharer, L"");
  // The reader does not clear the list, so 2 entries become 4. A caller who wants just the new
  // reply has to pass a new record.
  ASSERT_EQ(CIShare::ParseGetShareList(reply, ret), 0);
  EXPECT_EQ(ret.detailShareRspInfoList.size(), 4u);
}

// Folders of a shared folder, with or without their list element.
TEST(ShareReader, Folders) {
  const wchar_t* folders = L"<catalogInfo><catalogID>a</catalogID></catalogInfo>"
                           L"<catalogInfo><catalogID>b</catalogID></catalogInfo>";
  // The same two folders are read with catalogInfoList around them and directly under the
  // response; both forms must give the same list.
  for (const std::wstring& reply :
       {Ok(L"<getCatalogInfosRes><catalogInfoList>" + std::wstring(folders) + L"</catalogInfoList></getCatalogInfosRes>"),
        Ok(L"<getCatalogInfosRes>" + std::wstring(folders) + L"</getCatalogInfosRes>")}) {
    tagGetCatalogInfosRes ret;
    ASSERT_EQ(CIShare::ParseGetCatalogInfos(reply, ret), 0);
    ASSERT_EQ(ret.catalogInfoList.size(), 2u);
    EXPECT_EQ(ret.catalogInfoList[1].catalogID, L"b");
  }
}

// Created links in order; a reply without the set is an empty list and success.
TEST(LinkReader, Created) {
  tagGetOutLinkRet ret;
  // The second link has nothing but its linkID, so a link with missing fields still takes its
  // place in the list.
  ASSERT_EQ(CIOutLink::ParseGetOutLink(
                Ok(L"<getOutLinkRes><getOutLinkResSet>"
                   L"<getOutLinkResOne><objID>o1</objID><linkID>L1</linkID><linkUrl>u1</linkUrl>"
                   L"<linkUrlMin>m1</linkUrlMin><passwd>p1</passwd></getOutLinkResOne>"
                   L"<getOutLinkResOne><linkID>L2</linkID></getOutLinkResOne>"
                   L"</getOutLinkResSet></getOutLinkRes>"),
                ret),
            0);
  ASSERT_EQ(ret.getOutLinkResSet.size(), 2u);
  EXPECT_EQ(ret.getOutLinkResSet[0].objID, L"o1");
  EXPECT_EQ(ret.getOutLinkResSet[0].linkUrl, L"u1");
  EXPECT_EQ(ret.getOutLinkResSet[0].linkUrlMin, L"m1");
  EXPECT_EQ(ret.getOutLinkResSet[0].passwd, L"p1");
  EXPECT_EQ(ret.getOutLinkResSet[1].linkID, L"L2");
  tagGetOutLinkRet empty;
  // The response element is there and only the set is missing, which is success. Without the
  // response element the same reader returns -50, as the envelope test shows.
  EXPECT_EQ(CIOutLink::ParseGetOutLink(Ok(L"<getOutLinkRes/>"), empty), 0);
  EXPECT_TRUE(empty.getOutLinkResSet.empty());
}

// Every field of a listed link, numbers as numbers (sizes beyond 32 bits kept), a number
// that is not one as 0.
TEST(LinkReader, LinkList) {
  tagGetOutLinkLstRes ret;
  // The first link gives a value to each field it is checked for, mostly a distinct one, so that a
  // swapped pair of fields shows up. Its size of 5000000000 would be 705032704 if cut to 32 bits.
  ASSERT_EQ(CIOutLink::ParseGetOutLinkLst(
                Ok(L"<getOutLinkLstRes><count>12</count><outLinks>"
                   L"<outLink><smallThumbnail>th</smallThumbnail><linkID>L1</linkID><encrypt>1</encrypt><url>u</url>"
                   L"<linkUrlMin>m</linkUrlMin><lkName>n</lkName><ctTime>c</ctTime><lastUdTime>lu</lastUdTime>"
                   L"<lastAudTime>la</lastAudTime><fNum>3</fNum><tolSize>5000000000</tolSize><audRes>ar</audRes>"
                   L"<audDesc>ad</audDesc><linkType>2</linkType><objType>1</objType><coType>4</coType>"
                   L"<desc>d</desc><pubType>-1</pubType><dlTimes>7</dlTimes><brwTimes>8</brwTimes>"
                   L"<svTimes>9</svTimes><passwd>pw</passwd></outLink>"
                   L"<outLink><linkID>L2</linkID><fNum>abc</fNum></outLink>"
                   L"</outLinks></getOutLinkLstRes>"),
                ret),
            0);
  // The count is kept as text and is not compared with the list: it says 12 while two links
  // follow.
  EXPECT_EQ(ret.count, L"12");
  ASSERT_EQ(ret.outLinks.size(), 2u);
  const tagOutLink& link = ret.outLinks[0];
  EXPECT_EQ(link.linkID, L"L1");
  EXPECT_EQ(link.encrypt, 1);
  EXPECT_EQ(link.url, L"u");
  EXPECT_EQ(link.linkUrlMin, L"m");
  EXPECT_EQ(link.lkName, L"n");
  EXPECT_EQ(link.ctTime, L"c");
  EXPECT_EQ(link.lastUdTime, L"lu");
  EXPECT_EQ(link.lastAudTime, L"la");
  EXPECT_EQ(link.passwd, L"pw");
  EXPECT_EQ(link.fNum, 3);
  EXPECT_EQ(link.tolSize, 5000000000LL);
  EXPECT_EQ(link.audRes, L"ar");
  EXPECT_EQ(link.audDesc, L"ad");
  EXPECT_EQ(link.linkType, 2);
  EXPECT_EQ(link.objType, 1);
  EXPECT_EQ(link.coType, 4);
  EXPECT_EQ(link.desc, L"d");
  EXPECT_EQ(link.pubType, -1);
  // The three counters of a listed link are text, whereas the content reader below gives dlTimes
  // as a number.
  EXPECT_EQ(link.dlTimes, L"7");
  EXPECT_EQ(link.brwTimes, L"8");
  EXPECT_EQ(link.svTimes, L"9");
  EXPECT_EQ(link.smallThumbnail, L"th");
  // "abc" and a missing element both read as 0, so a caller can't tell a broken number from a real
  // zero.
  EXPECT_EQ(ret.outLinks[1].fNum, 0);
  EXPECT_EQ(ret.outLinks[1].tolSize, 0);
}

// What lies behind a link: folders, files (64-bit sizes) and the link's own fields.
TEST(LinkReader, Content) {
  tagGetOutLinkInfoRes ret;
  // dlTimes occurs on three levels with different values: 4 in the folder, 5 in the file and 6 in
  // the link itself; ctTime is "t" in the folder and "ct" in the link. A reader that took the
  // first match at any depth would fill the link's own fields from the folder.
  ASSERT_EQ(CIOutLink::ParseGetOutLinkInfo(
                Ok(L"<getOutLinkInfoRes><pCaID>p</pCaID><nodNum>2</nodNum>"
                   L"<caLst><outLinkCaInfo><caID>c1</caID><caName>Trip</caName><ctTime>t</ctTime><udTime>u</udTime>"
                   L"<dlTimes>4</dlTimes></outLinkCaInfo></caLst>"
                   L"<coLst><outLinkCoInfo><coID>f1</coID><coName>a.mp4</coName><coType>3</coType>"
                   L"<coSuffix>mp4</coSuffix><coSize>4294967296</coSize><udTime>u</udTime>"
                   L"<thumbnailURL>t1</thumbnailURL><bthumbnailURL>t2</bthumbnailURL><presentURL>p1</presentURL>"
                   L"<presentLURL>p2</presentLURL><presentHURL>p3</presentHURL><safestate>1</safestate>"
                   L"<auditResult>2</auditResult><transferstate>3</transferstate><dlTimes>5</dlTimes>"
                   L"</outLinkCoInfo></coLst>"
                   L"<nikeName>nick</nikeName><isCreator>1</isCreator><lkName>ln</lkName><ctTime>ct</ctTime>"
                   L"<dlTimes>6</dlTimes><desc>ds</desc></getOutLinkInfoRes>"),
                ret),
            0);
  EXPECT_EQ(ret.pCaID, L"p");
  EXPECT_EQ(ret.nodNum, 2);
  ASSERT_EQ(ret.caLst.size(), 1u);
  EXPECT_EQ(ret.caLst[0].caName, L"Trip");
  EXPECT_EQ(ret.caLst[0].dlTimes, 4);
  ASSERT_EQ(ret.coLst.size(), 1u);
  const tagOutLinkCoInfo& file = ret.coLst[0];
  EXPECT_EQ(file.coName, L"a.mp4");
  EXPECT_EQ(file.coType, 3);
  EXPECT_EQ(file.coSuffix, L"mp4");
  // 4294967296 is 2 to the power of 32, so a size cut to 32 bits would read as 0.
  EXPECT_EQ(file.coSize, 4294967296LL);
  EXPECT_EQ(file.bthumbnailURL, L"t2");
  EXPECT_EQ(file.presentHURL, L"p3");
  EXPECT_EQ(file.safestate, 1);
  EXPECT_EQ(file.auditResult, 2);
  EXPECT_EQ(file.transferstate, 3);
  EXPECT_EQ(file.dlTimes, 5);
  EXPECT_EQ(ret.nikeName, L"nick");
  EXPECT_EQ(ret.isCreator, L"1");
  EXPECT_EQ(ret.lkName, L"ln");
  EXPECT_EQ(ret.ctTime, L"ct");
  EXPECT_EQ(ret.dlTimes, 6);
  EXPECT_EQ(ret.desc, L"ds");
}

// The smaller link replies: download address, save outcome (64-bit total), change text
// straight under "result".
TEST(LinkReader, SmallReplies) {
  tagDlFromOutLinkRes dl;
  EXPECT_EQ(CIOutLink::ParseDlFromOutLink(Ok(L"<dlFromOutLinkRes><redrUrl>https://x/y</redrUrl></dlFromOutLinkRes>"), dl),
            0);
  EXPECT_EQ(dl.redrUrl, L"https://x/y");
  tagDl2DFromOutLinkRes saved;
  // The response has a field that is also named "result". The reader must take the inner one as
  // the save outcome and the outer one for the code.
  EXPECT_EQ(CIOutLink::ParseDl2DFromOutLink(
                Ok(L"<dl2DFromOutLinkRes><result>ok</result><fNum>2</fNum><tolSize>3000000000</tolSize>"
                   L"</dl2DFromOutLinkRes>"),
                saved),
            0);
  EXPECT_EQ(saved.result, L"ok");
  EXPECT_EQ(saved.fNum, 2);
  // 3000000000 lies above 2147483647, the largest signed 32-bit value, and would turn negative if
  // narrowed.
  EXPECT_EQ(saved.tolSize, 3000000000LL);
  tagModOutLinkRes mod;
  EXPECT_EQ(CIOutLink::ParseModOutLink(Ok(L"<String>changed</String>"), mod), 0);
  EXPECT_EQ(mod.String, L"changed");
}

// Notification replies: the code as a number in any case with its description; without
// "result" or without a code, -50 and nothing read; a code that is empty or no number, -50.
TEST(NotifyReader, Replies) {
  // The presence of the code decides whether desc is read, and its form decides the result. So
  // resultCode="" gives -50 but keeps "sent", while a reply with desc and no resultCode gives -50
  // and an empty desc.
  const struct {
    const wchar_t* reply;
    int result;
    const wchar_t* desc;
  } cases[] = {
      {L"<result resultCode=\"0\" desc=\"sent\"/>", 0, L"sent"},
      {L"<result resultCode=\"9101\" desc=\"no such link\"><x/></result>", 9101, L"no such link"},
      {L"<result resultCode=\"\" desc=\"sent\"/>", -50, L"sent"},
      {L"<result resultCode=\"done\"/>", -50, L""},
      {L"<result/>", -50, L""},
      {L"<result desc=\"no code\"/>", -50, L""},
      {L"not xml", -50, L""},
      {L"<html resultCode=\"0\"/>", -50, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.reply));
    // New records for each row, so that a description left from the row before can't pass for one
    // just read.
    tagSendNotifySMSRet sms;
    EXPECT_EQ(CNotify::ParseNotifySMS(c.reply, sms), c.result);
    EXPECT_EQ(sms.desc, c.desc);
    tagSendNotifyEmailRet mail;
    EXPECT_EQ(CNotify::ParseNotifyEmail(c.reply, mail), c.result);
    EXPECT_EQ(mail.desc, c.desc);
  }
}

// The notification block loses the first compression line only; one without it stays.
TEST(NotifyHeader, CompressionLineRemoved) {
  // The two parts come back joined in userAgent, the first before the second. The removed line
  // takes its line break with it, so the lines around it close up without a blank one, which would
  // end an HTTP header block.
  const AccountLines lines{L"x-c:1\r\n", L"x-UserAgent:a\r\nAccept-Encoding: gzip,deflate\r\nx-b\r\n"};
  EXPECT_EQ(WithoutCompressionLine(lines).userAgent, L"x-c:1\r\nx-UserAgent:a\r\nx-b\r\n");
  // Of two equal lines the second has to remain, which fails if the removal runs over the whole
  // text.
  const AccountLines twice{L"", L"Accept-Encoding: gzip,deflate\r\nAccept-Encoding: gzip,deflate\r\n"};
  EXPECT_EQ(WithoutCompressionLine(twice).userAgent, L"Accept-Encoding: gzip,deflate\r\n");
  EXPECT_EQ(WithoutCompressionLine({L"a\r\n", L"b\r\n"}).userAgent, L"a\r\nb\r\n");
}

// Replies reach the log as sizes and codes: no link password, account or name.
TEST(ShareLog, RepliesLoggedAsSizes) {
  // Trace level lets the detailed entries through. If they were suppressed, the checks for absent
  // texts below would pass without showing anything.
  CLog::Instance()->SetLevel(LOG_TRACE);
  tagGetOutLinkLstRes links;
  CIOutLink::ParseGetOutLinkLst(Ok(L"<getOutLinkLstRes><outLinks><outLink><passwd>Secret-77</passwd>"
                                   L"<lkName>Holiday-88</lkName></outLink></outLinks></getOutLinkLstRes>"),
                                links);
  tagGetShareListRsp shares;
  // The sharer stands directly under the response here, where it is no part of an entry; a log
  // line that copied the raw reply would still reveal it.
  CIShare::ParseGetShareList(Ok(L"<getShareListRsp><totalNums>1</totalNums><sharer>13912345678</sharer>"
                                L"</getShareListRsp>"),
                             shares);
  tagCancelShareRet cancel;
  // A reply that can't be read takes the error path, where copying the offending text into the log
  // would be tempting. The marker shows whether that happens.
  CIShare::ParseCancelShare(L"<html>Marker-Parse</html>", cancel);
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  // The wait is for the entry of the last call. It relies on the log keeping the order of the
  // calls, so that the entries of the two earlier readers are in the file by then.
  const std::string text = WaitForFileText(path, "CIShare::ParseCancelShare");
  // These two checks show that the text read really holds the readers' entries; on an empty text
  // the four absence checks below would pass as well.
  EXPECT_NE(text.find("CIOutLink::ParseGetOutLinkLst"), std::string::npos);
  EXPECT_NE(text.find("Parse Error!"), std::string::npos);
  EXPECT_EQ(text.find("Secret-77"), std::string::npos);
  EXPECT_EQ(text.find("Holiday-88"), std::string::npos);
  EXPECT_EQ(text.find("13912345678"), std::string::npos);
  EXPECT_EQ(text.find("Marker-Parse"), std::string::npos);
}

// Every operation code of the three classes has its dispatcher row.
TEST(ShareRows, EveryCodeHasItsRow) {
  // The codes are written out as numbers, so changing an operation's code without changing this
  // list is noticed here. A code without a row makes Find return null, and the message names that
  // code.
  for (int code : {9003, 9004, 9101, 9102, 9103, 9104, 9105, 9106, 9107, 9201, 9202, 9203, 9204, 9205, 9206, 9207}) {
    EXPECT_NE(CDispatchTable::Find(code), nullptr) << code;
  }
}

}  // namespace
