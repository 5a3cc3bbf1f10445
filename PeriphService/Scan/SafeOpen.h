#pragma once

#include <string>

#include "Scan/VolumePaths.h"
#include "plat/UniqueFd.h"

namespace periph {

// Opens a file of a volume for reading without following any link: each folder below the
// mount point is opened with O_NOFOLLOW, and the file itself must be a regular file. An
// invalid descriptor, errno set, when any step fails.
plat::UniqueFd OpenOnVolume(const FileLocation& location);

// True when the entry open at fd carries the FAT hidden attribute (only a FAT volume has
// one; anything else answers false).
bool HasHiddenAttribute(int fd);

}  // namespace periph
