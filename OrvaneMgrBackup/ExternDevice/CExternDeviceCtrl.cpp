/*
 * Ties plugged-in devices to their cloud folders and decides which of their files need a backup.
 * InsertDevice finds or creates the device's database row through PrepareDeviceRow, scans the
 * cloud folder, and only then puts an item in the manager's map. RemoveDevice later uses that
 * item's state to decide whether the device record can be freed at once. The map is shared under
 * m_csItems, while IsFileNeedBackup works from the database alone.
 */
#include "ExternDevice/CExternDeviceCtrl.h"

#include "Database/Backup/CBackupDB.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDevice/DeviceNames.h"
#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Untils/BackupUntils.h"

namespace {

constexpr const wchar_t* kInsert = L"CExternDeviceCtrl::InsertDevice";

}  // namespace

bool CExternDeviceCtrl::ItemBusy(const std::wstring& sn) {
  // The lock ends with this call, so the answer is a snapshot. The mutex is not recursive: a
  // caller that already holds m_csItems would deadlock here.
  std::lock_guard<std::mutex> hold(m_manager.m_csItems);
  auto it = m_manager.m_mapItems.find(sn);
  if (it == m_manager.m_mapItems.end()) return false;
  const int state = it->second.m_nState;
  return state == EXTERN_ITEM_RUNNING || state == EXTERN_ITEM_FAILURES || state == EXTERN_ITEM_PAUSED;
}

bool CExternDeviceCtrl::CreateDeviceFolders(const std::wstring& name, tagEDDirMapInfo& row) {
  COrvaneMgrBackupApp& app = *m_manager.m_setup.app;
  tagCreateCatalogRet parent;
  // The common parent comes first because its id is needed to create the device's folder. The row
  // is stored only after both exist, so a failed cloud call leaves no row behind.
  if (app.CreateServerDir(kDeviceParentName, m_manager.m_setup.rootId, parent, L"2") != 0) return false;
  row.PARENT_ID = parent.catalogInfo.catalogID;
  tagCreateCatalogRet folder;
  if (app.CreateServerDir(name, row.PARENT_ID, folder, L"2") != 0) return false;
  // The name the service answers wins over the one asked for, which serves only when the answer is
  // empty.
  row.DEVICE_NAME = folder.catalogInfo.catalogName.empty() ? name : folder.catalogInfo.catalogName;
  row.REMOTE_ID = folder.catalogInfo.catalogID;
  row.TOKEN = L"0";
  return app.Database() != nullptr && app.Database()->InsertEDDirMapTable(row);
}

bool CExternDeviceCtrl::PrepareDeviceRow(const tagDeviceInfo& device, const std::wstring& name, tagEDDirMapInfo& row) {
  CBackupDB* db = m_manager.m_setup.app->Database();
  if (db == nullptr) return false;
  // Runs again only after an answer of 1, which drops the stored rows; with the row gone, the next
  // pass takes the creating branch and returns.
  for (;;) {
    tagEDDirMapInfo stored;
    stored.SN = row.SN;
    if (!db->SelectEDDirMapBySN(stored)) {
      row.DEVICE_NAME = name;
      return CreateDeviceFolders(name, row);
    }
    if (ItemBusy(row.SN)) {
      MGR_LOG(CLog::kInfo, kInsert, L"该设备正在备份中，忽略本次设备插入事件! %s", name);
      return false;
    }
    const int parent = m_manager.m_remote.ScanRemoteParent(stored.PARENT_ID, stored.TOKEN);
    if (parent == -1) {
      MGR_LOG(CLog::kError, kInsert, L"获取来自PC的备份图片目录信息失败，忽略本次外设备份![%s]", stored.DEVICE_NAME);
      return false;
    }
    if (parent == 1) {
      // The separators bound the id: 57 gives \57\, which does not occur in \157\.
      db->DeleteEDRemoteTableByPathLike(L"\\" + stored.REMOTE_ID + L"\\");
      db->DeleteEDDirMapBySN(stored.SN);
      continue;
    }
    // Replaces the whole row, including what InsertDevice filled in, so the plugged-in device's
    // own values are put back after it.
    row = stored;
    row.PID = device.strPid;
    row.VID = device.strVid;
    row.DEVICE_TYPE = device.nDeviceType;
    if (row.DEVICE_NAME != name) {
      row.DEVICE_NAME = name;
      row.TOKEN = L"0";
      db->UpdateEDDirMapTable(row);
      // The folder's name is also kept in its cloud entry, which has to follow the rename.
      tagEDRemoteInfo folder;
      folder.REMOTE_ID = row.REMOTE_ID;
      if (db->SelectEDRemoteById(folder)) {
        folder.REMOTE_NAME = name;
        db->UpdateEDRemoteTable(folder);
      }
    }
    return true;
  }
}

