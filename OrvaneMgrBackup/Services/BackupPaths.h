#pragma once

#include <cstdint>
#include <string>

#include "Database/Backup/BackupDirInfo.h"

// Local paths of the backup engine use '/'; cloud paths keep the service's '\'. A local
// folder path as a row's LOCAL_RELPATH or a task's LOCAL_PATH ends in '/'.

// The folder part of path, ending in '/' ("/a/b/c.txt" gives "/a/b/"); empty without one.
std::wstring GetFileDirectory(const std::wstring& path);
// The last component of path; without its extension unless withExtension.
std::wstring GetFileNameFromPath(const std::wstring& path, bool withExtension = true);
// text without its last character (empty stays empty).
std::wstring RemoveLastChar(const std::wstring& text);
// The cloud path of a local folder (or file) path below the bound folder dir: "\" +
// PARENT_ID + "\" + the bound folder's name + the rest of path, its '/' written as '\';
// empty when path is shorter than dir's LOCAL_PATH.
std::wstring GetRemoteRelPath(const std::wstring& path, const tagBackupDirInfo& dir);
// A time stamp (seconds since 1970) as UTC "YYYYMMDDhhmmss", the form of LOCAL_TIME.
std::wstring UtcTimeText(std::int64_t seconds);
// True when a component of path below the folder root begins with '.' (a hidden item).
bool IsHiddenBelow(const std::wstring& root, const std::wstring& path);
