#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalDav/CalDav.h"
#include "plat/Text.h"
#include "server/src/log/Log.h"
#include "service/LogFixture.h"

namespace {

constexpr wchar_t kOk[] = L"HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml\r\n\r\n";

// The Allow and DAV headers: the value of a line whose name matches without case at the
// line's start, blanks and tabs removed; other lines, a name inside another name or a line
// without its line end leave the field as it was.
TEST(CalDavReader, OptionsHeaders) {
  struct Case {
    const wchar_t* headers;
    const wchar_t* allow;
    const wchar_t* dav;
  };
  const std::vector<Case> cases = {
      {L"HTTP/1.1 200 OK\r\nAllow: OPTIONS, GET,\tHEAD\r\nDAV: 1, 2, calendar-access\r\n\r\n", L"OPTIONS,GET,HEAD",
       L"1,2,calendar-access"},
      {L"HTTP/1.1 200 OK\r\nallow: PUT\r\ndav: 1\r\n\r\n", L"PUT", L"1"},
      {L"HTTP/1.1 200 OK\r\nX-Allow: PUT\r\nX-Note: DAV: 3\r\n\r\n", L"old", L"old"},
      {L"HTTP/1.1 200 OK\r\nAllow: GET\r\nDAV: 1", L"GET", L"old"},
  };
  for (const Case& c : cases) {
    tagDetectOptionsAndDAVRet ret;
    ret.allow = ret.dav = L"old";
    EXPECT_EQ(CCalDav::ParseDetectOptionsAndDAV(L"", c.headers, ret), 0) << c.headers;
    EXPECT_EQ(ret.allow, c.allow) << c.headers;
    EXPECT_EQ(ret.dav, c.dav) << c.headers;
  }
}

// A status outside 200 to 299 is the result of every parser, the record left as it was; a
// header block without a status line gives -1.
TEST(CalDavReader, StatusRule) {
  const std::wstring body = L"<multistatus xmlns=\"DAV:\"><response><href>/x.ics</href></response></multistatus>";
  for (const auto& [headers, result] : std::vector<std::pair<std::wstring, int>>{
           {L"HTTP/1.1 404 Not Found\r\n\r\n", 404}, {L"HTTP/1.1 412 Precondition Failed\r\n\r\n", 412},
           {L"HTTP/1.1 302 Found\r\n\r\n", 302}, {L"", -1}}) {
    tagDetectOptionsAndDAVRet options;
    tagDetectResourcetypeSupportedRet resource;
    tagDetectHomeSetInBoxOutBoxRet home;
    tagCreateNewCalendarEventRet created;
    tagUpdateCalendarEventRet updated;
    tagDeleteCalendarEventRet deleted;
    tagPushNotificationRet pushed;
    tagRemindNotificationRet reminded;
    tagIncrementalSyncRequestRet synced;
    tagMultigetQueryRet got;
    tagConditionQueryRet queried;
    EXPECT_EQ(CCalDav::ParseDetectOptionsAndDAV(body, headers, options), result);
    EXPECT_EQ(CCalDav::ParseDetectResourcetypeSupported(body, headers, resource), result);
    EXPECT_EQ(CCalDav::ParseDetectHomeSetInBoxOutBox(body, headers, home), result);
    EXPECT_EQ(CCalDav::ParseCreateNewCalendarEvent(body, headers, created), result);
    EXPECT_EQ(CCalDav::ParseUpdateCalendarEvent(body, headers, updated), result);
    EXPECT_EQ(CCalDav::ParseDeleteCalendarEvent(body, headers, deleted), result);
    EXPECT_EQ(CCalDav::ParsePushNotification(body, headers, pushed), result);
    EXPECT_EQ(CCalDav::ParseRemindNotification(body, headers, reminded), result);
    EXPECT_EQ(CCalDav::ParseIncrementalSyncRequest(body, headers, synced), result);
    EXPECT_EQ(CCalDav::ParseMultigetQuery(body, headers, got), result);
    EXPECT_EQ(CCalDav::ParseConditionQuery(body, headers, queried), result);
    EXPECT_EQ(resource.href, L"");
    EXPECT_TRUE(synced.items.empty() && got.items.empty() && queried.items.empty());
  }
}

// The first response of a PROPFIND reply is read whatever prefix, or default namespace, the
// server bound to "DAV:"; elements of another namespace with the same names are not.
TEST(CalDavReader, PropfindReplyInAnyNamespaceForm) {
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> cases = {
      {L"prefix X", L"<X:multistatus xmlns:X=\"DAV:\"><X:response><X:href>/c/</X:href><X:propstat><X:prop/>"
                    L"<X:status>HTTP/1.1 200 OK</X:status></X:propstat></X:response></X:multistatus>"},
      {L"default", L"<?xml version='1.0'?><multistatus xmlns=\"DAV:\"><response><href>/c/</href><propstat>"
                   L"<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>"},
      {L"declared below the root",
       L"<d:multistatus xmlns:d=\"DAV:\"><response xmlns=\"DAV:\"><href>/c/</href><d:propstat>"
       L"<status xmlns=\"DAV:\">HTTP/1.1 200 OK</status></d:propstat></response></d:multistatus>"},
  };
  for (const auto& [name, body] : cases) {
    tagDetectResourcetypeSupportedRet ret;
    EXPECT_EQ(CCalDav::ParseDetectResourcetypeSupported(body, kOk, ret), 0) << name;
    EXPECT_EQ(ret.href, L"/c/") << name;
    EXPECT_EQ(ret.status, 200) << name;
  }
  for (const wchar_t* body : {L"<multistatus xmlns=\"urn:other\"><response><href>/c/</href></response></multistatus>",
                              L"<D:multistatus xmlns:D=\"DAV:\"></D:multistatus>", L"not xml",
                              L"<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/c/</D:href></D:response>"
                              L"</D:multistatus>"}) {
    tagDetectResourcetypeSupportedRet ret;
    ret.status = 7;
    EXPECT_EQ(CCalDav::ParseDetectResourcetypeSupported(body, kOk, ret), 0) << body;
    EXPECT_EQ(ret.status, 7) << body;
  }
}

// A sync reply: a changed event with its propstat, a removed one with a status of its own
// and an error, the collection itself with no uid, and the new token wherever it stands.
// Items are appended after those the record holds.
TEST(CalDavReader, SyncReply) {
  const std::wstring body =
      L"<d:multistatus xmlns:d=\"DAV:\"><d:sync-token>http://s/sync/2</d:sync-token>"
      L"<d:response><d:href>/cal/dav/user/86138/calendar/abc-1.ics</d:href><d:propstat><d:prop>"
      L"<d:getcontenttype>text/calendar</d:getcontenttype><d:getetag>\"e1\"</d:getetag></d:prop>"
      L"<d:status>HTTP/1.1 200 OK</d:status></d:propstat><d:propstat><d:status>HTTP/1.1 404 x</d:status>"
      L"</d:propstat></d:response>"
      L"<d:response><d:href>/cal/dav/user/86138/calendar/a%20b%40c.ics</d:href>"
      L"<d:status>HTTP/1.1 404 Not Found</d:status><d:error>gone</d:error></d:response>"
      L"<d:response><d:href>/cal/dav/user/86138/calendar/</d:href><d:propstat><d:prop/></d:propstat></d:response>"
      L"<d:response/></d:multistatus>";
  tagIncrementalSyncRequestRet ret;
  ret.items.emplace_back().uid = L"earlier";
  ret.syncToken = L"old";
  ASSERT_EQ(CCalDav::ParseIncrementalSyncRequest(body, kOk, ret), 0);
  ASSERT_EQ(ret.items.size(), 5u);
  EXPECT_EQ(ret.items[0].uid, L"earlier");
  EXPECT_EQ(ret.items[1].uid, L"abc-1");
  EXPECT_EQ(ret.items[1].contentType, L"text/calendar");
  EXPECT_EQ(ret.items[1].etag, L"\"e1\"");
  EXPECT_EQ(ret.items[1].status, 200);
  EXPECT_EQ(ret.items[2].uid, L"a b@c");
  EXPECT_EQ(ret.items[2].etag, L"");
  EXPECT_EQ(ret.items[2].status, 404);
  EXPECT_EQ(ret.items[2].error, L"gone");
  EXPECT_EQ(ret.items[3].uid, L"");
  EXPECT_EQ(ret.items[3].status, -1);
  EXPECT_EQ(ret.items[4].status, -1);
  EXPECT_EQ(ret.syncToken, L"http://s/sync/2");

  tagIncrementalSyncRequestRet empty;
  empty.syncToken = L"old";
  ASSERT_EQ(CCalDav::ParseIncrementalSyncRequest(L"<multistatus xmlns=\"DAV:\"/>", kOk, empty), 0);
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.syncToken, L"");
}

