/*
 * Fills one operation-log record with fixed channel, result and device fields plus the caller's
 * account, key and count, then submits it; a non-zero code goes to the log and not to the caller.
 */
#include "AutoBackup/BackupUsage.h"

#include "Log/Log.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "server/src/ilog/OprLogRecords.h"

void RecordBackupUsage(const std::wstring& account, const std::wstring& key, const std::wstring& count) {
  if (key.empty()) return;
  tagUserBehaviorLog record;
  record.key = key;
  record.owner = account;
  record.reqChunnel = L"10000032";
  record.result = L"0";
  record.oprCount = count;
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  const int code = RecordOprLogExAndXML(record, true);
  if (code != 0) MGR_LOG(CLog::kInfo, L"COrvaneMgrBackupApp::SetDataPoint", L"RecordOprLogExAndXML ErrorCode:%d", code);
}
