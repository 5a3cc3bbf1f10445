#pragma once

#include <string>

#include "Database/Backup/ExternDeviceInfo.h"
#include "Database/CSqliteTool.h"

// T_EXTERNDEVICE_DIR_MAP on the store's connection: ID, PID, VID, DEVICE_TYPE, SN,
// DEVICE_NAME, REMOTE_ID, PARENT_ID, TOKEN, BACKUP_TIME in this order; a row per device (SN).
// Any thread (see CSqliteTool).
class CExternDeviceDirMapT : public virtual CSqliteTool {
 public:
  bool CreateEDDirMapTable();
  bool InsertEDDirMapTable(const tagEDDirMapInfo& device);
  // Every column of the row of device.SN into device; false (device untouched) without one.
  bool SelectEDDirMapBySN(tagEDDirMapInfo& device);
  // The other columns of the row of device.SN.
  bool UpdateEDDirMapTable(const tagEDDirMapInfo& device);
  bool UpdateTokenByRemoteId(const std::wstring& token, const std::wstring& remoteId);
  bool DeleteEDDirMapBySN(const std::wstring& sn);
};
