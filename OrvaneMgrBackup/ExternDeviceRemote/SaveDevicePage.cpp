// One page of a device folder's sync into T_EXTERNDEVICE_REMOTE: folders first, then files,
// each under a parent row the store already has.

#include "Database/Backup/CBackupDB.h"
#include "ExternDeviceRemote/CExternDeviceRemote.h"
#include "Log/Log.h"
#include "Records/BackupTask.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CatalogIds.h"
#include "Untils/Untils.h"

namespace {

constexpr const wchar_t* kSave = L"CExternDeviceRemote::SaveBackupDirFileInfo";

// The REMOTE_PATH of an item below parent: the device folder's children share the device
// folder's own path.
std::wstring ChildPath(const tagEDRemoteInfo& parent, const std::wstring& deviceId) {
  // For device id D, a folder "a" directly below it gets "\D\", and a file inside "a" gets "\D\" +
  // "a" + "\", that is "\D\a\". An item's own name is thus never part of its REMOTE_PATH.
  if (parent.REMOTE_ID == deviceId) return L"\\" + deviceId + L"\\";
  return parent.REMOTE_PATH + parent.REMOTE_NAME + L"\\";
}

void WriteRow(CBackupDB& db, const tagEDRemoteInfo& row, const wchar_t* failure) {
  // The row is replaced when its id is already stored, so reading the same page twice does not add
  // it twice.
  if (db.IsEDRemoteExist(row.REMOTE_ID) > 0) {
    db.UpdateEDRemoteTable(row);
  } else if (!db.InsertEDRemoteTable(row)) {
    MGR_LOG(CLog::kError, kSave, failure, row.REMOTE_ID, row.REMOTE_NAME);
  }
}

}  // namespace

int CExternDeviceRemote::SaveBackupDirFileInfo(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row) {
  bool seenDevice = false;
  int verdict = 0;
  // Folders must be saved before files, because a file is stored only if its parent's row can be
  // found. A verdict other than 0 stops here, before any file is touched.
  SaveFolders(page, row, seenDevice, verdict);
  if (verdict != 0) return verdict;
  SaveFiles(page, row);
  return 0;
}

void CExternDeviceRemote::SaveFolders(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row, bool& seenDevice,
                                      int& verdict) {
  CBackupDB* db = app_.Database();
  for (const tagCatalogInfo& folder : page.catalogInfoList) {
    const bool isDevice = folder.catalogID == row.REMOTE_ID;
    // Entries ahead of the device folder's own are skipped, so no row is written or deleted before
    // that folder has been checked.
    if (!seenDevice && !isDevice) continue;
    if (isDevice && !seenDevice) {
      const wchar_t* change = nullptr;
      if (folder.tombstoned == L"1") {
        // A folder that was renamed or moved gets the same verdict as a deleted one, and
        // ScanRemote then makes a new one under the stored name.
        change = L"云端绑定的自动备份目录被删除！RemoteId:[%s],DeviceName:[%s]";
      } else if (folder.catalogName != row.DEVICE_NAME) {
        change = L"云端绑定的自动备份目录被改名！RemoteId:[%s],DeviceName:[%s]";
      } else if (!SameCatalogId(folder.parentCatalogID, row.PARENT_ID)) {
        change = L"云端绑定的自动备份目录被移动！RemoteId:[%s],DeviceName:[%s]";
      }
      if (change != nullptr) {
        MGR_LOG(CLog::kWarn, kSave, change, row.REMOTE_ID, row.DEVICE_NAME);
        verdict = 1;
        return;
      }
      seenDevice = true;
    }
    // Without a store the loop still goes on, since the check of the device folder above does not
    // need one.
    if (db == nullptr) continue;
    tagEDRemoteInfo item;
    item.REMOTE_ID = folder.catalogID;
    if (folder.tombstoned == L"1") {
      // The stored row is read first because its path and name give the prefix of what lies below:
      // "\D\" and "a" make "\D\a\". The folder's own path is just "\D\", so it needs the separate
      // delete by id.
      if (db->SelectEDRemoteById(item)) {
        db->DeleteEDRemoteTable(item);
        db->DeleteEDRemoteTableByPathLike(item.REMOTE_PATH + item.REMOTE_NAME + L"\\");
      }
      continue;
    }
    if (folder.moved == 1) continue;
    tagEDRemoteInfo parent;
    parent.REMOTE_ID = folder.parentCatalogID;
    // The device folder is exempt, as its parent lies outside the stored tree. For the others the
    // path is built from the parent's row, so a folder listed ahead of its new parent is not
    // stored.
    if (!isDevice && !db->SelectEDRemoteById(parent)) {
      MGR_LOG(CLog::kWarn, kSave, L"父目录不存在则目录不入库, RemoteId:[%s], ParentId:[%s]", folder.catalogID,
              folder.parentCatalogID);
      continue;
    }
    item.REMOTE_PARENTID = folder.parentCatalogID;
    item.REMOTE_NAME = folder.catalogName;
    item.REMOTE_ETAG = folder.dirEtag;
    item.REMOTE_TYPE = L"D";
    item.TOMBSTONED = folder.tombstoned.empty() ? L"0" : folder.tombstoned;
    item.CATALOG_NUM = static_cast<int>(Untils::StringToInt64(folder.catalogLevel));
    // This must match what ChildPath gives the device folder's children, because DropFolderRows
    // deletes them all by this one path.
    item.REMOTE_PATH = isDevice ? L"\\" + row.REMOTE_ID + L"\\" : ChildPath(parent, row.REMOTE_ID);
    WriteRow(*db, item, L"云端目录入库失败！RemoteId:[%s],name:[%s]");
  }
}

