#pragma once

#include "plat/WinTypes.h"

// The upgrade window's flags, messages and download states.

// Why the upgrade runs; kept by the window, set only by StartUpgradeDlg and the close buttons.
enum UpgradeDlgFlags : int {
  UPGRADE_AUTO = 1,            // automatic check at start-up or after log-in
  UPGRADE_MANUAL = 2,          // the user asked from the tray menu
  UPGRADE_HIDDEN_BY_USER = 4,  // the user closed the window (replaces every other bit)
  UPGRADE_FORCED = 8,          // the service refused this version ("9434")
};

// Messages of the window (posted unless said otherwise).
inline constexpr plat::UINT WM_MSG_DOWNLOAD = 0x502;          // sent by the download, wParam tagUpgradeProgress*
inline constexpr plat::UINT WM_MSG_DOWNLOAD_DONE = 0x503;     // finished, or a start found the package ready
inline constexpr plat::UINT WM_MSG_DOWNLOAD_FAIL = 0x504;
inline constexpr plat::UINT WM_MSG_DOWNLOAD_START = 0x505;    // start or resume
inline constexpr plat::UINT WM_MSG_DOWNLOAD_REFRESH = 0x506;  // speed and progress display
inline constexpr plat::UINT WM_MSG_UPGRADE_REQUEST = 0x507;   // a start request, wParam 1 when confirmed
inline constexpr plat::UINT WM_MSG_PACKAGE_CHECKED = 0x508;   // a package check ended (CPackageCheck)

// The window's timers: the display refresh, the retry of a download, the delayed start of
// an automatic download.
inline constexpr plat::UINT_PTR kUpgradeRefreshTimer = 2;
inline constexpr plat::UINT_PTR kUpgradeRetryTimer = 3;
inline constexpr plat::UINT_PTR kUpgradeDelayedStartTimer = 4;

// The window's download state.
enum UpgradeDownloadState : int {
  kDownloadIdle = 0,
  kDownloading = 1,
  kInstallerStarted = 2,
  kDownloadFailed = 3,
};

// The service's answer that refuses this version and forces the upgrade.
inline constexpr wchar_t kForcedUpgradeResult[] = L"9434";
