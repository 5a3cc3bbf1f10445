/*
 * Copies a usage record to the heap and sends it to the operation log from a detached worker, so
 * the caller does not wait for the service. The return value tells only whether that worker
 * started; a send that fails later shows up in the log alone.
 */
#include "Account/CDataPointSender.h"

#include <memory>
#include <new>

#include "Log/Log.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "plat/WorkerRegistry.h"

namespace {

void SendDataPoint(const UsageRecord& point) {
  tagUserBehaviorLog log;
  log.key = point.key;
  log.owner = point.account;
  log.reqChunnel = L"10000032";
  log.other = point.reserved;
  log.result = point.value;
  log.devType = L"PC";
  log.xSource = L"OrvaneMgr";
  const int result = RecordOprLogExAndXML(log, true);
  if (result != 0) {
    MGR_LOG(CLog::kError, L"CLogin::CommDataPointTheadProc",
            L"[CommDataPoint] RecordOprLogExAndXML Code:%d , Account:%s, OprKey:%s", result, point.account, point.key);
  }
}

}  // namespace

namespace datapointsender {

int CommDataPoint(const UsageRecord& record) {
  // The worker's lambda shares this copy, so the caller's record may go away as soon as the call
  // returns.
  std::shared_ptr<UsageRecord> copy(new (std::nothrow) UsageRecord(record));
  if (copy == nullptr) {
    MGR_LOG(CLog::kError, L"CLogin::CommDataPoint", L"[CommDataPoint] Out Of Memory");
    return -1;
  }
  return plat::RunDetached("datapoint", [copy] { SendDataPoint(*copy); }) ? 0 : -1;
}

}  // namespace datapointsender
