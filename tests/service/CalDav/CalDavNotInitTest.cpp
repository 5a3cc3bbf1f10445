#include <gtest/gtest.h>

#include "CalDav/CalDav.h"
#include "service/ServiceEmulator.h"

namespace {

// Runs before any test of the program initialises the class (this file links first).
// Before InitCalDav every operation gives -2, synchronous or not, and no callback follows.
TEST(CalDavNotInit, EveryOperationRefusedWithoutSession) {
  using Got = Delivered<tagCreateNewCalendarEventRet>;
  Got::Reset();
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
  tagCreateNewCalendarEventPara event;
  event.uid = L"a";
  EXPECT_EQ(CCalDav::DetectOptionsAndDAV({}, options, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::DetectResourcetypeSupported({}, resource, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::DetectHomeSetInBoxOutBox({}, home, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::CreateNewCalendarEvent(event, created, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::CreateNewCalendarEvent(event, created, &Got::On, nullptr), -2);
  EXPECT_EQ(CCalDav::UpdateCalendarEvent({}, updated, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::DeleteCalendarEvent({}, deleted, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::PushNotification({}, pushed, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::RemindNotification({}, reminded, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::IncrementalSyncRequest({}, synced, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::MultigetQuery({}, got, nullptr, nullptr), -2);
  EXPECT_EQ(CCalDav::ConditionQuery({}, queried, nullptr, nullptr), -2);
  EXPECT_EQ(Got::Calls(), 0);
}

}  // namespace
