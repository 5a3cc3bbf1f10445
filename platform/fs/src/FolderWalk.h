#pragma once

#include <string>
#include <vector>

#include "plat/UniqueFd.h"

namespace plat {

// The descent of every removal: each folder is opened relative to the one before it with
// O_NOFOLLOW | O_DIRECTORY, so that no link another user could change redirects it. With
// followLinks, a link on the way is entered when nobody but root and the effective user can
// change it or the folder that holds it (plat/NobodyElseControls.h), and its target is walked
// the same way, part by part; once the walk is in the home ($HOME, resolved), no link is
// entered any more. Returns the folder reached through the folders of names (no "." or
// ".."), from start (valid); else an invalid descriptor with *error: ENOENT a part is missing,
// ENOTDIR a part is no folder, ELOOP a link not entered (or too many), or another errno.
UniqueFd WalkFolders(UniqueFd start, const std::vector<std::string>& names, bool followLinks, int* error);

}  // namespace plat