bool CExternDeviceCtrl::InsertDevice(tagDeviceInfo* device) {
  if (device == nullptr || device->strDeviceId.empty()) return false;
  const std::wstring name = GetDeviceDirName(*device);
  MGR_LOG(CLog::kInfo, kInsert, L"外设插入,SN:%s, Name:%s", device->strDeviceId, name);
  tagEDDirMapInfo row;
  row.SN = device->strDeviceId;
  row.PID = device->strPid;
  row.VID = device->strVid;
  row.DEVICE_TYPE = device->nDeviceType;
  if (!PrepareDeviceRow(*device, name, row)) return false;
  if (!m_manager.m_remote.ScanRemote(row)) {
    MGR_LOG(CLog::kError, kInsert, L"获取云端目录信息失败，忽略本次外设备份![%s]", row.DEVICE_NAME);
    return false;
  }
  // Locked only now, because PrepareDeviceRow takes the same mutex through ItemBusy and the cloud
  // calls would otherwise hold up every user of the map.
  std::lock_guard<std::mutex> hold(m_manager.m_csItems);
  // An item already there for this serial number is kept, and SetDirInfo gives it the new row and
  // device.
  auto [it, added] = m_manager.m_mapItems.try_emplace(row.SN, &m_manager);
  it->second.SetDirInfo(row, device);
  return true;
}

bool CExternDeviceCtrl::RemoveDevice(tagDeviceInfo* device) {
  constexpr const wchar_t* kRemove = L"CExternDeviceCtrl::RemoveDevice";
  if (device == nullptr || device->strDeviceId.empty()) return false;
  // A reference into the device record, so it is dead after FreeDevice; that is why each log line
  // comes before the freeing.
  const std::wstring& sn = device->strDeviceId;
  MGR_LOG(CLog::kInfo, kRemove, L"外设移除! %s", sn);
  std::lock_guard<std::mutex> hold(m_manager.m_csItems);
  auto it = m_manager.m_mapItems.find(sn);
  // An item that holds another record for the same serial number is left alone, and just the
  // record passed in is freed.
  if (it == m_manager.m_mapItems.end() || it->second.m_pDevice != device) {
    MGR_LOG(CLog::kInfo, kRemove, L"FreeDevice! %s", sn);
    m_manager.FreeDevice(device);
    return true;
  }
  CExternDeviceItem& item = it->second;
  // Set for each state. While copying, or in the states under default, the record is not freed
  // here and the item keeps its pointer to it.
  item.m_bRemoved = 1;
  switch (item.m_nState) {
    case EXTERN_ITEM_NEW:
      item.NotifyDeviceRemoved();
      MGR_LOG(CLog::kInfo, kRemove, L"BACKUPDIR_FLAG FreeDevice! %s", sn);
      m_manager.FreeDevice(device);
      item.m_pDevice = nullptr;
      break;
    case EXTERN_ITEM_DONE:
    case EXTERN_ITEM_CANCELLED:
      MGR_LOG(CLog::kInfo, kRemove, L"BACKUPDIR_OK_CANCEL FreeDevice! %s", sn);
      m_manager.FreeDevice(device);
      item.m_pDevice = nullptr;
      break;
    case EXTERN_ITEM_COPYING:
      item.NotifyDeviceRemoved();
      break;
    default:
      break;
  }
  return true;
}

bool CExternDeviceCtrl::IsFileNeedBackup(tagDeviceFile* file) {
  if (file == nullptr || file->pFolder == nullptr || file->pFolder->pDevice == nullptr) return false;
  if (Untils::IsPicFile(file->strName) == 0) return false;
  CBackupDB* db = m_manager.m_setup.app->Database();
  if (db == nullptr) return false;
  tagEDDirMapInfo row;
  row.SN = file->pFolder->pDevice->strDeviceId;
  if (!db->SelectEDDirMapBySN(row)) return false;
  tagEDRemoteInfo cloud;
  cloud.REMOTE_PATH = GetRemoteDirPath(*file->pFolder, row.REMOTE_ID);
  cloud.REMOTE_NAME = file->strName;
  // A picture with no cloud entry under its folder path and name needs a backup. Otherwise size
  // alone decides: 1200 bytes against 1000 in the cloud gives true, equal sizes give false even if
  // the content differs.
  if (!db->SelectEDRemoteByNameAndPath(cloud)) return true;
  return cloud.REMOTE_SIZE != file->llSize;
}
