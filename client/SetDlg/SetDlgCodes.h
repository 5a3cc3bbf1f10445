#pragma once

// Codes and messages of the settings dialog.
namespace setdlg {

// File-manager module: Sync 1090 and 1256, Notify 1091, 1092, 1094, 1232 and 2816.
inline constexpr int kReadSettings = 1090;
inline constexpr int kServiceSettings = 1091;   // also the reply message
inline constexpr int kChangeSettings = 1092;    // also the reply message
inline constexpr int kFolderChosen = 1093;      // posted to itself by the folder browse
inline constexpr int kUserLevel = 1094;         // also the reply message
inline constexpr int kUsage = 1232;
inline constexpr int kLockEnabled = 1256;
inline constexpr int kOpenPage = 2816;
// Backup module: Notify 4868 (0, photo backup of plugged-in devices on or off).
inline constexpr int kDeviceBackup = 4868;
// Main window: the user level changed (l: the level).
inline constexpr int kLevelChanged = 2817;

// Web pages of code 2816.
inline constexpr int kAccountPage = 3;
inline constexpr int kPasswordPage = 12;
inline constexpr int kLevelPage = 13;

}  // namespace setdlg
