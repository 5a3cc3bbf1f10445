#pragma once

#include <string>
#include <vector>

#include "Uninstall/NotRemoved.h"

// What an installation wrote outside its install folder, as its "uninstall.list" names it:
// absolute paths of files, and of folders it made (ending with '/'), in any order.
struct OutsideList {
  std::vector<std::string> files;
  std::vector<std::string> folders;  // without the '/', deepest first
};
OutsideList ReadOutsideList(const std::string& installDir);

// Removes the folders that are empty, deepest first: those below home when below is set,
// else the others; no link below the home, nor one another user could change, is followed
// (plat/RemoveAt.h). A folder that still holds files stays; one that could not be removed
// otherwise goes to left.
void RemoveEmptyFolders(const std::vector<std::string>& folders, const std::string& home, bool below,
                        NotRemovedList* left);

// What an installation left in the account of the user the client ran as, removed as that
// user (orvanemgr-uninstall runs it as the invoking user when it runs as root): the web
// hand-over's registration (the installed orvanemgr-webplug's "uninstall"), its handler in
// the "x-scheme-handler/orvanemgr" entries of mimeapps.list (which that helper takes out
// too, when it is there), the folders below the user's home that the installation made,
// when empty, and the client's registry keys when nothing is left in them. What could not
// be removed goes to left (the web hand-over's helper prints its own paths).
void RemoveUserLeftovers(const std::string& installDir, NotRemovedList* left);

// Deletes the client's registry key ("Software\Veltrane\Orvanemgr"), and then its parent,
// when it holds no value and no key.
void RemoveEmptyClientKeys();

inline constexpr char kUserPartSwitch[] = "--user-part";
