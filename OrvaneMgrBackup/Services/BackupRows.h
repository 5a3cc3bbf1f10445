#pragma once

#include <string>

#include "Database/Backup/BackupDirInfo.h"

class CBackupDB;

// The store steps of the plug-in's services that the engine calls; each does nothing and
// answers false (or -1) without a store.

// The level of a new cloud folder at cloudPath below the bound folder of remoteId: that
// folder's CATALOG_NUM plus the backslashes of cloudPath minus 2; -1 when either text is
// empty or the bound folder has no cloud row.
int GetLocalDirLevel(CBackupDB* db, const std::wstring& cloudPath, const std::wstring& remoteId);
// Removes a bound folder's dir-map row, its cloud rows when no other binding uses its cloud
// folder, and its local and task rows; false when the dir-map row or the tasks could not go.
bool DeleteBackupDirRecords(CBackupDB* db, const tagBackupDirInfo& dir);
// Whether a dir-map row has that LOCAL_PATH.
bool IsBackupDirBound(CBackupDB* db, const std::wstring& localPath);
