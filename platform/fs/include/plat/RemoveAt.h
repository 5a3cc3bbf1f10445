#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/UniqueFd.h"

// Removal that no link another user could change can redirect: each folder on the way is
// opened relative to the one before it with O_NOFOLLOW | O_DIRECTORY, and the last name is
// removed from the folder so reached with unlinkat (a link at the end is removed itself as a
// file, or left as a folder). Another user who controls a folder on the way (a home that root
// removes entries from) can neither point the removal elsewhere nor swap a folder between the
// check and the removal.
//
// The home and the folders above it, which nobody but the user and root controls, may be
// links (as where /home is one): an absolute path below the home ($HOME as given, or
// resolved) is walked from the home, opened as the system finds it, and no link below it is
// entered. Any other absolute path is walked from "/", and a link on the way is entered only
// when nobody but root and the effective user can change it or the folder that holds it
// (plat/NobodyElseControls.h: a link in /tmp never is), its target walked the same way part
// by part (/opt -> var/opt, /usr/local -> ../var/usrlocal); once that walk is in the home,
// no further link is entered. A link not entered gives ELOOP. Paths with "." or ".." parts
// are refused (EINVAL); trailing slashes are ignored.
namespace plat {

// What a removal left at its path.
struct ORVANE_EXPORT Removal {
  int error = 0;  // 0: nothing is there any more; else the errno that kept it

  bool Done() const { return error == 0; }
  // A folder left because it still holds files, or a folder's name that now holds no
  // folder (AT_REMOVEDIR only): not the removal's to take.
  bool Kept() const;
  // Why the path is still there, for the user ("a link on the way is not followed" for ELOOP).
  std::string Reason() const;
};

// The folder at an absolute path, reached as RemovePath reaches it; invalid (errno set) when
// a part is missing, a link not entered or no folder, or the path is not absolute.
ORVANE_EXPORT UniqueFd OpenFolderForRemoval(const std::string& path);

// Removes path, relative to the folder descriptor base, following no link at all (flags 0
// for a file, AT_REMOVEDIR for an empty folder). Done when nothing is left at the path:
// removed, never there, or nothing behind a link on the way. A link on the way to something
// that is there gives ELOOP.
ORVANE_EXPORT Removal RemoveAt(int base, const std::string& path, int flags);

// RemoveAt for an absolute path, from the home or from "/" (see above); EINVAL for a path
// that is not absolute or is "/".
ORVANE_EXPORT Removal RemovePath(const std::string& path, int flags);

}  // namespace plat
