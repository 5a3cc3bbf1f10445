#pragma once

#include <string>

// Whether a local folder may be backed up: an existing folder given by an absolute path
// that is not the user's desktop folder (desktop), not the root of a file system (the
// root itself or a mount point) and not on a read-only file system (optical discs).
bool IsBackupFolderAllowed(const std::wstring& path, const std::wstring& desktop);
