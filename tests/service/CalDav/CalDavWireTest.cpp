#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CalDav/CalDav.h"
#include "CalDavFixture.h"
#include "plat/Text.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "service/CannedServer.h"
#include "service/ServiceEmulator.h"
#include "support/ServerProcess.h"

namespace {

using caldavtest::kAccount;
using caldavtest::kDevice;
using caldavtest::kToken;
using servicetest::CannedReply;
using servicetest::CannedServer;

constexpr char kPrincipal[] = "/cal/dav/user/8613800000000";
constexpr char kCollection[] = "/cal/dav/user/8613800000000/calendar/";
constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string HeadOf(const std::string& request) { return request.substr(0, request.find("\r\n\r\n") + 2); }

std::string BodyOf(const std::string& request) {
  const std::size_t end = request.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : request.substr(end + 4);
}

std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

bool HasLine(const std::string& head, const std::string& line) {
  return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

tagCreateNewCalendarEventPara FullEvent() {
  tagCreateNewCalendarEventPara p = caldavtest::Event(L"a b@c");
  p.description = L"a\r\nb\nc, d; e\\f";
  p.rrule = L"FREQ=WEEKLY";
  p.hasAlarm = true;
  p.alarmAction = L"DISPLAY";
  p.alarmDescription = L"Reminder";
  p.alarmTrigger = L"-PT15M";
  p.extraText = L"X-EXTRA:1\r\n";
  return p;
}

constexpr char kFullObject[] =
    "BEGIN:VCALENDAR\r\nPRODID:-//Zentrix Inc//XJV Calendar //EN\r\nVERSION:2.0\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Shanghai\r\nX-LIC-LOCATION:Asia/Shanghai\r\nBEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0800\r\nTZOFFSETTO:+0800\r\nTZNAME:CST\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20150301T090000\r\nDTEND:20150301T100000\r\nDTSTAMP:20150201T080000Z\r\n"
    "UID:a b@c\r\nCREATED:20150201T080000Z\r\nDESCRIPTION:a\\nb\\nc\\, d\\; e\\\\f\r\n"
    "LAST-MODIFIED:20150201T080000Z\r\nLOCATION:\r\nSUMMARY:Meeting\r\nRRULE:FREQ=WEEKLY\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\nX-EXTRA:1\r\nEND:VCALENDAR\r\n";

// A canned peer that answers every request with an empty multistatus, and the class signed
// in on it.
class CalDavWire : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    CCalDav::InitCalDav(kAccount, plat::FromUtf8(server_.Url("")), kToken, kDevice);
  }

  static std::string Reply207(const std::string& body = "<D:multistatus xmlns:D=\"DAV:\"/>") {
    return CannedReply("207 Multi-Status", "Content-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
                                               "\r\n",
                       body);
  }

  CannedServer server_{{Reply207()}};
};

struct WireCase {
  const char* name;
  std::function<int()> call;
  std::string requestLine;
  std::string addedHeader;  // empty: none checked
  std::string body;
};

