#include <gtest/gtest.h>

#include "CalDav/CalDav.h"
#include "service/DiskFixture.h"
#include "service/ServiceEmulator.h"

namespace {

// Before InitCalDav (in a process of its own) every operation gives -2, synchronous or not,
// and no callback follows.
TEST(CalDavNotInit, EveryOperationRefusedWithoutSession) {
  const auto refused = [] {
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
    const int results[] = {
        CCalDav::DetectOptionsAndDAV({}, options, nullptr, nullptr),
        CCalDav::DetectResourcetypeSupported({}, resource, nullptr, nullptr),
        CCalDav::DetectHomeSetInBoxOutBox({}, home, nullptr, nullptr),
        CCalDav::CreateNewCalendarEvent(event, created, nullptr, nullptr),
        CCalDav::CreateNewCalendarEvent(event, created, &Got::On, nullptr),
        CCalDav::UpdateCalendarEvent({}, updated, nullptr, nullptr),
        CCalDav::DeleteCalendarEvent({}, deleted, nullptr, nullptr),
        CCalDav::PushNotification({}, pushed, nullptr, nullptr),
        CCalDav::RemindNotification({}, reminded, nullptr, nullptr),
        CCalDav::IncrementalSyncRequest({}, synced, nullptr, nullptr),
        CCalDav::MultigetQuery({}, got, nullptr, nullptr),
        CCalDav::ConditionQuery({}, queried, nullptr, nullptr),
    };
    for (int result : results) {
      if (result != -2) return false;
    }
    return Got::Calls() == 0;
  };
  EXPECT_IN_FRESH_PROCESS(refused());
}

}  // namespace