void CExternDeviceRemote::SaveFiles(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row) {
  CBackupDB* db = app_.Database();
  if (db == nullptr) return;
  for (const tagContentInfo& file : page.contentInfoList) {
    tagEDRemoteInfo item;
    item.REMOTE_ID = file.contentID;
    if (file.tombstoned == L"1") {
      // A file has nothing below it, so deleting by id is enough.
      db->DeleteEDRemoteTable(item);
      continue;
    }
    if (file.moved == 1) continue;
    tagEDRemoteInfo parent;
    parent.REMOTE_ID = file.parentCatalogId;
    // The parent's row supplies both the path and the level, so the file can't be stored without
    // it.
    if (!db->SelectEDRemoteById(parent)) {
      MGR_LOG(CLog::kWarn, kSave, L"父目录不存在则文件不入库, RemoteId:[%s], ParentId:[%s]", file.contentID,
              file.parentCatalogId);
      continue;
    }
    tagEDRemoteInfo stored = item;
    // The page's fields do not fill MODIFYTIME, so the stored value is carried over; otherwise the
    // update would be given a row without it.
    if (db->SelectEDRemoteById(stored)) item.MODIFYTIME = stored.MODIFYTIME;
    item.REMOTE_PARENTID = file.parentCatalogId;
    item.REMOTE_NAME = file.contentName;
    item.REMOTE_ETAG = file.fileEtag;
    item.REMOTE_FILEVERSION = file.fileVersion;
    item.REMOTE_TYPE = L"F";
    item.TOMBSTONED = file.tombstoned.empty() ? L"0" : file.tombstoned;
    // A file takes the level of the folder it lies in, not one deeper.
    item.CATALOG_NUM = parent.CATALOG_NUM;
    item.REMOTE_PATH = ChildPath(parent, row.REMOTE_ID);
    item.MD5 = file.digest;
    // Content whose digest is that of an empty file is stored with size 0, whatever size the
    // service reports.
    item.REMOTE_SIZE = file.digest == kEmptyFileMd5 ? 0 : Untils::StringToInt64(file.contentSize);
    WriteRow(*db, item, L"云端文件入库失败！RemoteId:[%s],name:[%s]");
  }
}
