#pragma once

// Marketing and calendar exports of libQuorelSdk.so.
//
// Each files a non-null callback under its operation's code, then forwards. Without a
// callback the request runs on the calling thread and fills the result record; with one the
// export returns the status of sending and the outcome reaches the callback, a
// void(int result, const Record& record), on an HTTP engine thread (adverts: on the advert
// worker), in a record valid only during the call that carries the user data. Results are
// the forwarded operation's codes; -1 after a caught failure.

#include <string>

#include "CalDav/CalDavRecords.h"
#include "QuorelSdk/SdkExport.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/market/MarketRecords.h"
#include "server/src/public/PublicRecords.h"

// The service's common client configuration for a client version.
QUOREL_SDK_API int GetCommConfig(const std::wstring& version, tagConfigInfoRet& ret,
                                 RequestCallback<tagConfigInfoRet> callback, void* userData);

// Marketing: push messages and their clicks, free-space missions, adverts.
QUOREL_SDK_API int GetPushMsg(const std::wstring& account, tagGetPushMsgRet& ret,
                              RequestCallback<tagGetPushMsgRet> callback, void* userData);
QUOREL_SDK_API int RptClickMsg(const tagRptClickMsgReq& req, tagRptClickMsgRet& ret,
                               RequestCallback<tagRptClickMsgRet> callback, void* userData);
QUOREL_SDK_API int GetMissonInfo(const std::wstring& account, tagGetMissonInfoRet& ret,
                                 RequestCallback<tagGetMissonInfoRet> callback, void* userData);
QUOREL_SDK_API int RptMisson(const tagRptMissonReq& req, tagRptMissonRet& ret,
                             RequestCallback<tagRptMissonRet> callback, void* userData);
QUOREL_SDK_API int GetAdvert(const tagAdvertParam& param, tagAdvertRet& ret, RequestCallback<tagAdvertRet> callback,
                             void* userData);

// Calendar discovery.
QUOREL_SDK_API int DetectOptionsAndDAV(const tagDetectOptionsAndDAVPara& para, tagDetectOptionsAndDAVRet& ret,
                                       RequestCallback<tagDetectOptionsAndDAVRet> callback, void* userData);
QUOREL_SDK_API int DetectResourcetypeSupported(const tagDetectResourcetypeSupportedPara& para,
                                               tagDetectResourcetypeSupportedRet& ret,
                                               RequestCallback<tagDetectResourcetypeSupportedRet> callback,
                                               void* userData);
QUOREL_SDK_API int DetectHomeSetInBoxOutBox(const tagDetectHomeSetInBoxOutBoxPara& para,
                                            tagDetectHomeSetInBoxOutBoxRet& ret,
                                            RequestCallback<tagDetectHomeSetInBoxOutBoxRet> callback, void* userData);

// Calendar events and notifications. These take no result record: the export makes its own,
// so the outcome reaches the caller only through the callback; without one the result is
// the status alone.
QUOREL_SDK_API int CreateNewCalendarEvent(const tagCreateNewCalendarEventPara& para,
                                          RequestCallback<tagCreateNewCalendarEventRet> callback, void* userData);
QUOREL_SDK_API int UpdateCalendarEvent(const tagUpdateCalendarEventPara& para,
                                       RequestCallback<tagUpdateCalendarEventRet> callback, void* userData);
QUOREL_SDK_API int DeleteCalendarEvent(const tagDeleteCalendarEventPara& para,
                                       RequestCallback<tagDeleteCalendarEventRet> callback, void* userData);
QUOREL_SDK_API int PushNotification(const tagPushNotificationPara& para,
                                    RequestCallback<tagPushNotificationRet> callback, void* userData);
QUOREL_SDK_API int RemindNotification(const tagRemindNotificationPara& para,
                                      RequestCallback<tagRemindNotificationRet> callback, void* userData);

// Calendar reports.
QUOREL_SDK_API int IncrementalSyncRequest(const tagIncrementalSyncRequestPara& para, tagIncrementalSyncRequestRet& ret,
                                          RequestCallback<tagIncrementalSyncRequestRet> callback, void* userData);
QUOREL_SDK_API int MultigetQuery(const tagMultigetQueryPara& para, tagMultigetQueryRet& ret,
                                 RequestCallback<tagMultigetQueryRet> callback, void* userData);
QUOREL_SDK_API int ConditionQuery(const tagConditionQueryPara& para, tagConditionQueryRet& ret,
                                  RequestCallback<tagConditionQueryRet> callback, void* userData);
