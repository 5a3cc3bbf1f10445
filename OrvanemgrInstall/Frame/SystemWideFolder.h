#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// The install folder of a system-wide installation (the installer runs as root): every
// user starts the programs in it, and its uninstall entry runs as root, so nobody but root
// may be able to change what lies there.

// What the check learns of one path, without following a link at its end.
struct PathEntry {
  enum Kind { kMissing, kFolder, kLink, kOther };
  Kind kind = kMissing;
  uid_t owner = 0;
  mode_t mode = 0;     // permission bits
  std::string target;  // a link's target as it reads
};
using PathLookup = std::function<PathEntry(const std::string& path)>;

// lstat and readlink; kMissing when the path does not exist.
PathEntry LookUpPath(const std::string& path);

// The first folder on the way to folder (folder itself when it exists), links followed as
// the system follows them, that root does not own or that its group or others may write
// to; empty when there is none. A missing part ends the walk: root makes the rest, and
// nobody else can make it first in a folder that passed. A part that is neither a folder
// nor a link, or too many links, also ends it: the install folder's own test refuses that.
// folder is absolute.
std::string FolderOthersControl(const std::string& folder, const PathLookup& lookUp = LookUpPath);
