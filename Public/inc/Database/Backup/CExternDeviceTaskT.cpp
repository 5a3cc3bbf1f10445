/*
 * Creates the device task table from CBackupTaskT's SQL, keeping both layouts alike.
 */
#include "Database/Backup/CExternDeviceTaskT.h"

#include "Database/Backup/CBackupTaskT.h"

bool CExternDeviceTaskT::CreateEDTaskTable() {
  return ExecStatement(CBackupTaskT::CreateTableSql(u"T_EXTERNDEVICE_TASK"));
}
