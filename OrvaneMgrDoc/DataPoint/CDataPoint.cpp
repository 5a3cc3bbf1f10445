/*
 * Builds a usage record from a key and a value and hands it to the recorder that was set, or to
 * the service API when there is none. The account source and recorder are shared by all threads
 * behind one mutex.
 */
#include "DataPoint/CDataPoint.h"

#include <mutex>
#include <utility>

#include "Log/Log.h"
#include "QuorelSdk/SdkSafeBox.h"

namespace {

// The seams, copied under the lock and called outside it.
struct Seams {
  std::mutex mutex;
  CDataPoint::AccountSource account;
  CDataPoint::Recorder recorder;
};

// Constructed on the first call, so a setter may run before this file's other statics would be
// ready.
Seams& TheSeams() {
  static Seams seams;
  return seams;
}

tagUserBehaviorLog MakeRecord(std::wstring key, const std::wstring& value, std::wstring owner) {
  tagUserBehaviorLog record;
  record.key = std::move(key);
  record.owner = std::move(owner);
  record.reqChunnel = L"10000032";
  // A value "menu" is recorded as "from:menu"; an empty value leaves the field as it was
  // constructed.
  if (!value.empty()) record.other = L"from:" + value;
  record.result = L"0";
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  return record;
}

}  // namespace

void CDataPoint::SetAccountSource(AccountSource source) {
  const std::lock_guard lock(TheSeams().mutex);
  TheSeams().account = std::move(source);
}

void CDataPoint::SetRecorder(Recorder recorder) {
  const std::lock_guard lock(TheSeams().mutex);
  TheSeams().recorder = std::move(recorder);
}

void CDataPoint::SetDataPoint(std::wstring key, std::wstring value) {
  if (key.empty()) return;
  AccountSource account;
  Recorder recorder;
  {
    // Working on copies lets a source or recorder call a setter itself without blocking on this
    // mutex.
    const std::lock_guard lock(TheSeams().mutex);
    account = TheSeams().account;
    recorder = TheSeams().recorder;
  }
  tagUserBehaviorLog record = MakeRecord(std::move(key), value, account ? account() : std::wstring());
  const int code = recorder ? recorder(record) : RecordOprLogExAndXML(record, true);
  if (code != 0) MGR_LOG(CLog::kInfo, L"CDataPoint::SetDataPoint", L"RecordOprLogExAndXML ErrorCode:%d", code);
}
