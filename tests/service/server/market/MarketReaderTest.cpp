#include <gtest/gtest.h>

#include <string>

#include "plat/Format.h"
#include "plat/Tick.h"
#include "server/src/market/AdvertPicture.h"
#include "server/src/market/IMarket.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"

namespace {

constexpr std::int64_t kNow = 1700000000;

std::wstring Stamp(std::int64_t unixSeconds) {
  const plat::SYSTEMTIME t = plat::ToLocalSystemTime(unixSeconds);
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

std::wstring Push(const std::wstring& id, const std::wstring& title, const std::wstring& terminal,
                  const std::wstring& end) {
  return L"<pushMsgInfo><endTime>" + end + L"</endTime><terminal>" + terminal + L"</terminal><title>" + title +
         L"</title><pushMsgId>" + id + L"</pushMsgId><url>u</url><content>c</content></pushMsgInfo>";
}

// Push messages are listed only for this client, with id, title and an end time later than
// the process clock's now, after the entries the record holds; the code's text is kept and
// the list read whatever it says.
TEST(MarketReader, PushMessages) {
  support::ManualClock clock(1000, kNow);
  support::ProcessClockScope scope(clock);
  const std::wstring later = Stamp(kNow + 60);
  const std::wstring reply = L"<result><pushMsgInfos>" + Push(L"listed", L"t", L"0", later) +
                             Push(L"phone", L"t", L"1", later) + Push(L"untitled", L"", L"0", later) +
                             Push(L"", L"t", L"0", later) + Push(L"now", L"t", L"0", Stamp(kNow)) +
                             Push(L"over", L"t", L"0", Stamp(kNow - 1)) + Push(L"endless", L"t", L"0", L"") +
                             L"</pushMsgInfos><resultCode>1</resultCode></result>";
  tagGetPushMsgRet ret;
  ret.vecPushMsg.emplace_back().pushMsgId = L"kept";
  EXPECT_EQ(CIMarket::ParseGetPushMsg(reply, ret), 1);
  EXPECT_EQ(ret.strResultCode, L"1");
  ASSERT_EQ(ret.vecPushMsg.size(), 2u);
  EXPECT_EQ(ret.vecPushMsg[0].pushMsgId, L"kept");
  const tagPushMsgInfo& push = ret.vecPushMsg[1];
  EXPECT_EQ(push.pushMsgId, L"listed");
  EXPECT_EQ(push.content, L"c");
  EXPECT_EQ(push.url, L"u");
  EXPECT_EQ(push.endTime, later);
}

// Missions are listed for terminals "0" and "3" while their maximum exceeds their finishes
// as numbers: "10" against "9" is listed.
TEST(MarketReader, Missions) {
  const struct {
    const wchar_t* terminal;
    const wchar_t* maxTimes;
    const wchar_t* finishTimes;
    bool listed;
  } cases[] = {
      {L"0", L"3", L"3", false}, {L"0", L"3", L"2", true},  {L"0", L"10", L"9", true}, {L"3", L"10", L"9", true},
      {L"1", L"5", L"0", false}, {L"", L"5", L"0", false},  {L"0", L"9", L"10", false}, {L"0", L"", L"", false},
      {L"0", L"x", L"0", false}, {L"0", L"2", L"", true},
  };
  for (const auto& c : cases) {
    const std::wstring reply = std::wstring(L"<result><resultCode>0</resultCode><freeMissionInfos><freeMissionInfo>") +
                               L"<finishTimes>" + c.finishTimes + L"</finishTimes><maxTimes>" + c.maxTimes +
                               L"</maxTimes><terminal>" + c.terminal +
                               L"</terminal><missionId>m</missionId><missionName>n</missionName><describe>d</describe>"
                               L"<freeSpace>5</freeSpace><activeTime>a</activeTime></freeMissionInfo>"
                               L"</freeMissionInfos><inviteCode>INV</inviteCode></result>";
    tagGetMissonInfoRet ret;
    EXPECT_EQ(CIMarket::ParseGetMissonInfo(reply, ret), 0);
    EXPECT_EQ(ret.inviteCode, L"INV");
    ASSERT_EQ(ret.vecMission.size(), c.listed ? 1u : 0u) << c.terminal << " " << c.maxTimes << " " << c.finishTimes;
    if (c.listed) {
      EXPECT_EQ(ret.vecMission[0].missionName, L"n");
      EXPECT_EQ(ret.vecMission[0].describe, L"d");
      EXPECT_EQ(ret.vecMission[0].freeSpace, L"5");
      EXPECT_EQ(ret.vecMission[0].activeTime, L"a");
    }
  }
}

// The envelope of every reader: no "result" is -50 with nothing read; an absent code is 0
// with an empty text; a code's leading digits are the result.
TEST(MarketReader, Envelope) {
  const struct {
    const wchar_t* reply;
    int result;
    const wchar_t* code;
  } cases[] = {
      {L"<html/>", -50, L""},
      {L"<result><finishedTimes>4</finishedTimes></result>", 0, L""},
      {L"<result><resultCode>9500</resultCode><finishedTimes>4</finishedTimes></result>", 9500, L"9500"},
      {L"<result><resultCode>12x</resultCode><finishedTimes>4</finishedTimes></result>", 12, L"12x"},
      {L"<result resultCode=\"7\"><resultCode>0</resultCode><finishedTimes>4</finishedTimes></result>", 0, L"0"},
  };
  for (const auto& c : cases) {
    tagRptMissonRet reported;
    tagRptClickMsgRet clicked;
    tagAdvertRet adverts;
    EXPECT_EQ(CIMarket::ParseRptMisson(c.reply, reported), c.result) << c.reply;
    EXPECT_EQ(reported.strResultCode, c.code) << c.reply;
    EXPECT_EQ(reported.finishedTimes, c.result == -50 ? L"" : L"4") << c.reply;
    EXPECT_EQ(CIMarket::ParseRptClickMsg(c.reply, clicked), c.result) << c.reply;
    EXPECT_EQ(CIMarket::ParseGetAdvert(c.reply, adverts, L""), c.result) << c.reply;
  }
}

// The advert reader lists every advert with its nine fields in any order, also without a
// picture folder (nothing is downloaded then), and keeps description and total.
TEST(MarketReader, AdvertsWithoutFolder) {
  tagAdvertRet ret;
  EXPECT_EQ(CIMarket::ParseGetAdvert(
                L"<result><advertInfos><advertInfo><sort>2</sort><endTime>e</endTime><activeTime>a</activeTime>"
                L"<content>c</content><tips>t</tips><linkUrl>l</linkUrl><imgDigest>d</imgDigest>"
                L"<imgUrl>https://127.0.0.1:1/x.png</imgUrl><title>T</title></advertInfo><advertInfo/>"
                L"</advertInfos><totalCount>2</totalCount><desc>ok</desc><resultCode>3</resultCode></result>",
                ret, L""),
            3);
  EXPECT_EQ(ret.desc, L"ok");
  EXPECT_EQ(ret.totalCount, L"2");
  ASSERT_EQ(ret.vecAdvert.size(), 2u);
  const tagAdvertInfo& a = ret.vecAdvert[0];
  EXPECT_EQ(a.title + a.imgUrl + a.imgDigest + a.linkUrl + a.tips + a.content + a.activeTime + a.endTime + a.sort,
            L"Thttps://127.0.0.1:1/x.pngdltcae2");
  EXPECT_EQ(ret.vecAdvert[1].title, L"");
}

// A picture's file name is the last component of its URL, query included; a name that is
// no plain file name is refused, so nothing is written outside the folder.
TEST(MarketReader, PictureNames) {
  const struct {
    const wchar_t* url;
    const wchar_t* name;
  } cases[] = {
      {L"https://h/a/b.png", L"b.png"},   {L"https://h/a\\b.jpg", L"b.jpg"}, {L"pic", L"pic"},
      {L"https://h/x.png?v=1", L""},      {L"https://h/dir/", L""},          {L"https://h/..", L""},
      {L"https://h/.", L""},              {L"https://h/a\tb.png", L""},       {L"https://h/a:b.png", L""},
      {L"https://h/my photo.png", L"my photo.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdvertPictureName(c.url), c.name) << c.url;
}

}  // namespace
