#pragma once

#include <cstdint>
#include <string>

// One row of T_BACKUP_LOCAL: a file or folder found inside a bound local folder, at
// LOCAL_RELPATH (its folder, ending in '/') + LOCAL_NAME.
struct tagBackupLocalInfo {
  int ID = 0;
  std::int64_t LOCAL_SIZE = 0;
  int DEL_FLAG = 0;
  int CATALOG_NUM = -1;
  int BACKUPSTATE = 0;  // 2: the cloud holds the item
  int SHARE_STATUS = 0;
  std::wstring FILE_ID;  // the cloud copy's id once known
  std::wstring LOCAL_PARENTID;
  std::wstring LOCAL_NAME;
  std::wstring LOCAL_TYPE;  // "F" file, "D" folder
  std::wstring LOCAL_RELPATH;
  std::wstring LOCAL_TIME;  // the file's last write, UTC, "YYYYMMDDhhmmss"
  std::wstring LOCAL_ETAG;
  std::wstring LOCAL_FILEVERSION;
  std::wstring LOCAL_MODIFIED;
  std::wstring LOCAL_STATE;
  std::wstring MD5;
  // The file's stamp as the scan read it: its last write and the last change of its inode in
  // nanoseconds since 1970, its inode, and when it was read (seconds since 1970). A row
  // written before these columns (or by an older client) has LOCAL_STAT_TIME 0: no stamp.
  std::int64_t LOCAL_WRITE_NS = 0;
  std::int64_t LOCAL_CHANGE_NS = 0;
  std::int64_t LOCAL_INODE = 0;
  std::int64_t LOCAL_STAT_TIME = 0;
};
