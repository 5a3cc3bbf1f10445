#pragma once

#include <string>

// Whether a local folder may be backed up: an existing folder given by an absolute path
// that is not the user's desktop folder (desktop), not the root of a file system (the
// root itself or a mount point) and not on a read-only file system (optical discs). A
// path through symbolic links is judged by the folder it leads to.
bool IsBackupFolderAllowed(const std::wstring& path, const std::wstring& desktop);

// The folder a chosen path leads to, without symbolic links (the file watcher does not
// follow them); the path as given when it cannot be resolved.
std::wstring RealBackupFolder(const std::wstring& path);