// Multiget and query replies with the CalDAV namespace under any prefix: calendar data, etag
// and status of the first propstat; calendar-data of another namespace is not read.
TEST(CalDavReader, CalendarDataReplies) {
  const std::vector<std::pair<const wchar_t*, std::wstring>> cases = {
      {L"d and cal", L"<d:multistatus xmlns:d=\"DAV:\" xmlns:cal=\"urn:ietf:params:xml:ns:caldav\"><d:response>"
                     L"<d:href>/c/e-1.ics</d:href><d:propstat><d:status>HTTP/1.1 200 OK</d:status><d:prop>"
                     L"<d:getetag>\"e1\"</d:getetag><cal:calendar-data>BEGIN:VCALENDAR&#13;\nEND:VCALENDAR"
                     L"</cal:calendar-data><calendar-data>no</calendar-data></d:prop></d:propstat></d:response>"
                     L"</d:multistatus>"},
      {L"defaults", L"<multistatus xmlns=\"DAV:\"><response><href>/c/e-1.ics</href><propstat><prop>"
                    L"<getetag>\"e1\"</getetag><calendar-data xmlns=\"urn:ietf:params:xml:ns:caldav\">"
                    L"<![CDATA[BEGIN:VCALENDAR\r\nEND:VCALENDAR]]></calendar-data></prop>"
                    L"<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>"},
  };
  for (const auto& [name, body] : cases) {
    tagMultigetQueryRet got;
    tagConditionQueryRet queried;
    ASSERT_EQ(CCalDav::ParseMultigetQuery(body, kOk, got), 0) << name;
    ASSERT_EQ(CCalDav::ParseConditionQuery(body, kOk, queried), 0) << name;
    for (const tagMultigetItem& item : {got.items.at(0), queried.items.at(0)}) {
      EXPECT_EQ(item.uid, L"e-1") << name;
      EXPECT_EQ(item.etag, L"\"e1\"") << name;
      EXPECT_EQ(item.status, 200) << name;
      EXPECT_EQ(item.calendarData.substr(0, 15), L"BEGIN:VCALENDAR") << name;
      EXPECT_NE(item.calendarData.find(L"END:VCALENDAR"), std::wstring::npos) << name;
    }
  }
}

