#pragma once

#include <cstdint>
#include <string>

// One row of T_EXTERNDEVICE_DIR_MAP: a device and the cloud folder of its photos.
struct tagEDDirMapInfo {
  int ID = 0;
  int DEVICE_TYPE = 0;
  std::wstring PID;
  std::wstring VID;
  std::wstring DEVICE_NAME;
  std::wstring SN;  // the device's volume identity, the row's key
  std::wstring REMOTE_ID;
  std::wstring PARENT_ID;
  std::wstring TOKEN;
  std::wstring BACKUP_TIME;
};

// One row of T_EXTERNDEVICE_REMOTE: a cloud item below a device's folder.
struct tagEDRemoteInfo {
  int ID = 0;
  int CATALOG_NUM = 0;
  std::int64_t REMOTE_SIZE = 0;
  std::wstring REMOTE_ID;
  std::wstring REMOTE_PARENTID;
  std::wstring REMOTE_NAME;
  std::wstring REMOTE_TYPE;
  std::wstring REMOTE_PATH;
  std::wstring REMOTE_ETAG;
  std::wstring REMOTE_FILEVERSION;
  std::wstring MD5;
  std::wstring MODIFYTIME;
  std::wstring TOMBSTONED;
};
