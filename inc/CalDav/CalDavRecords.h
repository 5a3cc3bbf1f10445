#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Records of the calendar operations. Parameter records are read only; result records are
// the caller's (synchronous calls) or built afresh by the dispatcher for each reply and
// valid only during the callback.

// The head of every calendar result record. The dispatcher writes the request's user data
// into userData before the reply is read; no calendar operation touches desc.
struct tagCalDavRetHead {
  void* userData = nullptr;
  std::wstring desc;
};

// OPTIONS on the principal: nothing of the record is read.
struct tagDetectOptionsAndDAVPara {};

// The reply's "Allow" and "DAV" header values with every blank and tab removed; a header
// the reply lacks leaves its field as it was.
struct tagDetectOptionsAndDAVRet : tagCalDavRetHead {
  std::wstring allow;
  std::wstring dav;
};

// PROPFIND on the calendar collection: the Depth value and the contents of the property
// elements (usually empty).
struct tagDetectResourcetypeSupportedPara {
  std::wstring depth;
  std::wstring resourcetype;
  std::wstring owner;
  std::wstring supportedReportSet;
  std::wstring supportedCalendarComponentSet;
  std::wstring getctag;
};

// The href of the reply's first response and the status of its first propstat.
struct tagDetectResourcetypeSupportedRet : tagCalDavRetHead {
  std::wstring href;
  std::int32_t status = 0;
};

// PROPFIND on the principal; reserved is not read.
struct tagDetectHomeSetInBoxOutBoxPara {
  std::wstring reserved;
  std::wstring depth;
  std::wstring calendarHomeSet;
  std::wstring calendarUserAddressSet;
  std::wstring scheduleInboxUrl;
  std::wstring scheduleOutboxUrl;
};

// Only the status is reported; text stays as constructed.
struct tagDetectHomeSetInBoxOutBoxRet : tagCalDavRetHead {
  std::wstring text;
};

// An event as one iCalendar object; create and update have the same fields after the first.
// Text fields (summary, description, location, alarmDescription) may hold any text; every
// other field is one line of iCalendar value text (date-times such as 20150301T090000) and
// must not hold CR or LF. uid names the resource (uid + ".ics") and must not be empty nor
// hold "/". extraText is raw iCalendar put between the end of the event and the end of the
// calendar. ifNoneMatch goes out as "If-None-Match" ("*" refuses an existing resource).
struct tagCreateNewCalendarEventPara {
  std::wstring ifNoneMatch;
  std::wstring created;
  std::wstring lastModified;
  std::wstring dtStamp;
  std::wstring uid;
  std::wstring summary;
  std::wstring description;
  std::wstring dtStart;
  std::wstring dtEnd;
  std::wstring location;
  std::wstring alarmAction;
  std::wstring alarmTrigger;
  std::wstring alarmDescription;
  std::wstring rrule;  // no RRULE line when empty
  bool hasAlarm = false;
  std::wstring extraText;
};

// etag goes out as "If-Match", in double quotes unless it is quoted already.
struct tagUpdateCalendarEventPara {
  std::wstring etag;
  std::wstring created;
  std::wstring lastModified;
  std::wstring dtStamp;
  std::wstring uid;
  std::wstring summary;
  std::wstring description;
  std::wstring dtStart;
  std::wstring dtEnd;
  std::wstring location;
  std::wstring alarmAction;
  std::wstring alarmTrigger;
  std::wstring alarmDescription;
  std::wstring rrule;  // no RRULE line when empty
  bool hasAlarm = false;
  std::wstring extraText;
};

struct tagDeleteCalendarEventPara {
  std::wstring uid;
  std::wstring etag;
};

struct tagPushNotificationPara {
  std::int32_t eventId = 0;
  std::wstring dtStamp;
  std::wstring href;  // path of the changed resource
};

struct tagRemindNotificationPara {
  std::int32_t eventId = 0;
  std::wstring uid;
};

struct tagCreateNewCalendarEventRet : tagCalDavRetHead {};
struct tagUpdateCalendarEventRet : tagCalDavRetHead {};
struct tagDeleteCalendarEventRet : tagCalDavRetHead {};
struct tagPushNotificationRet : tagCalDavRetHead {};
struct tagRemindNotificationRet : tagCalDavRetHead {};

// REPORT sync-collection: what changed since syncToken (empty: everything).
struct tagIncrementalSyncRequestPara {
  std::wstring depth;
  std::wstring syncToken;
  std::wstring syncLevel;
  std::wstring getcontenttype;
  std::wstring getetag;
};

// One response of a sync reply. status is that of the first propstat, or of the response
// itself when it has none (a removed event); -1 without a status text. error is read only
// for responses without propstat.
struct tagIncrementalSyncItem {
  std::wstring uid;  // from the href; empty when it names no ".ics" resource
  std::wstring contentType;
  std::wstring etag;
  std::int32_t status = -1;
  std::wstring error;
};

// New items are appended after those already in the record; syncToken is the reply's new
// token (empty when it has none).
struct tagIncrementalSyncRequestRet : tagCalDavRetHead {
  std::vector<tagIncrementalSyncItem> items;
  std::wstring syncToken;
};

// REPORT calendar-multiget of the events named by uids (without ".ics").
struct tagMultigetQueryPara {
  std::wstring reserved;
  std::wstring depth;
  std::wstring getetag;
  std::wstring calendarData;
  std::vector<std::wstring> uids;
};

// One response of a multiget or query reply; status and error as in tagIncrementalSyncItem.
struct tagMultigetItem {
  std::wstring uid;
  std::wstring calendarData;  // the event's whole iCalendar text
  std::wstring etag;
  std::int32_t status = -1;
  std::wstring error;
};
using tagConditionQueryItem = tagMultigetItem;

struct tagMultigetQueryRet : tagCalDavRetHead {
  std::vector<tagMultigetItem> items;
};

// REPORT calendar-query of the events in the time range start to end (iCalendar UTC
// date-times such as 20150301T000000Z).
struct tagConditionQueryPara {
  std::wstring reserved;
  std::wstring depth;
  std::wstring getetag;
  std::wstring calendarData;
  std::wstring start;
  std::wstring end;
};

struct tagConditionQueryRet : tagCalDavRetHead {
  std::vector<tagConditionQueryItem> items;
};
