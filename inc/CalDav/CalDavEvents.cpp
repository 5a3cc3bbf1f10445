/*
 * Creates, changes and deletes calendar events and sends notification texts. Create and update
 * turn their record into one iCalendar object and PUT it at the address made from the uid, each
 * with its own precondition header; delete sends just the address and the etag. Values that cannot
 * go out are refused in the builder, before anything is sent. The notification calls PUT a small
 * text with XML inside to the collection itself. The parsers here report the reply's status and
 * leave the records alone.
 */
#include "CalDav/CalDav.h"
#include "CalDav/CalDavRun.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "CalDav/DavPath.h"
#include "CalDav/ICalText.h"
#include "server/src/log/Log.h"

namespace {

// A zone without daylight saving: the offset is +0800 on both sides of its single transition, so
// one STANDARD part describes it. Every line has its CR LF, so the block can be appended as it is.
constexpr wchar_t kTimeZone[] =
    L"BEGIN:VTIMEZONE\r\n"
    L"TZID:Asia/Shanghai\r\n"
    L"X-LIC-LOCATION:Asia/Shanghai\r\n"
    L"BEGIN:STANDARD\r\n"
    L"TZOFFSETFROM:+0800\r\n"
    L"TZOFFSETTO:+0800\r\n"
    L"TZNAME:CST\r\n"
    L"DTSTART:19700101T000000\r\n"
    L"END:STANDARD\r\n"
    L"END:VTIMEZONE\r\n";

// For free text: the value is escaped before it becomes a content line, which is why
// EventFieldsFit does not check these fields. The name is passed with its colon.
std::wstring Text(std::wstring_view name, const std::wstring& value) {
  return ical::ContentLine(name, ical::EscapeText(value));
}

// The calendar object of an event (create and update have the same fields).
template <class Para>
std::wstring CalendarObject(const Para& p) {
  std::wstring out = L"BEGIN:VCALENDAR\r\nPRODID:-//Zentrix Inc//XJV Calendar //EN\r\nVERSION:2.0\r\n";
  out += kTimeZone;
  out += L"BEGIN:VEVENT\r\n";
  // Values given straight to ContentLine are not escaped, so EventFieldsFit must have accepted
  // them first. A dtStart of 20150301T090000 becomes the line DTSTART:20150301T090000.
  out += ical::ContentLine(L"DTSTART:", p.dtStart) + ical::ContentLine(L"DTEND:", p.dtEnd);
  out += ical::ContentLine(L"DTSTAMP:", p.dtStamp) + ical::ContentLine(L"UID:", p.uid);
  out += ical::ContentLine(L"CREATED:", p.created) + Text(L"DESCRIPTION:", p.description);
  out += ical::ContentLine(L"LAST-MODIFIED:", p.lastModified) + Text(L"LOCATION:", p.location);
  out += Text(L"SUMMARY:", p.summary);
  // A recurrence rule needs at least a FREQ part, so a line without a value would not be valid
  // iCalendar.
  if (!p.rrule.empty()) out += ical::ContentLine(L"RRULE:", p.rrule);
  // An alarm is a component inside its event, so it has to be written before END:VEVENT.
  if (p.hasAlarm) {
    out += L"BEGIN:VALARM\r\n" + ical::ContentLine(L"ACTION:", p.alarmAction);
    out += Text(L"DESCRIPTION:", p.alarmDescription) + ical::ContentLine(L"TRIGGER:", p.alarmTrigger);
    out += L"END:VALARM\r\n";
  }
  // extraText is inserted unchanged and must bring its own final CR LF; otherwise END:VCALENDAR
  // would run on from its last line.
  out += L"END:VEVENT\r\n" + p.extraText + L"END:VCALENDAR\r\n";
  return out;
}

// Takes pointers because an initializer list of strings would copy every value.
bool AllSingleLine(std::initializer_list<const std::wstring*> values) {
  for (const std::wstring* value : values) {
    if (!ical::IsSingleLine(*value)) return false;
  }
  return true;
}

// The one-line values the object writes, and the condition header's value.
template <class Para>
bool EventFieldsFit(const Para& p, const std::wstring& condition) {
  // Keep this list in step with CalendarObject: a field written there without escaping belongs
  // here, or a line break in it would start a new property. The alarm values count only with
  // hasAlarm, since they are not written otherwise.
  return AllSingleLine({&condition, &p.created, &p.lastModified, &p.dtStamp, &p.uid, &p.dtStart, &p.dtEnd, &p.rrule}) &&
         (!p.hasAlarm || AllSingleLine({&p.alarmAction, &p.alarmTrigger}));
}

// An entity tag for If-Match: a value that is quoted already goes out as it is.
std::wstring EntityTag(const std::wstring& etag) {
  // The size test comes first so that front and back are not called on an empty string, and so
  // that a single quote character does not count as both the opening and the closing one. The
  // value abc goes out in quotes.
  const bool quoted = etag.size() >= 2 && etag.front() == L'"' && etag.back() == L'"';
  return quoted ? etag : L'"' + etag + L'"';
}

// Create, update and delete all build the address here, so the same uid reaches the same resource.
// The uid is encoded as one path segment and the suffix added afterwards: a1 gives the collection
// address followed by a1.ics.
std::wstring EventAddress(const CRequestFrame::State& state, const std::wstring& uid) {
  return davrequest::CollectionAddress(state) + davpath::EncodeSegment(uid) + L".ics";
}

// The PUT of create or update, or nullopt (logged) for parameters that cannot go out.
template <class Para>
std::optional<DavRequest> EventPut(const char* operation, const CRequestFrame::State& state, const Para& p,
                                   const std::wstring& condition, const std::wstring& header) {
  // Without this check the address would end in a bare ".ics".
  if (p.uid.empty()) {
    QS_LOG(LOG_ERROR, operation, L"UID is empty!");
    return std::nullopt;
  }
  // The header arrives with the condition already joined in, so the bare condition is passed along
  // for this check: a line break in it would start a further header line.
  if (!davpath::IsResourceName(p.uid) || !EventFieldsFit(p, condition)) {
    QS_LOG(LOG_ERROR, operation, L"a uid or one-line value that cannot go out");
    return std::nullopt;
  }
  return DavRequest{L"PUT", EventAddress(state, p.uid), header, CalendarObject(p)};
}

// Goes through the source once, one character at a time, so an ampersand it has just written is
// not escaped again: a<b becomes a&lt;b.
std::wstring XmlEscape(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The notification text around inner: the event id, then the XML document inside data.
std::wstring Notification(std::int32_t eventId, const std::wstring& inner) {
  // inner is inserted as it is, so callers must escape the values in it and end it with CR LF,
  // which puts the closing data tag on its own line.
  return L"<eventid>" + std::to_wstring(eventId) + L"</eventid>\r\n<data>\r\n" +
         L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + inner + L"</data>";
}

}  // namespace

int CCalDav::CreateNewCalendarEvent(const tagCreateNewCalendarEventPara& para, tagCreateNewCalendarEventRet& ret,
                                    RequestCallback<tagCreateNewCalendarEventRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::CreateNewCalendarEvent";
  return Run(kName, EN_CALDAV_CREATE_NEW_CALENDAR_EVENT, ret, callback, userData, &ParseCreateNewCalendarEvent,
             [&para](const CRequestFrame::State& state) {
               return EventPut(kName, state, para, para.ifNoneMatch, L"If-None-Match:" + para.ifNoneMatch);
             });
}

int CCalDav::UpdateCalendarEvent(const tagUpdateCalendarEventPara& para, tagUpdateCalendarEventRet& ret,
                                 RequestCallback<tagUpdateCalendarEventRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::UpdateCalendarEvent";
  return Run(kName, EN_CALDAV_UPDATE_CALENDAR_EVENT, ret, callback, userData, &ParseUpdateCalendarEvent,
             [&para](const CRequestFrame::State& state) {
               // If-Match lets the server apply the update only while its copy still has this
               // etag, so a change made in between is not overwritten; the reply is then 412.
               return EventPut(kName, state, para, para.etag, L"If-Match:" + EntityTag(para.etag));
             });
}

int CCalDav::DeleteCalendarEvent(const tagDeleteCalendarEventPara& para, tagDeleteCalendarEventRet& ret,
                                 RequestCallback<tagDeleteCalendarEventRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::DeleteCalendarEvent";
  // The lambda names its return type because its two returns, nullopt and a DavRequest, would
  // otherwise give different types.
  return Run(kName, EN_CALDAV_DELETE_CALENDAR_EVENT, ret, callback, userData, &ParseDeleteCalendarEvent,
             [&para](const CRequestFrame::State& state) -> std::optional<DavRequest> {
               if (!davpath::IsResourceName(para.uid) || !ical::IsSingleLine(para.etag)) {
                 QS_LOG(LOG_ERROR, kName, L"a uid or etag that cannot go out");
                 return std::nullopt;
               }
               return DavRequest{L"DELETE", EventAddress(state, para.uid), L"If-Match:" + EntityTag(para.etag), L""};
             });
}

int CCalDav::PushNotification(const tagPushNotificationPara& para, tagPushNotificationRet& ret,
                              RequestCallback<tagPushNotificationRet> callback, void* userData) {
  return Run("CCalDav::PushNotification", EN_CALDAV_PUSH_NOTIFICATION, ret, callback, userData, &ParsePushNotification,
             [&para](const CRequestFrame::State& state) {
               // Both values become element text in the body and never reach a header or the
               // address, so escaping is enough and this builder refuses nothing.
               const std::wstring inner =
                   L"<CS:notification xmlns:D=\"DAV:\" xmlns:CS=\"http://calendarserver.org/ns/\">\r\n"
                   L"<CS:dtstamp>" + XmlEscape(para.dtStamp) + L"</CS:dtstamp>\r\n"
                   L"<CS:resource-change>\r\n<CS:collection-changes>\r\n"
                   L"<D:href>" + XmlEscape(para.href) + L"</D:href>\r\n"
                   L"</CS:collection-changes>\r\n</CS:resource-change>\r\n</CS:notification>\r\n";
               return std::optional<DavRequest>(
                   {L"PUT", davrequest::CollectionAddress(state), L"", Notification(para.eventId, inner)});
             });
}

int CCalDav::RemindNotification(const tagRemindNotificationPara& para, tagRemindNotificationRet& ret,
                                RequestCallback<tagRemindNotificationRet> callback, void* userData) {
  return Run("CCalDav::RemindNotification", EN_CALDAV_REMIND_NOTIFICATION, ret, callback, userData,
             &ParseRemindNotification, [&para](const CRequestFrame::State& state) {
               const std::wstring inner = L"<uid>" + XmlEscape(para.uid) + L"</uid>\r\n";
               // The uid appears only in the text; the PUT goes to the collection, not to the
               // event's own resource, and carries no precondition.
               return std::optional<DavRequest>(
                   {L"PUT", davrequest::CollectionAddress(state), L"", Notification(para.eventId, inner)});
             });
}

// The record has no field for anything in the reply, so the status is the whole result: 201 gives
// 0, and 412 for a failed precondition comes back as 412.
int CCalDav::ParseCreateNewCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                         tagCreateNewCalendarEventRet&) {
  return davrequest::StatusOf("CCalDav::ParseCreateNewCalendarEvent", body, headers);
}

int CCalDav::ParseUpdateCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                      tagUpdateCalendarEventRet&) {
  return davrequest::StatusOf("CCalDav::ParseUpdateCalendarEvent", body, headers);
}

int CCalDav::ParseDeleteCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                      tagDeleteCalendarEventRet&) {
  return davrequest::StatusOf("CCalDav::ParseDeleteCalendarEvent", body, headers);
}

int CCalDav::ParsePushNotification(const std::wstring& body, const std::wstring& headers, tagPushNotificationRet&) {
  return davrequest::StatusOf("CCalDav::ParsePushNotification", body, headers);
}

int CCalDav::ParseRemindNotification(const std::wstring& body, const std::wstring& headers,
                                     tagRemindNotificationRet&) {
  return davrequest::StatusOf("CCalDav::ParseRemindNotification", body, headers);
}
