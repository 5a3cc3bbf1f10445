#pragma once

// Safe-box and operation-log exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
#include "server/src/ilog/OprLogRecords.h"

// What a safe-box request reports: the account service's result code and the value of the
// reply's "status" element. Runs on the request's worker thread, never on the caller's;
// reply is valid only during the call.
typedef void (*SafeBoxCallback)(int result, int& reply);

// The safe-box (application lock) requests. Each runs on a worker thread of its own, owned
// by the library (StopAllInstance waits a bounded time for those still running), and
// reports only through the callback. 0 once the worker runs; -1 when the callback is null
// or no worker could be started (nothing sent, no callback then). A null password is sent
// as an empty one.
QUOREL_SDK_API int LoginSafeBox(const wchar_t* password, SafeBoxCallback callback);
QUOREL_SDK_API int LogoutSafeBox(SafeBoxCallback callback);
QUOREL_SDK_API int SetSafeBoxPassword(const wchar_t* password, SafeBoxCallback callback);
QUOREL_SDK_API int GetSafeBoxPassword(SafeBoxCallback callback);
QUOREL_SDK_API int GetSafeBoxLoginStatus(SafeBoxCallback callback);

// Sends prepared operation-log records at once, asynchronously: callback (filed under 8000,
// even when null) gets the outcome. The status of sending; -1 after a caught failure.
QUOREL_SDK_API int RecordOprLogEx(const tagRecordOprLogExParam& param, RequestCallback<tagRecordOprLogExRet> callback);
// Queues one user-behaviour record for the batched upload (its time fields are set); 0
// once queued. The flag has no effect.
QUOREL_SDK_API int RecordOprLogExAndXML(tagUserBehaviorLog& log, bool flag);