// A 2xx reply that is not a DAV multistatus gives -1 to the REPORT readers.
TEST(CalDavReader, ReportReplyWithoutMultistatus) {
  for (const wchar_t* body : {L"", L"not xml", L"<multistatus/>", L"<multistatus xmlns=\"urn:x\"/>",
                              L"<D:multistatus xmlns:E=\"DAV:\"/>"}) {
    tagIncrementalSyncRequestRet synced;
    synced.syncToken = L"kept";
    tagMultigetQueryRet got;
    tagConditionQueryRet queried;
    EXPECT_EQ(CCalDav::ParseIncrementalSyncRequest(body, kOk, synced), -1) << body;
    EXPECT_EQ(CCalDav::ParseMultigetQuery(body, kOk, got), -1) << body;
    EXPECT_EQ(CCalDav::ParseConditionQuery(body, kOk, queried), -1) << body;
    EXPECT_EQ(synced.syncToken, L"kept");
  }
}

// Replies reach the log as sizes and codes: no calendar text, etag or href.
TEST(CalDavLog, RepliesLoggedAsSizes) {
  CLog::Instance()->SetLevel(LOG_TRACE);
  tagMultigetQueryRet got;
  CCalDav::ParseMultigetQuery(L"<multistatus xmlns=\"DAV:\"><response><href>/c/Secret-Uid-1.ics</href><propstat>"
                              L"<prop><getetag>Etag-22</getetag><calendar-data xmlns=\"urn:ietf:params:xml:ns:caldav\">"
                              L"SUMMARY:Private-33</calendar-data></prop></propstat></response></multistatus>",
                              kOk, got);
  tagDetectOptionsAndDAVRet options;
  CCalDav::ParseDetectOptionsAndDAV(L"Moved-44", L"HTTP/1.1 302 Found\r\nLocation: /Moved-44\r\n\r\n", options);
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  const std::string text = WaitForFileText(path, "CCalDav::ParseDetectOptionsAndDAV");
  EXPECT_NE(text.find("CCalDav::ParseMultigetQuery"), std::string::npos);
  EXPECT_NE(text.find("iRet=302"), std::string::npos);
  for (const char* secret : {"Secret-Uid-1", "Etag-22", "Private-33", "Moved-44"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
