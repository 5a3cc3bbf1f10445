#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalDav/CalDav.h"
#include "CalDavFixture.h"
#include "plat/Text.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "service/ServiceEmulator.h"

namespace {

using caldavtest::CalDavTest;
using caldavtest::Event;

class CalDavRadicale : public CalDavTest {
 protected:
  // Everything the calendar holds since token (empty: all of it); the new token in token.
  static std::vector<tagIncrementalSyncItem> Sync(std::wstring& token) {
    tagIncrementalSyncRequestRet ret;
    EXPECT_EQ(CCalDav::IncrementalSyncRequest({L"1", token, L"1", L"", L""}, ret, nullptr, nullptr), 0);
    token = ret.syncToken;
    return ret.items;
  }

  static tagMultigetItem Get(const std::wstring& uid) {
    tagMultigetQueryRet ret;
    EXPECT_EQ(CCalDav::MultigetQuery({L"", L"1", L"", L"", {uid}}, ret, nullptr, nullptr), 0);
    return ret.items.empty() ? tagMultigetItem{} : ret.items.front();
  }

  static int Create(const tagCreateNewCalendarEventPara& para) {
    tagCreateNewCalendarEventRet ret;
    return CCalDav::CreateNewCalendarEvent(para, ret, nullptr, nullptr);
  }
};

// Discovery on the server: its Allow and DAV headers, and the collection's own href and
// status from a multistatus that uses "DAV:" as its default namespace.
TEST_F(CalDavRadicale, Discovery) {
  tagDetectOptionsAndDAVRet options;
  ASSERT_EQ(CCalDav::DetectOptionsAndDAV({}, options, nullptr, nullptr), 0);
  EXPECT_NE(options.allow.find(L"PROPFIND,PROPPATCH,PUT,REPORT"), std::wstring::npos) << options.allow;
  EXPECT_NE(options.dav.find(L"calendar-access"), std::wstring::npos) << options.dav;

  tagDetectResourcetypeSupportedRet resource;
  ASSERT_EQ(CCalDav::DetectResourcetypeSupported(caldavtest::Depth<tagDetectResourcetypeSupportedPara>(L"0"), resource, nullptr, nullptr), 0);
  EXPECT_EQ(resource.href, plat::FromUtf8(caldavtest::kCalendarPath));
  EXPECT_EQ(resource.status, 200);

  tagDetectHomeSetInBoxOutBoxRet home;
  EXPECT_EQ(CCalDav::DetectHomeSetInBoxOutBox(caldavtest::Depth<tagDetectHomeSetInBoxOutBoxPara>(L"0"), home, nullptr, nullptr), 0);
}

// The server checks the Basic credential: a wrong token is refused with its status, 401.
TEST_F(CalDavRadicale, WrongTokenRefused) {
  CCalDav::InitCalDav(caldavtest::kAccount, ServerBase(), L"stale", caldavtest::kDevice);
  tagDetectResourcetypeSupportedRet resource;
  EXPECT_EQ(CCalDav::DetectResourcetypeSupported(caldavtest::Depth<tagDetectResourcetypeSupportedPara>(L"0"), resource, nullptr, nullptr), 401);
  EXPECT_EQ(resource.href, L"");
}

// An event's life: created once (a second create with "*" is refused with 412), read back
// with its texts intact, updated with the etag the server gave (a stale one gives 412), then
// deleted; the sync reports the change and the removal.
TEST_F(CalDavRadicale, EventLifecycle) {
  tagCreateNewCalendarEventPara event = Event(L"e 1@x");
  event.summary = L"Plan, review; budget \\ " + std::wstring(30, L'\u4e2d');
  event.description = L"first\r\nsecond\nthird";
  event.location = L"Room 1, floor 2";
  ASSERT_EQ(Create(event), 0);
  EXPECT_EQ(Create(event), 412);

  std::wstring token;
  const std::vector<tagIncrementalSyncItem> all = Sync(token);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].uid, L"e 1@x");
  EXPECT_EQ(all[0].status, 200);
  EXPECT_FALSE(all[0].etag.empty());
  EXPECT_FALSE(token.empty());

  const tagMultigetItem got = Get(L"e 1@x");
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.etag, all[0].etag);
  EXPECT_EQ(caldavtest::PropertyValue(got.calendarData, L"SUMMARY"), event.summary);
  EXPECT_EQ(caldavtest::PropertyValue(got.calendarData, L"DESCRIPTION"), L"first\nsecond\nthird");
  EXPECT_EQ(caldavtest::PropertyValue(got.calendarData, L"LOCATION"), event.location);

  event.summary = L"Moved";
  tagUpdateCalendarEventRet updated;
  EXPECT_EQ(CCalDav::UpdateCalendarEvent(caldavtest::UpdateOf(event, L"stale"), updated, nullptr, nullptr), 412);
  ASSERT_EQ(CCalDav::UpdateCalendarEvent(caldavtest::UpdateOf(event, got.etag), updated, nullptr, nullptr), 0);
  const tagMultigetItem moved = Get(L"e 1@x");
  EXPECT_EQ(caldavtest::PropertyValue(moved.calendarData, L"SUMMARY"), L"Moved");

  tagDeleteCalendarEventRet deleted;
  EXPECT_EQ(CCalDav::DeleteCalendarEvent({L"e 1@x", got.etag}, deleted, nullptr, nullptr), 412);
  ASSERT_EQ(CCalDav::DeleteCalendarEvent({L"e 1@x", moved.etag}, deleted, nullptr, nullptr), 0);
  const std::vector<tagIncrementalSyncItem> changes = Sync(token);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].uid, L"e 1@x");
  EXPECT_EQ(changes[0].status, 404);
  EXPECT_EQ(changes[0].etag, L"");
}

