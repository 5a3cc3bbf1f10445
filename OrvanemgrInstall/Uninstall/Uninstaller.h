#pragma once

#include <string>

// Removes an installation: what the installer wrote outside the install folder (the files
// named in its "uninstall.list" that are the installer's own desktop entries and icon), the
// web hand-over's registration, the registry values that name the folder, and then the
// folder itself (CleanFolder: no link is followed). A running client is asked to quit first
// through its uninstall event; another installer or uninstaller running stops it.
//
// Results: 0 removed; 2 the folder is no installation (no "uninstall.list" or no client
// program in it, or it is the root or the home folder); 3 another installation or removal
// runs; 4 the folder could not be removed completely.
int RemoveInstallation(const std::string& installDir);

// The uninstall entry's desktop file for the installation in installDir.
std::string UninstallDesktopEntry(const std::string& installDir);

inline constexpr char kUninstallProgram[] = "orvanemgr-uninstall";
inline constexpr char kUninstallDesktopFile[] = "orvanemgr-uninstall.desktop";
