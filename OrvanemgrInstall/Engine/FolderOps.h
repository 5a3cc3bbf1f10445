#pragma once

#include <cstddef>
#include <string>

#include "plat/WinTypes.h"

// File operations of the installer programs (the bootstrapper uses them too).

// Removes everything inside folder and then the folder, depth first, without following a
// symbolic link anywhere: a link is removed as the link itself, and a folder replaced by a
// link while the walk runs is not entered (every step opens relative to its parent with
// O_NOFOLLOW). Refuses, touching nothing, a path that is empty, relative, the root, or
// holds "." or ".." parts. What cannot be removed stays; the walk goes on with the rest.
// True when the folder is gone afterwards.
bool CleanFolder(const std::string& folder);

// The code of the last write ExtractResourceToFile made in this process (0 before any;
// ERROR_DISK_FULL when the disk was full).
plat::DWORD LastWriteError();

// Writes size bytes to a new file at path (mode 0700 when executable, else 0600). While the
// path is taken, the name gets two numbers before its extension (a random one and the
// milliseconds of the monotonic clock) and path is changed to the name used. The file is
// created with O_EXCL and O_NOFOLLOW, so nothing that was there is reused or followed. A
// failed write removes the file. True when every byte was written.
bool ExtractResourceToFile(std::string& path, const void* data, std::size_t size, bool executable);
