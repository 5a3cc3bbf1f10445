// Replies of the calendar class: every CalDAV row of the dispatcher's table (the options
// and DAV headers, the PROPFIND and REPORT multistatus documents, the event writes), the
// input a response (header block, blank line, body).

#include <cstdint>

#include "CalDav/CalDav.h"
#include "ReplyFuzz.h"
#include "server/src/dispatch/CallbackCode.h"

namespace {

const fuzz::Operation& RowOf(std::uint8_t pick) {
  using namespace fuzz;
  static const Operation kRows[] = {
      Op(EN_CALDAV_DETECT_OPTIONS_AND_DAV, &OnRecord<tagDetectOptionsAndDAVRet>),
      Op(EN_CALDAV_DETECT_RESOURCETYPE_SUPPORTED, &OnRecord<tagDetectResourcetypeSupportedRet>),
      Op(EN_CALDAV_DETECT_HOMESET_INBOX_OUTBOX, &OnRecord<tagDetectHomeSetInBoxOutBoxRet>),
      Op(EN_CALDAV_CREATE_NEW_CALENDAR_EVENT, &OnRecord<tagCreateNewCalendarEventRet>),
      Op(EN_CALDAV_UPDATE_CALENDAR_EVENT, &OnRecord<tagUpdateCalendarEventRet>),
      Op(EN_CALDAV_DELETE_CALENDAR_EVENT, &OnRecord<tagDeleteCalendarEventRet>),
      Op(EN_CALDAV_PUSH_NOTIFICATION, &OnRecord<tagPushNotificationRet>),
      Op(EN_CALDAV_REMIND_NOTIFICATION, &OnRecord<tagRemindNotificationRet>),
      Op(EN_CALDAV_INCREMENTAL_SYNC_REQUEST, &OnRecord<tagIncrementalSyncRequestRet>),
      Op(EN_CALDAV_MULTIGET_QUERY, &OnRecord<tagMultigetQueryRet>),
      Op(EN_CALDAV_CONDITION_QUERY, &OnRecord<tagConditionQueryRet>),
  };
  return Pick(kRows, pick);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartReplyTarget("caldav_multistatus");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DispatchPickAsResponse(&RowOf, data, size);
  return 0;
}
