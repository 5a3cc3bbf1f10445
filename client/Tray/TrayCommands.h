#pragma once

#include <string>

#include "Tray/TrayHost.h"
#include "server/src/ilog/OprLogRecords.h"

// Module codes the tray menu sends to the file-manager module.
namespace tray {
inline constexpr int kModAutoShutdown = 1109;   // N (flag, 0)
inline constexpr int kModShowTransfers = 1152;  // N (1, menu kind)
inline constexpr int kModTaskState = 1153;      // S (0, int[2]: all paused, pause/start enabled)
inline constexpr int kModStartPauseAll = 1154;  // N (0, 0)
inline constexpr int kModDataPoint = 1232;      // N (UsageRecord*, 0)
inline constexpr int kModOpenPage = 2816;       // N (page, 0): 1 portal, 4 help
}  // namespace tray

// Carries out a tray menu command on the host: menuKind is the kind of the last menu
// request; the upgrade command sets upgradeBadge to "seen". false for an id without a
// command. GUI thread.
bool RunTrayCommand(ITrayHost& host, int id, int menuKind, int& upgradeBadge);

// The user-behaviour record of a tray usage event.
tagUserBehaviorLog TrayUsageRecord(const std::wstring& eventCode, const std::wstring& account);
