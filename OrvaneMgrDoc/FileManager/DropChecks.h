#pragma once

#include <string>

// Checks of paths dropped on the host's floating window before they are uploaded.

// Files pass; a folder fails when it is the root folder or the top of a mounted file
// system (a drive's root or a network share). A path that cannot be examined fails.
bool IsUploadablePath(const std::wstring& path);
// The shell's virtual download folder "$$VDShellExDownload" (its name, in any case).
bool IsVirtualDownloadPath(const std::wstring& path);
// A hidden file or folder: its name starts with ".".
bool IsHiddenPath(const std::wstring& path);
