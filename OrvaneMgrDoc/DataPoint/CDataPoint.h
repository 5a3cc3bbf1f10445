#pragma once

#include <functional>
#include <string>

struct tagUserBehaviorLog;

// Usage statistics of the module: one record per counted user action, queued by the
// service API for its batched report. Any thread; nothing is reported to the caller.
class CDataPoint {
 public:
  // Where the record's owner comes from (the signed-in account; empty before sign-in).
  using AccountSource = std::function<std::wstring()>;
  // Queues a record; answers the service API's code (0 when accepted).
  using Recorder = std::function<int(tagUserBehaviorLog&)>;

  // Sets the account source (empty: no owner). Set by the module at start.
  static void SetAccountSource(AccountSource source);
  // Replaces the service API's queue (tests); empty brings the service API back.
  static void SetRecorder(Recorder recorder);

  // Records key with value ("from:" + value as the record's extra text when not empty);
  // an empty key records nothing. A refused record is logged only.
  static void SetDataPoint(std::wstring key, std::wstring value);
};