// Every operation: method, address, its own header and the body byte for byte.
TEST_F(CalDavWire, EachOperationOnTheWire) {
  const std::vector<WireCase> cases = {
      {"options",
       [] { tagDetectOptionsAndDAVRet r; return CCalDav::DetectOptionsAndDAV({}, r, nullptr, nullptr); },
       std::string("OPTIONS ") + kPrincipal + " HTTP/1.1", "", ""},
      {"propfind collection",
       [] {
         tagDetectResourcetypeSupportedRet r;
         return CCalDav::DetectResourcetypeSupported({L"0", L"", L"", L"", L"", L"x&y"}, r, nullptr, nullptr);
       },
       std::string("PROPFIND ") + kCollection + " HTTP/1.1", "Depth: 0",
       "<D:propfind xmlns:D=\"DAV:\" xmlns:CS=\"http://calendarserver.org/ns/\" "
       "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:resourcetype></D:resourcetype><D:owner></D:owner>"
       "<D:supported-report-set></D:supported-report-set><C:supported-calendar-component-set>"
       "</C:supported-calendar-component-set><CS:getctag>x&amp;y</CS:getctag></D:prop></D:propfind>"},
      {"propfind principal",
       [] {
         tagDetectHomeSetInBoxOutBoxRet r;
         return CCalDav::DetectHomeSetInBoxOutBox({L"ignored", L"1", L"h", L"", L"", L""}, r, nullptr, nullptr);
       },
       std::string("PROPFIND ") + kPrincipal + " HTTP/1.1", "Depth: 1",
       "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
       "<C:calendar-home-set>h</C:calendar-home-set><C:calendar-user-address-set></C:calendar-user-address-set>"
       "<C:schedule-inbox-URL></C:schedule-inbox-URL><C:schedule-outbox-URL></C:schedule-outbox-URL>"
       "</D:prop></D:propfind>"},
      {"create",
       [] { tagCreateNewCalendarEventRet r; return CCalDav::CreateNewCalendarEvent(FullEvent(), r, nullptr, nullptr); },
       std::string("PUT ") + kCollection + "a%20b%40c.ics HTTP/1.1", "If-None-Match: *", kFullObject},
      {"update",
       [] {
         const tagUpdateCalendarEventPara p = caldavtest::UpdateOf(FullEvent(), L"abc");
         tagUpdateCalendarEventRet r;
         return CCalDav::UpdateCalendarEvent(p, r, nullptr, nullptr);
       },
       std::string("PUT ") + kCollection + "a%20b%40c.ics HTTP/1.1", "If-Match: \"abc\"", kFullObject},
      {"delete",
       [] { tagDeleteCalendarEventRet r; return CCalDav::DeleteCalendarEvent({L"e-1", L"\"v1\""}, r, nullptr, nullptr); },
       std::string("DELETE ") + kCollection + "e-1.ics HTTP/1.1", "If-Match: \"v1\"", ""},
      {"delete without uid",
       [] { tagDeleteCalendarEventRet r; return CCalDav::DeleteCalendarEvent({L"", L"v1"}, r, nullptr, nullptr); },
       std::string("DELETE ") + kCollection + ".ics HTTP/1.1", "If-Match: \"v1\"", ""},
      {"push",
       [] {
         tagPushNotificationRet r;
         return CCalDav::PushNotification({12, L"20150301T090000Z", L"/cal/a&b<c>.ics"}, r, nullptr, nullptr);
       },
       std::string("PUT ") + kCollection + " HTTP/1.1", "",
       std::string("<eventid>12</eventid>\r\n<data>\r\n") + kDecl +
           "\r\n<CS:notification xmlns:D=\"DAV:\" xmlns:CS=\"http://calendarserver.org/ns/\">\r\n"
           "<CS:dtstamp>20150301T090000Z</CS:dtstamp>\r\n<CS:resource-change>\r\n<CS:collection-changes>\r\n"
           "<D:href>/cal/a&amp;b&lt;c&gt;.ics</D:href>\r\n</CS:collection-changes>\r\n</CS:resource-change>\r\n"
           "</CS:notification>\r\n</data>"},
      {"remind",
       [] { tagRemindNotificationRet r; return CCalDav::RemindNotification({-3, L"x<\"y\">"}, r, nullptr, nullptr); },
       std::string("PUT ") + kCollection + " HTTP/1.1", "",
       std::string("<eventid>-3</eventid>\r\n<data>\r\n") + kDecl + "\r\n<uid>x&lt;&quot;y&quot;&gt;</uid>\r\n</data>"},
      {"sync",
       [] {
         tagIncrementalSyncRequestRet r;
         return CCalDav::IncrementalSyncRequest({L"1", L"tok", L"1", L"", L""}, r, nullptr, nullptr);
       },
       std::string("REPORT ") + kCollection + " HTTP/1.1", "Depth: 1",
       std::string(kDecl) +
           "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-level>1</D:sync-level><D:sync-token>tok</D:sync-token>"
           "<D:prop><D:getcontenttype></D:getcontenttype><D:getetag></D:getetag></D:prop></D:sync-collection>"},
      {"multiget",
       [] {
         tagMultigetQueryRet r;
         return CCalDav::MultigetQuery({L"", L"1", L"", L"", {L"a", L"b c"}}, r, nullptr, nullptr);
       },
       std::string("REPORT ") + kCollection + " HTTP/1.1", "Depth: 1",
       std::string(kDecl) +
           "<calendar-multiget xmlns:D=\"DAV:\" xmlns=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag></D:getetag>"
           "<calendar-data></calendar-data></D:prop><D:href>" + kCollection + "a.ics</D:href><D:href>" + kCollection +
           "b%20c.ics</D:href></calendar-multiget>"},
      {"multiget of none",
       [] { tagMultigetQueryRet r; return CCalDav::MultigetQuery({L"", L"1", L"", L"", {}}, r, nullptr, nullptr); },
       std::string("REPORT ") + kCollection + " HTTP/1.1", "Depth: 1",
       std::string(kDecl) +
           "<calendar-multiget xmlns:D=\"DAV:\" xmlns=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag></D:getetag>"
           "<calendar-data></calendar-data></D:prop></calendar-multiget>"},
      {"query",
       [] {
         tagConditionQueryRet r;
         return CCalDav::ConditionQuery({L"", L"1", L"", L"", L"20150301T000000Z", L"20150302T000000Z"}, r, nullptr,
                                        nullptr);
       },
       std::string("REPORT ") + kCollection + " HTTP/1.1", "Depth: 1",
       std::string(kDecl) +
           "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag></D:getetag>"
           "<C:calendar-data></C:calendar-data></D:prop><C:filter><C:comp-filter name=\"VCALENDAR\">"
           "<C:comp-filter name=\"VEVENT\"><C:time-range start=\"20150301T000000Z\" end=\"20150302T000000Z\">"
           "</C:time-range></C:comp-filter></C:comp-filter></C:filter></C:calendar-query>"},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), 0);
    const std::string request = server_.LastRequest();
    EXPECT_EQ(RequestLine(request), c.requestLine);
    if (!c.addedHeader.empty()) {
      EXPECT_TRUE(HasLine(HeadOf(request), c.addedHeader)) << HeadOf(request);
    }
    EXPECT_EQ(BodyOf(request), c.body);
  }
}

