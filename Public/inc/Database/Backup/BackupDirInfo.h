#pragma once

#include <string>

// One row of T_BACKUP_DIR_MAP: a local folder bound to a cloud folder.
struct tagBackupDirInfo {
  int ID = 0;
  int BACKUP_STATE = 0;      // the engine's folder state, 0 to 7
  std::wstring REMOTE_ID;    // the bound cloud folder
  std::wstring PARENT_ID;    // its cloud parent
  std::wstring LOCAL_PATH;   // the bound local folder, the key of most operations
  std::wstring TOKEN;        // the cloud listing's sync token; "0" lists the whole tree again
  std::wstring BACKUP_TIME;  // local time of the last completed backup, "YYYY-MM-DD hh:mm:ss"
};