// The time-range query finds the events that overlap the range and no other.
TEST_F(CalDavRadicale, QueryByTimeRange) {
  ASSERT_EQ(Create(Event(L"march", L"20150301T090000Z", L"20150301T100000Z")), 0);
  ASSERT_EQ(Create(Event(L"april", L"20150401T090000Z", L"20150401T100000Z")), 0);
  tagConditionQueryRet ret;
  ASSERT_EQ(CCalDav::ConditionQuery({L"", L"1", L"", L"", L"20150301T000000Z", L"20150302T000000Z"}, ret, nullptr,
                                    nullptr),
            0);
  ASSERT_EQ(ret.items.size(), 1u);
  EXPECT_EQ(ret.items[0].uid, L"march");
  EXPECT_EQ(ret.items[0].status, 200);
  EXPECT_EQ(caldavtest::PropertyValue(ret.items[0].calendarData, L"UID"), L"march");
}

// A multiget of an event that does not exist reports it with a 404 of its own.
TEST_F(CalDavRadicale, MultigetOfMissingEvent) {
  ASSERT_EQ(Create(Event(L"here")), 0);
  tagMultigetQueryRet ret;
  ASSERT_EQ(CCalDav::MultigetQuery({L"", L"1", L"", L"", {L"here", L"gone"}}, ret, nullptr, nullptr), 0);
  ASSERT_EQ(ret.items.size(), 2u);
  const bool hereFirst = ret.items[0].uid == L"here";
  const tagMultigetItem& here = ret.items[hereFirst ? 0 : 1];
  const tagMultigetItem& gone = ret.items[hereFirst ? 1 : 0];
  EXPECT_EQ(here.status, 200);
  EXPECT_EQ(caldavtest::PropertyValue(here.calendarData, L"UID"), L"here");
  EXPECT_EQ(gone.uid, L"gone");
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.calendarData, L"");
}

// The asynchronous road against the server: the callback gets the parsed sync reply.
TEST_F(CalDavRadicale, AsyncSync) {
  ASSERT_EQ(Create(Event(L"async")), 0);
  using Got = Delivered<tagIncrementalSyncRequestRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CALDAV_INCREMENTAL_SYNC_REQUEST);
  tagIncrementalSyncRequestRet untouched;
  int marker = 0;
  ASSERT_EQ(CCalDav::IncrementalSyncRequest({L"1", L"", L"1", L"", L""}, untouched, &Got::On, &marker), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  ASSERT_EQ(Got::Last().items.size(), 1u);
  EXPECT_EQ(Got::Last().items[0].uid, L"async");
  EXPECT_EQ(Got::Last().userData, &marker);
  EXPECT_TRUE(untouched.items.empty());
}

// A notification is no calendar object: the server refuses it with a client-error status,
// which the asynchronous road hands to the callback as it is.
TEST_F(CalDavRadicale, NotificationRefusedByTheServer) {
  tagRemindNotificationRet ret;
  const int status = CCalDav::RemindNotification({1, L"x"}, ret, nullptr, nullptr);
  EXPECT_GE(status, 400);
  EXPECT_LT(status, 500);
  using Got = Delivered<tagRemindNotificationRet>;
  Got::Reset();
  CServerCallBack::AddCallback(AsCallback(&Got::On), EN_CALDAV_REMIND_NOTIFICATION);
  ASSERT_EQ(CCalDav::RemindNotification({1, L"x"}, ret, &Got::On, nullptr), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), status);
}

}  // namespace