// The header block of every request: content type, the Basic credential of "pc:" + account +
// ":" + token, no-cache, the device and keep-alive; an empty token still makes a credential.
TEST_F(CalDavWire, HeaderBlockCarriesTheSession) {
  tagDetectOptionsAndDAVRet ret;
  ASSERT_EQ(CCalDav::DetectOptionsAndDAV({}, ret, nullptr, nullptr), 0);
  const std::string head = HeadOf(server_.LastRequest());
  for (const char* line : {"Content-Type: text/xml", "Authorization: Basic cGM6MTM4MDAwMDAwMDA6dG9rLTE=",
                           "pragma: no-cache", "x-deviceID: dev-1", "Connection: keep-alive"}) {
    EXPECT_TRUE(HasLine(head, line)) << line << " in\n" << head;
  }
  CCalDav::InitCalDav(kAccount, plat::FromUtf8(server_.Url("")), L"", kDevice);
  ASSERT_EQ(CCalDav::DetectOptionsAndDAV({}, ret, nullptr, nullptr), 0);
  EXPECT_TRUE(HasLine(HeadOf(server_.LastRequest()), "Authorization: Basic cGM6MTM4MDAwMDAwMDA6"));
}

// Values that would break the URL, a header or a content line are refused with -1 before
// anything is sent (a Depth value as a uid or an etag); a uid is one path segment.
TEST_F(CalDavWire, UnsafeValuesAreRefusedUnsent) {
  const auto create = [](const std::function<void(tagCreateNewCalendarEventPara&)>& change) {
    tagCreateNewCalendarEventPara p = caldavtest::Event(L"e-1");
    change(p);
    tagCreateNewCalendarEventRet r;
    return CCalDav::CreateNewCalendarEvent(p, r, nullptr, nullptr);
  };
  const std::vector<std::pair<const char*, std::function<int()>>> cases = {
      {"empty uid", [&] { return create([](auto& p) { p.uid.clear(); }); }},
      {"uid with a slash", [&] { return create([](auto& p) { p.uid = L"../other/x"; }); }},
      {"uid with LF", [&] { return create([](auto& p) { p.uid = L"a\nb"; }); }},
      {"start with CR LF", [&] { return create([](auto& p) { p.dtStart = L"20150301T090000\r\nX-A:1"; }); }},
      {"rrule with LF", [&] { return create([](auto& p) { p.rrule = L"FREQ=DAILY\nX"; }); }},
      {"alarm trigger with CR", [&] { return create([](auto& p) { p.hasAlarm = true, p.alarmTrigger = L"-PT1M\r"; }); }},
      {"condition with CR LF", [&] { return create([](auto& p) { p.ifNoneMatch = L"*\r\nX-Evil: 1"; }); }},
      {"update etag with LF",
       [] {
         tagUpdateCalendarEventPara p;
         p.uid = L"e-1", p.etag = L"v\nX-Evil: 1";
         tagUpdateCalendarEventRet r;
         return CCalDav::UpdateCalendarEvent(p, r, nullptr, nullptr);
       }},
      {"delete uid with a slash",
       [] { tagDeleteCalendarEventRet r; return CCalDav::DeleteCalendarEvent({L"a/b", L"v"}, r, nullptr, nullptr); }},
      {"delete etag with CR",
       [] { tagDeleteCalendarEventRet r; return CCalDav::DeleteCalendarEvent({L"a", L"v\r"}, r, nullptr, nullptr); }},
      {"multiget uid with a slash",
       [] { tagMultigetQueryRet r; return CCalDav::MultigetQuery({L"", L"1", L"", L"", {L"a", L"b/c"}}, r, nullptr, nullptr); }},
      {"multiget depth with CR LF",
       [] { tagMultigetQueryRet r; return CCalDav::MultigetQuery({L"", L"1\r\nX-Evil: 1", L"", L"", {L"a"}}, r, nullptr, nullptr); }},
      {"collection propfind depth with LF",
       [] {
         tagDetectResourcetypeSupportedRet r;
         return CCalDav::DetectResourcetypeSupported(caldavtest::Depth<tagDetectResourcetypeSupportedPara>(L"0\nX: 1"), r,
                                                     nullptr, nullptr);
       }},
      {"principal propfind depth with CR",
       [] {
         tagDetectHomeSetInBoxOutBoxRet r;
         return CCalDav::DetectHomeSetInBoxOutBox(caldavtest::Depth<tagDetectHomeSetInBoxOutBoxPara>(L"0\r"), r, nullptr,
                                                  nullptr);
       }},
      {"sync depth with CR LF",
       [] {
         tagIncrementalSyncRequestRet r;
         return CCalDav::IncrementalSyncRequest(caldavtest::Depth<tagIncrementalSyncRequestPara>(L"1\r\nX: 1"), r,
                                                nullptr, nullptr);
       }},
      {"query depth with LF",
       [] {
         tagConditionQueryRet r;
         return CCalDav::ConditionQuery(caldavtest::Depth<tagConditionQueryPara>(L"1\n"), r, nullptr, nullptr);
       }},
  };
  for (const auto& [name, call] : cases) EXPECT_EQ(call(), -1) << name;
  EXPECT_EQ(server_.Connections(), 0);
}

