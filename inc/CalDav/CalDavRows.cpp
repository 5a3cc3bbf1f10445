#include "CalDav/CalDav.h"
#include "server/src/dispatch/DispatchTable.h"

namespace {

// The row of a calendar operation: a fresh record with the request's user data, the parser
// on the body and header block when a reply arrived, the callback with the result.
template <class Ret>
DispatchRow CalDavRow(int (*parse)(const std::wstring& body, const std::wstring& headers, Ret& ret)) {
  return [parse](const DispatchReply& reply) {
    Ret record{};
    record.userData = reply.userData;
    const int result = reply.status == 0 ? parse(reply.body, reply.headers, record) : reply.status;
    if (reply.callback != nullptr) reinterpret_cast<RequestCallback<Ret>>(reply.callback)(result, record);
  };
}

const bool kRows = CDispatchTable::AddRows({
    {EN_CALDAV_DETECT_OPTIONS_AND_DAV, CalDavRow(&CCalDav::ParseDetectOptionsAndDAV)},
    {EN_CALDAV_DETECT_RESOURCETYPE_SUPPORTED, CalDavRow(&CCalDav::ParseDetectResourcetypeSupported)},
    {EN_CALDAV_DETECT_HOMESET_INBOX_OUTBOX, CalDavRow(&CCalDav::ParseDetectHomeSetInBoxOutBox)},
    {EN_CALDAV_CREATE_NEW_CALENDAR_EVENT, CalDavRow(&CCalDav::ParseCreateNewCalendarEvent)},
    {EN_CALDAV_UPDATE_CALENDAR_EVENT, CalDavRow(&CCalDav::ParseUpdateCalendarEvent)},
    {EN_CALDAV_DELETE_CALENDAR_EVENT, CalDavRow(&CCalDav::ParseDeleteCalendarEvent)},
    {EN_CALDAV_PUSH_NOTIFICATION, CalDavRow(&CCalDav::ParsePushNotification)},
    {EN_CALDAV_REMIND_NOTIFICATION, CalDavRow(&CCalDav::ParseRemindNotification)},
    {EN_CALDAV_INCREMENTAL_SYNC_REQUEST, CalDavRow(&CCalDav::ParseIncrementalSyncRequest)},
    {EN_CALDAV_MULTIGET_QUERY, CalDavRow(&CCalDav::ParseMultigetQuery)},
    {EN_CALDAV_CONDITION_QUERY, CalDavRow(&CCalDav::ParseConditionQuery)},
});

}  // namespace
