#pragma once

#include <functional>
#include <string>

// A running client and another installer, as the installer sees them through the named
// objects the client and the installers hold.

inline constexpr char kClientRunningMutex[] = "$$$ORVANEMGR_RUNNING_FLAG";
inline constexpr char kUninstallEvent[] = "$$ORVANE_MGR_MUTEX_UN_SETUP";
inline constexpr char kSetupRunningEvent[] = "$$$ORVANE_MGR_SETUP_RUNNING_INSTAN";
inline constexpr char kClientProcessName[] = "Orvanemgr";
inline constexpr char kUpgradeProcessName[] = "OrvanemgrUpgrade";

// True while a client holds its running mutex (the probe only opens it, never takes it).
bool IsClientRunning();
// True while another installation or removal holds its event open.
bool IsOtherSetupRunning();

// Makes a running client quit: sets the uninstall event (its watcher quits the client in
// order), calls waiting() once, probes the running mutex every 10 ms up to 300 times, then
// kills what is left of the calling user's processes named "Orvanemgr". Returns at once
// when no client runs. Sleeps go through the process clock.
void CloseRunningClient(const std::function<void()>& waiting);