// Lines of the calendar object stay within 75 octets, folded with CR LF and a blank between
// whole UTF-8 characters, and unfold to the value; without rrule or alarm those lines are
// left out.
TEST_F(CalDavWire, CalendarObjectFoldsAndLeavesOutUnsetParts) {
  tagCreateNewCalendarEventPara p = caldavtest::Event(L"e-1");
  p.summary = std::wstring(80, L'x');
  p.location = std::wstring(40, L'\u4e2d') + L"\U0001F600, end";
  p.alarmAction = L"DISPLAY";  // not written: no alarm
  tagCreateNewCalendarEventRet ret;
  ASSERT_EQ(CCalDav::CreateNewCalendarEvent(p, ret, nullptr, nullptr), 0);
  const std::string body = BodyOf(server_.LastRequest());
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = body.substr(at, end - at);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(plat::ToUtf8(plat::FromUtf8(line)), line) << "a character split by a fold";
    at = end + 2;
  }
  const std::wstring object = plat::FromUtf8(body);
  EXPECT_EQ(caldavtest::PropertyValue(object, L"SUMMARY"), p.summary);
  EXPECT_EQ(caldavtest::PropertyValue(object, L"LOCATION"), p.location);
  EXPECT_NE(body.find("SUMMARY:" + std::string(67, 'x') + "\r\n " + std::string(13, 'x') + "\r\n"), std::string::npos);
  for (const char* absent : {"RRULE", "VALARM", "ACTION"}) EXPECT_EQ(body.find(absent), std::string::npos) << absent;
}

