#pragma once

#include <string>

#include "MainWindow/MainService.h"
#include "server/src/ilog/OprLogRecords.h"

// Usage events of the client's windows, sent to the service's operation log.

// The record of an event: owner the account, channel "10000032", result "0", device "PC",
// source "OrvaneMgr".
tagUserBehaviorLog MakeUsageRecord(const std::wstring& key, const std::wstring& owner, const std::wstring& extra);
// Sends the record through the service; its code (0 once queued), a failure logged.
int SendUsage(IMainService& service, tagUserBehaviorLog& record);
int SendUsage(IMainService& service, const std::wstring& key, const std::wstring& owner, const std::wstring& extra);
