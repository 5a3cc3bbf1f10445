/*
 * Exports message, mission, advert, configuration and calendar requests as plain functions, each
 * leading to a function of CIPublic, CIMarket or CCalDav. The callback travels two ways: untyped
 * and with its code to ForwardIfGiven, and in its own type, with userData, to the operation. The
 * operation sits in a lambda that captures by reference, so the lambda must be run before the
 * export returns and never stored. Most exports pass on a result record supplied by the caller;
 * five calendar calls have none and go through WithLocalRecord, which makes one. No state is kept
 * here between calls.
 */
#include "CalDav/CalDav.h"
#include "ExportFrame.h"
#include "QuorelSdk/SdkMarket.h"
#include "server/src/market/IMarket.h"
#include "server/src/public/IPublic.h"

using sdk::AsVoid;
using sdk::ForwardIfGiven;

namespace {
namespace market {

// The calendar operations whose result record the export owns: the caller sees the outcome
// only through the callback.
template <class Para, class Ret>
int WithLocalRecord(const char* name, EN_CALLBACK code,
                    int (*operation)(const Para&, Ret&, RequestCallback<Ret>, void*), const Para& para,
                    RequestCallback<Ret> callback, void* userData) {
  // Para and Ret are deduced from the operation as well as from the arguments, so pairing an
  // operation with another operation's callback or parameter type does not compile.
  return ForwardIfGiven(name, AsVoid(callback), code, [&] {
    // Made inside the lambda, so it exists only if the lambda is run and is gone once the
    // operation returns. An operation passed here must not keep the reference for later.
    Ret ret;
    return operation(para, ret, callback, userData);
  });
}

}  // namespace market
}  // namespace

// The one export here served by CIPublic, hence a code from the EN_PUBLIC group.
QUOREL_SDK_API int GetCommConfig(const std::wstring& version, tagConfigInfoRet& ret,
                                 RequestCallback<tagConfigInfoRet> callback, void* userData) {
  return ForwardIfGiven("GetCommConfig", AsVoid(callback), EN_PUBLIC_GETCOMMCONFIG,
                        [&] { return CIPublic::getCommConfig(version, ret, callback, userData); });
}

// Both account and ret are handed on by reference without a copy at this level, so ret stays the
// caller's own record.
QUOREL_SDK_API int GetPushMsg(const std::wstring& account, tagGetPushMsgRet& ret,
                              RequestCallback<tagGetPushMsgRet> callback, void* userData) {
  return ForwardIfGiven("GetPushMsg", AsVoid(callback), EN_MARKET_GETPUSHMSG,
                        [&] { return CIMarket::getPushMsg(account, ret, callback, userData); });
}

// Takes the same path as GetPushMsg, with a request structure in place of the bare account; req is
// const and reaches the operation unchanged.
QUOREL_SDK_API int RptClickMsg(const tagRptClickMsgReq& req, tagRptClickMsgRet& ret,
                               RequestCallback<tagRptClickMsgRet> callback, void* userData) {
  return ForwardIfGiven("RptClickMsg", AsVoid(callback), EN_MARKET_RPTCLICKMSG,
                        [&] { return CIMarket::rptClickMsg(req, ret, callback, userData); });
}

// The spelling "Misson" runs through the exported name, the record types and the callback code.
// Correcting it in the export alone would break callers that link to this name.
QUOREL_SDK_API int GetMissonInfo(const std::wstring& account, tagGetMissonInfoRet& ret,
                                 RequestCallback<tagGetMissonInfoRet> callback, void* userData) {
  return ForwardIfGiven("GetMissonInfo", AsVoid(callback), EN_MARKET_GETMISSONINFO,
                        [&] { return CIMarket::getMissonInfo(account, ret, callback, userData); });
}

QUOREL_SDK_API int RptMisson(const tagRptMissonReq& req, tagRptMissonRet& ret,
                             RequestCallback<tagRptMissonRet> callback, void* userData) {
  return ForwardIfGiven("RptMisson", AsVoid(callback), EN_MARKET_RPTMISSON,
                        [&] { return CIMarket::rptMisson(req, ret, callback, userData); });
}

// The code ends in an extra A, so unlike its neighbours it cannot be worked out from the export's
// name.
QUOREL_SDK_API int GetAdvert(const tagAdvertParam& param, tagAdvertRet& ret, RequestCallback<tagAdvertRet> callback,
                             void* userData) {
  return ForwardIfGiven("GetAdvert", AsVoid(callback), EN_MARKET_GETADVERTA,
                        [&] { return CIMarket::getAdvert(param, ret, callback, userData); });
}

// The calendar exports start here. The three Detect calls are independent at this level: none
// stores its findings for the next, so a caller that needs them in sequence must carry the results
// over itself.
QUOREL_SDK_API int DetectOptionsAndDAV(const tagDetectOptionsAndDAVPara& para, tagDetectOptionsAndDAVRet& ret,
                                       RequestCallback<tagDetectOptionsAndDAVRet> callback, void* userData) {
  return ForwardIfGiven("DetectOptionsAndDAV", AsVoid(callback), EN_CALDAV_DETECT_OPTIONS_AND_DAV,
                        [&] { return CCalDav::DetectOptionsAndDAV(para, ret, callback, userData); });
}

