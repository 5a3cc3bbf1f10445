/*
 * Builds usage events and sends them through the service. The overload taking strings fills a
 * record first and then uses the one taking a record, so both log failures the same way.
 */
#include "MainWindow/Usage.h"

#include "Log/Log.h"

tagUserBehaviorLog MakeUsageRecord(const std::wstring& key, const std::wstring& owner, const std::wstring& extra) {
  tagUserBehaviorLog record;
  record.key = key;
  record.owner = owner;
  record.reqChunnel = L"10000032";
  record.other = extra;
  record.result = L"0";
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  return record;
}

int SendUsage(IMainService& service, tagUserBehaviorLog& record) {
  const int code = service.RecordUsage(record);
  // A failure is logged and still returned, so the caller can react.
  if (code != 0)
    MGR_LOG(CLog::kError, L"SendUsage", L"RecordOprLogExAndXML %s code[%d]", record.key.c_str(), code);
  return code;
}

int SendUsage(IMainService& service, const std::wstring& key, const std::wstring& owner, const std::wstring& extra) {
  tagUserBehaviorLog record = MakeUsageRecord(key, owner, extra);
  return SendUsage(service, record);
}
