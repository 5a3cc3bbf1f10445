#pragma once

#include <string>

#include "Uninstall/NotRemoved.h"

// The part of an installation inside its install folder: what "install.list" names
// (Contract/InstallList.h) and nothing else. Files are removed without following a link on
// the way (a folder of ours that the user replaced by a link is not entered); folders of
// the installation go when they are left empty, deepest first, then the folders made on
// the way to the install folder (the install folder itself when the installation made it);
// a user's files keep their folders. The two lists go last, and stay for another try when
// a listed file could not be removed. What could not be removed is added to left.
//
// Results: kTreeRemoved; kTreeIncomplete when a listed file could not be removed;
// kTreeUnlisted when the folder has no "install.list" (installed by an older setup, which
// did not list its files): then nothing in it is touched.
inline constexpr int kTreeRemoved = 0;
inline constexpr int kTreeIncomplete = 4;
inline constexpr int kTreeUnlisted = 5;
int RemoveInstalledTree(const std::string& installDir, NotRemovedList* left);