QUOREL_SDK_API int DetectResourcetypeSupported(const tagDetectResourcetypeSupportedPara& para,
                                               tagDetectResourcetypeSupportedRet& ret,
                                               RequestCallback<tagDetectResourcetypeSupportedRet> callback,
                                               void* userData) {
  return ForwardIfGiven("DetectResourcetypeSupported", AsVoid(callback), EN_CALDAV_DETECT_RESOURCETYPE_SUPPORTED,
                        [&] { return CCalDav::DetectResourcetypeSupported(para, ret, callback, userData); });
}

QUOREL_SDK_API int DetectHomeSetInBoxOutBox(const tagDetectHomeSetInBoxOutBoxPara& para,
                                            tagDetectHomeSetInBoxOutBoxRet& ret,
                                            RequestCallback<tagDetectHomeSetInBoxOutBoxRet> callback, void* userData) {
  return ForwardIfGiven("DetectHomeSetInBoxOutBox", AsVoid(callback), EN_CALDAV_DETECT_HOMESET_INBOX_OUTBOX,
                        [&] { return CCalDav::DetectHomeSetInBoxOutBox(para, ret, callback, userData); });
}

// The operation is passed as a pointer, so its signature must match WithLocalRecord's exactly.
// Should CCalDav's function gain a parameter, even a defaulted one, this line stops compiling,
// while the exports that call through a lambda would accept a defaulted one.
QUOREL_SDK_API int CreateNewCalendarEvent(const tagCreateNewCalendarEventPara& para,
                                          RequestCallback<tagCreateNewCalendarEventRet> callback, void* userData) {
  return market::WithLocalRecord("CreateNewCalendarEvent", EN_CALDAV_CREATE_NEW_CALENDAR_EVENT,
                                 &CCalDav::CreateNewCalendarEvent, para, callback, userData);
}

QUOREL_SDK_API int UpdateCalendarEvent(const tagUpdateCalendarEventPara& para,
                                       RequestCallback<tagUpdateCalendarEventRet> callback, void* userData) {
  return market::WithLocalRecord("UpdateCalendarEvent", EN_CALDAV_UPDATE_CALENDAR_EVENT, &CCalDav::UpdateCalendarEvent,
                                 para, callback, userData);
}

// The returned int is all the caller gets directly; the tagDeleteCalendarEventRet record can be
// seen only in the callback.
QUOREL_SDK_API int DeleteCalendarEvent(const tagDeleteCalendarEventPara& para,
                                       RequestCallback<tagDeleteCalendarEventRet> callback, void* userData) {
  return market::WithLocalRecord("DeleteCalendarEvent", EN_CALDAV_DELETE_CALENDAR_EVENT, &CCalDav::DeleteCalendarEvent,
                                 para, callback, userData);
}

QUOREL_SDK_API int PushNotification(const tagPushNotificationPara& para,
                                    RequestCallback<tagPushNotificationRet> callback, void* userData) {
  return market::WithLocalRecord("PushNotification", EN_CALDAV_PUSH_NOTIFICATION, &CCalDav::PushNotification, para,
                                 callback, userData);
}

// Has its own code and record type, apart from PushNotification's, so the two callbacks are not
// interchangeable.
QUOREL_SDK_API int RemindNotification(const tagRemindNotificationPara& para,
                                      RequestCallback<tagRemindNotificationRet> callback, void* userData) {
  return market::WithLocalRecord("RemindNotification", EN_CALDAV_REMIND_NOTIFICATION, &CCalDav::RemindNotification,
                                 para, callback, userData);
}

// From here on the caller supplies ret again, so these calls use ForwardIfGiven directly instead
// of WithLocalRecord.
QUOREL_SDK_API int IncrementalSyncRequest(const tagIncrementalSyncRequestPara& para, tagIncrementalSyncRequestRet& ret,
                                          RequestCallback<tagIncrementalSyncRequestRet> callback, void* userData) {
  return ForwardIfGiven("IncrementalSyncRequest", AsVoid(callback), EN_CALDAV_INCREMENTAL_SYNC_REQUEST,
                        [&] { return CCalDav::IncrementalSyncRequest(para, ret, callback, userData); });
}

QUOREL_SDK_API int MultigetQuery(const tagMultigetQueryPara& para, tagMultigetQueryRet& ret,
                                 RequestCallback<tagMultigetQueryRet> callback, void* userData) {
  return ForwardIfGiven("MultigetQuery", AsVoid(callback), EN_CALDAV_MULTIGET_QUERY,
                        [&] { return CCalDav::MultigetQuery(para, ret, callback, userData); });
}

QUOREL_SDK_API int ConditionQuery(const tagConditionQueryPara& para, tagConditionQueryRet& ret,
                                  RequestCallback<tagConditionQueryRet> callback, void* userData) {
  return ForwardIfGiven("ConditionQuery", AsVoid(callback), EN_CALDAV_CONDITION_QUERY,
                        [&] { return CCalDav::ConditionQuery(para, ret, callback, userData); });
}
