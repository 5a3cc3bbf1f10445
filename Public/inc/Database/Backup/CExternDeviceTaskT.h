#pragma once

#include "Database/CSqliteTool.h"

// T_EXTERNDEVICE_TASK: T_BACKUP_TASK's columns; the table is made and never read or written.
class CExternDeviceTaskT : public virtual CSqliteTool {
 public:
  bool CreateEDTaskTable();
};
