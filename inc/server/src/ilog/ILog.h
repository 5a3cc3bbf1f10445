#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/ilog/OprLogRecords.h"

// The operation-log class: user-behaviour records queued in a file of the per-user data
// folder (OrvaneReport/, COprLogQueue) and uploaded in batches by a worker thread of the
// class (COprLogUploader) to base address + "/devapp/ILog"; and the two direct requests.
// The worker keeps the plat::ProcessClock() of the class's first record; the record times
// are that clock's local time. All members are static; the class is never instantiated.
//
// Results of the requests: 0 success; -2 before Init (nothing sent, no callback); -1 for an
// asynchronous request the engine refused and for a reply without "result" (also the
// empty reply of a failed synchronous exchange); otherwise the server's resultCode (an
// absent or non-numeric one counts as 0).
//
// Synchronous calls block the calling thread in the HTTP layer; asynchronous ones return at
// once, and the caller files the record's lpFunction under 8000 first.
class ORVANE_EXPORT CILog {
 public:
  // Stores the session and builds the header block (no session id, no Accept line); the
  // last call wins. Logs nothing. Any thread. Hooked into CAas::InitServer.
  static void InitILog(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                       std::wstring deviceId);

  // Sets the record's oprStartTime and time to the local time ("YYYYMMDDhhmmss") and
  // queues its text; the first call of the process starts the worker. Needs no Init. 0
  // when queued; COprLogQueue::kRefused for a text above 65534 UTF-16 units;
  // COprLogQueue::kNotQueued when the queue file could not be written or its lock was
  // not had within 3 s. The bool is not read. Any thread.
  static int RecordOprLogExAndXml(tagUserBehaviorLog& log, bool unused);
  // The record's text: one element per non-empty field, with the configured version as
  // "userAgent" and "clientVer", the system name as "os" and the x-source as "xSource";
  // no declaration, no enclosing element. Sets the two time fields as above.
  static std::wstring RecordOprLogExXml(tagUserBehaviorLog& log);

  // A batch of record texts, each in a CDATA section of its own.
  static int RecordOprLogEx(const tagRecordOprLogExParam& param, tagRecordOprLogExRet& ret, bool async);
  static int ParseRecordOprLogExRet(const std::wstring& reply, tagRecordOprLogExRet& ret);
  // One record of the older form, posted to base address + "/lumoraApp/devapp/ILog";
  // asynchronous replies go to the row of 8000 as the batch's do.
  static int RecordOprLog(const tagRecordOprLogParam& param, tagRecordOprLogRet& ret, bool async);
  static int ParseRecordOprLogRet(const std::wstring& reply, tagRecordOprLogRet& ret);

  // Ends the worker, waiting a bounded time; it is not started again in this process, and
  // records queued afterwards wait for the next run of the client.
  static void StopWorkingThread();

 private:
  CILog() = default;
  ~CILog() = default;
};
