#pragma once

#include <cstdint>
#include <string>

// One row of T_BACKUP_REMOTE: a file or folder found inside a bound cloud folder, at the
// cloud path REMOTE_PATH (its folder, ending in '\') + REMOTE_NAME.
struct tagBackupRemoteInfo {
  std::int64_t REMOTE_SIZE = 0;
  int CATALOG_NUM = 0;
  std::wstring REMOTE_ID;
  std::wstring REMOTE_PARENTID;
  std::wstring REMOTE_NAME;
  std::wstring REMOTE_TYPE;  // "F" file, "D" folder
  std::wstring REMOTE_PATH;
  std::wstring REMOTE_ETAG;
  std::wstring REMOTE_FILEVERSION;
  std::wstring MD5;
  std::wstring TOMBSTONED = L"0";  // "1": the service reports the item deleted
};
