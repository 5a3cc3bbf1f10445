#pragma once

#include <string>

#include "Database/Backup/CBackupDirT.h"
#include "Database/Backup/CBackupLocalT.h"
#include "Database/Backup/CBackupRemoteT.h"
#include "Database/Backup/CBackupTaskT.h"
#include "Database/Backup/CExternDeviceDirMapT.h"
#include "Database/Backup/CExternDeviceRemoteT.h"
#include "Database/Backup/CExternDeviceTaskT.h"
#include "Database/CConfigT.h"

// The backup store of one account, autoBackup.db: the bound folders, the local and cloud
// trees, the upload tasks, the settings and the device backups, over one connection (the
// shared CSqliteTool base). Reach a table through its base or interface, e.g.
// static_cast<IBackupDirMapT&>(db).SelectAllDirMap(dirs).
//
// Threads: any (see CSqliteTool); InitDatabase runs before any other operation.
class CBackupDB : public CConfigT,
                  public CBackupLocalT,
                  public CBackupRemoteT,
                  public CBackupDirT,
                  public CBackupTaskT,
                  public CExternDeviceRemoteT,
                  public CExternDeviceDirMapT,
                  public CExternDeviceTaskT {
 public:
  // The schema version this code writes (PRAGMA user_version of the file): 0 is a file of
  // before versions were kept; 1 adds the file stamp to T_BACKUP_LOCAL, whose rows of before
  // read without one (CBackupLocalT).
  static constexpr int kSchemaVersion = 1;

  // Opens the file (UTF-8 path, created when missing, UTF-16 text) unless open; then, each
  // time, sets the store's pragmas (write-ahead log with synchronous NORMAL, 8000 cache
  // pages, no auto-vacuum, temporary tables in memory, case-sensitive LIKE), checkpoints the
  // log, creates the eight tables (existing ones stay as they are; T_BACKUP_LOCAL gains
  // DEL_FLAG and SHARE_STATUS) and upgrades a file of an older version step by step. False
  // only when the file cannot be opened.
  bool InitDatabase(const std::string& path);

  // The file's schema version; -1 when it cannot be read.
  int SchemaVersion();

 private:
  void UpgradeSchema();
};
