#pragma once

#include <string>

#include "CalDav/CalDavRecords.h"
#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/CallbackCode.h"

class CRequestFrame;

// The calendar client: CalDAV requests on the logged-in account's principal
// (base + "/cal/dav/user/86" + account) and its calendar collection (principal +
// "/calendar/"), where each event is the resource uid + ".ics". All members are static.
//
// Every operation takes (parameter record, result record, callback, user data). With a
// callback it is asynchronous: the result is 0 when the request was queued, -1 when not;
// the record passed in is not touched, and the reply reaches the callback on an engine
// thread with a fresh record whose userData is the user data (the caller has filed the
// callback under the operation's code). Without a callback it blocks until the exchange
// ends: a failed exchange gives its transport status with the record untouched, a reply the
// parser's result. Before InitCalDav every operation gives -2 and sends nothing.
//
// Results of the parsers: 0 for an HTTP status from 200 to 299 (the record filled), any
// other status as it is (the record untouched); the multistatus readers of the REPORT
// operations give -1 for a reply without a DAV multistatus root.
class ORVANE_EXPORT CCalDav {
 public:
  CCalDav() = delete;

  // Stores the account, the base address (the "CAL_HTTP" setting) and the header block built
  // from the token and device id; the last call wins, requests under way keep what they took.
  // Hooked into CAas::InitServer. Logs the account and the address, never the token.
  static void InitCalDav(const std::wstring& account, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId);

  // OPTIONS on the principal.
  static int DetectOptionsAndDAV(const tagDetectOptionsAndDAVPara& para, tagDetectOptionsAndDAVRet& ret,
                                 RequestCallback<tagDetectOptionsAndDAVRet> callback, void* userData);
  // PROPFIND on the calendar collection. The PROPFIND and REPORT operations give -1, nothing
  // sent, for a depth holding CR or LF.
  static int DetectResourcetypeSupported(const tagDetectResourcetypeSupportedPara& para,
                                         tagDetectResourcetypeSupportedRet& ret,
                                         RequestCallback<tagDetectResourcetypeSupportedRet> callback, void* userData);
  // PROPFIND on the principal.
  static int DetectHomeSetInBoxOutBox(const tagDetectHomeSetInBoxOutBoxPara& para, tagDetectHomeSetInBoxOutBoxRet& ret,
                                      RequestCallback<tagDetectHomeSetInBoxOutBoxRet> callback, void* userData);

  // PUT of the event's calendar object. -1, nothing sent, for an empty uid, a uid holding
  // "/", or a one-line field (or the condition) holding CR or LF.
  static int CreateNewCalendarEvent(const tagCreateNewCalendarEventPara& para, tagCreateNewCalendarEventRet& ret,
                                    RequestCallback<tagCreateNewCalendarEventRet> callback, void* userData);
  static int UpdateCalendarEvent(const tagUpdateCalendarEventPara& para, tagUpdateCalendarEventRet& ret,
                                 RequestCallback<tagUpdateCalendarEventRet> callback, void* userData);
  // DELETE of uid + ".ics"; -1, nothing sent, for a uid holding "/" or an etag holding CR or LF.
  static int DeleteCalendarEvent(const tagDeleteCalendarEventPara& para, tagDeleteCalendarEventRet& ret,
                                 RequestCallback<tagDeleteCalendarEventRet> callback, void* userData);
  // PUT of a notification text to the calendar collection.
  static int PushNotification(const tagPushNotificationPara& para, tagPushNotificationRet& ret,
                              RequestCallback<tagPushNotificationRet> callback, void* userData);
  static int RemindNotification(const tagRemindNotificationPara& para, tagRemindNotificationRet& ret,
                                RequestCallback<tagRemindNotificationRet> callback, void* userData);

  // REPORT on the calendar collection. MultigetQuery gives -1, nothing sent, when a uid
  // holds "/", CR or LF.
  static int IncrementalSyncRequest(const tagIncrementalSyncRequestPara& para, tagIncrementalSyncRequestRet& ret,
                                    RequestCallback<tagIncrementalSyncRequestRet> callback, void* userData);
  static int MultigetQuery(const tagMultigetQueryPara& para, tagMultigetQueryRet& ret,
                           RequestCallback<tagMultigetQueryRet> callback, void* userData);
  static int ConditionQuery(const tagConditionQueryPara& para, tagConditionQueryRet& ret,
                            RequestCallback<tagConditionQueryRet> callback, void* userData);

  // The parsers of the synchronous road and of the dispatcher: (reply body, reply header
  // block, record).
  static int ParseDetectOptionsAndDAV(const std::wstring& body, const std::wstring& headers,
                                      tagDetectOptionsAndDAVRet& ret);
  static int ParseDetectResourcetypeSupported(const std::wstring& body, const std::wstring& headers,
                                              tagDetectResourcetypeSupportedRet& ret);
  static int ParseDetectHomeSetInBoxOutBox(const std::wstring& body, const std::wstring& headers,
                                           tagDetectHomeSetInBoxOutBoxRet& ret);
  static int ParseCreateNewCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                         tagCreateNewCalendarEventRet& ret);
  static int ParseUpdateCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                      tagUpdateCalendarEventRet& ret);
  static int ParseDeleteCalendarEvent(const std::wstring& body, const std::wstring& headers,
                                      tagDeleteCalendarEventRet& ret);
  static int ParsePushNotification(const std::wstring& body, const std::wstring& headers, tagPushNotificationRet& ret);
  static int ParseRemindNotification(const std::wstring& body, const std::wstring& headers,
                                     tagRemindNotificationRet& ret);
  static int ParseIncrementalSyncRequest(const std::wstring& body, const std::wstring& headers,
                                         tagIncrementalSyncRequestRet& ret);
  static int ParseMultigetQuery(const std::wstring& body, const std::wstring& headers, tagMultigetQueryRet& ret);
  static int ParseConditionQuery(const std::wstring& body, const std::wstring& headers, tagConditionQueryRet& ret);

 private:
  template <class Ret>
  using Parser = int (*)(const std::wstring& body, const std::wstring& headers, Ret& ret);

  static CRequestFrame& Frame();

  // The value of the first header line whose name (with its colon, as "Allow:") matches
  // name without case, with every blank and tab removed; out stays as it was when there is
  // none or the line has no CR LF.
  static void FindHeaderOption(const std::wstring& name, const std::wstring& headers, std::wstring& out);

  // The request road of every operation (CalDavRun.h): the session taken once, -2 before
  // InitCalDav, -1 when build refuses the parameters (it logs why), then the request and,
  // for a synchronous reply, the parser.
  template <class Ret, class Build>
  static int Run(const char* operation, EN_CALLBACK code, Ret& ret, RequestCallback<Ret> callback, void* userData,
                 Parser<Ret> parse, Build build);
};
