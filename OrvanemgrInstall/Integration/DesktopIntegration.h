#pragma once

#include <string>
#include <vector>

// What the installer writes around an installed client once the package succeeded: the
// client's path, folder and version in the registry store, "Already Scaned=0" in the
// installed Config.ini (the first-run guide shows once), the client's desktop entry with
// its icon and the uninstall entry (per user under XDG_DATA_HOME, system-wide under
// /usr/local/share as root), the web hand-over's registration (the installed
// orvanemgr-webplug's "install", run as the user the client belongs to), and the list of
// what was written outside the folder, "uninstall.list" in it, for orvanemgr-uninstall:
// the files, and the folders that did not exist before (ending with '/').
struct IntegrationPaths {
  std::string applications;  // folder of desktop entries
  std::string icons;         // hicolor icon theme folder
};

// $XDG_DATA_HOME (else ~/.local/share) /applications and /icons/hicolor; as root without
// XDG_DATA_HOME, system-wide: /usr/local/share/applications and /usr/local/share/icons/hicolor.
IntegrationPaths DefaultIntegrationPaths();

// The desktop entry of the client installed in installDir.
std::string ClientDesktopEntry(const std::string& installDir);

// Writes everything; problems go to the log file (appended), never to the screen. False
// when the client's path could not be recorded or the desktop entry not written; the web
// hand-over's registration is tried and logged but does not fail the installation.
bool RegisterInstallation(const std::string& installDir, const std::wstring& version, const std::string& logFile,
                          const IntegrationPaths& paths);

inline constexpr char kDesktopFileName[] = "orvanemgr.desktop";
inline constexpr char kIconFileName[] = "orvanemgr.png";
