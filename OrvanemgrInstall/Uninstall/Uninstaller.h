#pragma once

#include <string>

#include "Uninstall/NotRemoved.h"

// Removes an installation, and only what it wrote: a running client is asked to quit
// first through its uninstall event; the registry values that name the folder (also when
// they were recorded through a linked path) go, and the client's key when it is left
// empty; the files named in "uninstall.list" that are the installer's own desktop entries
// and icon; as the user the client ran as (UserLeftovers.h) the web hand-over's
// registration, its handler line in mimeapps.list and the emptied folders made in that
// user's home; then the other folders it made when they are empty, the setup's state file
// with its lock, and what "install.list" names inside the folder (InstalledTree.h). No
// removal follows a link below the home, nor one another user could change
// (plat/RemoveAt.h); the home and the folders above it may be links. A user's files in the
// install folder stay, and so do the folders that hold them. Another installer or
// uninstaller running stops it. What could not be removed is added to left.
//
// Results: 0 removed; 2 the folder is no installation (no "uninstall.list" or no client
// program in it, or it is the root or the home folder); 3 another installation or removal
// runs; 4 something it wrote could not be removed, as left says (when it is a file in the
// install folder, both lists stay for another try); 5 the
// folder was installed by an older setup without "install.list": the registration is
// undone, the folder is left as it is for the user to remove; 6 no private runtime folder
// could be had, so another run could not be told apart: nothing is removed.
int RemoveInstallation(const std::string& installDir, NotRemovedList* left);

// The uninstall entry's desktop file for the installation in installDir.
std::string UninstallDesktopEntry(const std::string& installDir);

inline constexpr char kUninstallProgram[] = "orvanemgr-uninstall";
inline constexpr char kUninstallDesktopFile[] = "orvanemgr-uninstall.desktop";