// An asynchronous request reaches its callback on an engine thread with the reply parsed into
// a fresh record that carries the user data.
TEST_F(CalDavWire, AsyncReplyReachesTheCallback) {
  CannedServer server({Reply207("<X:multistatus xmlns:X=\"DAV:\"><X:response><X:href>/h/</X:href><X:propstat>"
                                "<X:status>HTTP/1.1 200 OK</X:status></X:propstat></X:response></X:multistatus>")});
  CCalDav::InitCalDav(kAccount, plat::FromUtf8(server.Url("")), kToken, kDevice);
  using Got = Delivered<tagDetectResourcetypeSupportedRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CALDAV_DETECT_RESOURCETYPE_SUPPORTED);
  int marker = 0;
  tagDetectResourcetypeSupportedRet untouched;
  ASSERT_EQ(CCalDav::DetectResourcetypeSupported(caldavtest::Depth<tagDetectResourcetypeSupportedPara>(L"0"), untouched, &Got::On, &marker), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().href, L"/h/");
  EXPECT_EQ(Got::Last().status, 200);
  EXPECT_EQ(Got::Last().userData, &marker);
  EXPECT_NE(Got::Thread(), std::this_thread::get_id());
  EXPECT_EQ(untouched.href, L"");
}

// A failed exchange: the synchronous call gives the transport status with the record
// untouched, the asynchronous one hands it to the callback with only userData set.
TEST_F(CalDavWire, FailedExchangeGivesTheTransportStatus) {
  const int port = support::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  CCalDav::InitCalDav(kAccount, L"http://127.0.0.1:" + std::to_wstring(port), kToken, kDevice);
  tagIncrementalSyncRequestRet ret;
  ret.syncToken = L"kept";
  const int status = CCalDav::IncrementalSyncRequest(caldavtest::Depth<tagIncrementalSyncRequestPara>(L"1"), ret, nullptr, nullptr);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_EQ(ret.syncToken, L"kept");

  using Got = Delivered<tagIncrementalSyncRequestRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CALDAV_INCREMENTAL_SYNC_REQUEST);
  int marker = 0;
  ASSERT_EQ(CCalDav::IncrementalSyncRequest(caldavtest::Depth<tagIncrementalSyncRequestPara>(L"1"), ret, &Got::On, &marker), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), status);
  EXPECT_EQ(Got::Last().userData, &marker);
  EXPECT_TRUE(Got::Last().items.empty());
}

// Every calendar operation code has its dispatcher row.
TEST(CalDavRows, EveryCodeHasARow) {
  for (int code = EN_CALDAV_DETECT_OPTIONS_AND_DAV; code <= EN_CALDAV_CONDITION_QUERY; ++code) {
    EXPECT_NE(CDispatchTable::Find(code), nullptr) << code;
  }
}

}  // namespace
