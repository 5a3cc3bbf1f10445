#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/UniqueFd.h"

// Removal that no link can redirect: each folder on the way is opened relative to the one
// before it with O_NOFOLLOW | O_DIRECTORY, and the last name is removed from the folder so
// reached with unlinkat. A link met on the way is not entered; a link at the end is removed
// itself (a file) or left (a folder). Another user who controls a folder on the way (a home
// that root removes entries from) can neither point the removal elsewhere nor swap a folder
// between the check and the removal. errno is left as the failing step set it.
namespace plat {

// The folder at an absolute path, reached from "/" so; invalid (errno set) when a part is
// missing, a link or no folder, or the path is not absolute.
ORVANE_EXPORT UniqueFd OpenFolderNoFollow(const std::string& path);

// Removes path, relative to the folder descriptor base (flags 0 for a file, AT_REMOVEDIR
// for an empty folder). True when nothing of it is left to remove: gone, behind a link,
// or a folder still holding somebody's files.
ORVANE_EXPORT bool RemoveAt(int base, const std::string& path, int flags);

// RemoveAt for an absolute path, from "/"; false for a path that is not absolute.
ORVANE_EXPORT bool RemovePath(const std::string& path, int flags);

}  // namespace plat
