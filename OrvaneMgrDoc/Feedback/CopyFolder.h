#pragma once

#include <string>

// Copies the folder source, with everything below it, into the folder target as
// target/<name of source>. Regular files and folders only: symbolic links and special files
// are left out and never followed. excluded names one folder below source that is left out
// with everything in it (empty: none). A file or folder that cannot be copied is skipped
// and the copy goes on. Paths are UTF-8. Any thread.
void CopyFolderInto(const std::string& source, const std::string& target, const std::string& excluded);

// True when path is a folder itself, not a link to one.
bool IsRealFolder(const std::string& path);
