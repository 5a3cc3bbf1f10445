#pragma once

#include "plat/msg/Messages.h"

// Message numbers, ids and values of the tray icon and its menu.
namespace tray {

inline constexpr plat::UINT kMessageId = 1025;     // callback message, icon id and handler id
inline constexpr plat::UINT kMenuCommand = 1027;   // wParam: the chosen command id (from the menu)
inline constexpr plat::UINT kSyntheticClick = 1039; // a left-button-up after a down on the icon
inline constexpr plat::UINT kMenuRequest = 1040;   // lParam: TrayMenuRequest*, freed by the window
inline constexpr plat::UINT kWatchTick = 1041;     // the watcher's second: hover leave, tray host back
inline constexpr plat::UINT_PTR kFlashTimerBase = 1024;  // flash timer id = message id + base
inline constexpr const wchar_t* kWindowClass = L"ORVANEMGR_DUI_TRAY";

// Menu kinds: who asked for the menu.
inline constexpr int kMenuFromTray = 1;
inline constexpr int kMenuFromMainButton = 2;
inline constexpr int kMenuFromFloat = 4;
inline constexpr int kMenuKind5 = 5;

// Tray states as the application sets them.
inline constexpr int kStateWaitLogin = 1;
inline constexpr int kStateRetryLogin = 2;
inline constexpr int kStateLoginFailed = 3;
inline constexpr int kStateLoggingIn = 4;
inline constexpr int kStateLoggedIn = 5;
inline constexpr int kStateSyncPaused = 6;
inline constexpr int kStateNetDown = 7;
inline constexpr int kStateTransferring = 65536;
inline constexpr int kStateReapply = 65538;

// Menu command ids.
inline constexpr int kCmdStartPauseAll = 100;
inline constexpr int kCmdTransferRecords = 101;
inline constexpr int kCmdAutoShutdown = 102;
inline constexpr int kCmdOpenWeb = 103;
inline constexpr int kCmdSettings = 105;
inline constexpr int kCmdHelp = 106;
inline constexpr int kCmdUpgrade = 107;
inline constexpr int kCmdSwitchAccount = 108;
inline constexpr int kCmdExit = 109;
inline constexpr int kCmdUnlock = 110;
inline constexpr int kCmdFloatWindow = 111;
inline constexpr int kCmdOpenMain = 112;
inline constexpr int kCmdLoginState = 301;
inline constexpr int kCmdRelogin = 302;
inline constexpr int kCmdLoginAbout = 303;
inline constexpr int kCmdSeparator1 = 401;
inline constexpr int kCmdSeparator2 = 402;
inline constexpr int kCmdSeparator3 = 403;
inline constexpr int kCmdHelpPage = 501;
inline constexpr int kCmdAbout = 502;
inline constexpr int kCmdFeedback = 503;

// Upgrade badge values.
inline constexpr int kBadgeNone = 0;
inline constexpr int kBadgeNew = 1;
inline constexpr int kBadgeSeen = 2;

// The longest tip kept, in UTF-16 units (the record's 128 with its terminator).
inline constexpr int kTipUnits = 127;

}  // namespace tray
