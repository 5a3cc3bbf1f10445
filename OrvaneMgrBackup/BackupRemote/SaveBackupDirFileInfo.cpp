// One page of a bound folder's cloud sync into T_BACKUP_REMOTE.
#include "BackupRemote/CBackupRemote.h"
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Services/BackupPaths.h"
#include "Services/CatalogIds.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Untils/Untils.h"
#include "server/src/disk/CatalogListRecords.h"

namespace {

constexpr const wchar_t* kSave = L"CBackupRemote::SaveBackupDirFileInfo";

// The cloud path of a row's children.
std::wstring PathBelow(const tagBackupRemoteInfo& folder) { return folder.REMOTE_PATH + folder.REMOTE_NAME + L"\\"; }

}  // namespace

// Only tracked scans need the flag, and one hit is enough, so after the first the store is not
// asked again.
void CBackupRemote::MarkLocalChanged(RemoteScanOptions& options, const std::wstring& fileId) {
  if (!options.bTrackTrigger || options.bLocalChanged) return;
  tagBackupLocalInfo local;
  local.FILE_ID = fileId;
  if (m_app.Database()->SelectLocalByFileId(local)) options.bLocalChanged = true;
}

int CBackupRemote::SaveBackupDirFileInfo(const tagBackupDirInfo& dir, RemoteScanOptions& options,
                                         const tagSyncDirFileInfoRet& reply) {
  if (m_app.Database() == nullptr) return -1;
  int result = 0;
  // Folders go before files: a file whose folder is new in this same page finds its parent's row
  // already there.
  if (!SaveFolders(dir, options, reply, result)) return result;
  SaveFiles(reply);
  return 0;
}

// The bound folder's own entry decides whether the cloud folder is still the bound one; the
// entries before it are left out, and every entry needs its parent's row.
bool CBackupRemote::SaveFolders(const tagBackupDirInfo& dir, RemoteScanOptions& options,
                                const tagSyncDirFileInfoRet& reply, int& result) {
  CBackupDB& db = *m_app.Database();
  bool reached = false;
  for (const tagCatalogInfo& entry : reply.catalogInfoList) {
    // The first entry with the bound id opens the gate; what follows it in the list is processed.
    const bool bound = entry.catalogID == dir.REMOTE_ID;
    if (!reached && !bound) continue;
    if (bound && !reached) {
      reached = true;
      const wchar_t* gone = nullptr;
      if (entry.tombstoned == L"1") {
        gone = L"云端绑定的自动备份目录被删除！RemoteId:[%s],LocalPath:[%s]";
      } else if (entry.catalogName != GetFileNameFromPath(dir.LOCAL_PATH)) {
        gone = L"云端绑定的自动备份目录被改名！RemoteId:[%s],LocalPath:[%s]";
      } else if (!SameCatalogId(entry.parentCatalogID, dir.PARENT_ID)) {
        gone = L"云端绑定的自动备份目录被移动！RemoteId:[%s],LocalPath:[%s]";
      }
      if (gone != nullptr) {
        MGR_LOG(CLog::kWarn, kSave, gone, dir.REMOTE_ID, dir.LOCAL_PATH);
        result = 1;
        return false;
      }
    }
    // A deleted folder takes the rows below it along. Its own row is read first, because the
    // delete by path works from that row's path and name. The local check runs even when no cloud
    // row was held.
    if (entry.tombstoned == L"1") {
      tagBackupRemoteInfo folder;
      folder.REMOTE_ID = entry.catalogID;
      if (db.SelectRemoteById(folder)) {
        db.DeleteRemoteTable(folder);
        db.DeleteRemoteTableByPathLike(folder);
      }
      MarkLocalChanged(options, entry.catalogID);
      continue;
    }
    // An entry marked as moved stores nothing; the local row is looked up by its proxyID, not its
    // catalogID.
    if (entry.moved == 1) {
      MarkLocalChanged(options, entry.proxyID);
      continue;
    }
    tagBackupRemoteInfo parent;
    parent.REMOTE_ID = entry.parentCatalogID;
    if (!bound && !db.SelectRemoteById(parent)) {
      MGR_LOG(CLog::kWarn, kSave, L"父目录不存在则目录不入库, RemoteId:[%s], ParentId:[%s]", entry.catalogID,
              entry.parentCatalogID);
      continue;
    }
    tagBackupRemoteInfo row;
    row.REMOTE_ID = entry.catalogID;
    row.REMOTE_PARENTID = entry.parentCatalogID;
    row.REMOTE_NAME = entry.catalogName;
    row.REMOTE_TYPE = L"D";
    // The bound folder lies under its parent as bound (the service may name it by its bare id),
    // where the local scan and the task commits look for its rows.
    row.REMOTE_PATH = bound ? L"\\" + dir.PARENT_ID + L"\\" : PathBelow(parent);
    row.REMOTE_ETAG = entry.dirEtag;
    row.CATALOG_NUM = static_cast<int>(Untils::StringToInt64(entry.catalogLevel));
    row.TOMBSTONED = entry.tombstoned.empty() ? L"0" : entry.tombstoned;
    // Choosing between update and insert by id keeps a page that is sent again from adding a
    // second row.
    if (db.IsRemoteExist(entry.catalogID) > 0) {
      tagBackupRemoteInfo old;
      old.REMOTE_ID = entry.catalogID;
      // The old name has to be read before the update overwrites it; a different one means the
      // folder was renamed in the cloud.
      if (db.SelectRemoteById(old) && old.REMOTE_NAME != row.REMOTE_NAME) MarkLocalChanged(options, entry.catalogID);
      db.UpdateRemoteTable(row);
    } else if (!db.InsertRemoteTable(row)) {
      MGR_LOG(CLog::kError, kSave, L"云端目录入库失败！RemoteId:[%s],name:[%s]", entry.catalogID, entry.catalogName);
    }
  }
  return true;
}

// Files follow the same course as folders, but are stored by their parent's row alone: the bound
// folder's entry plays no part, and a deleted file has no rows below it to remove.
void CBackupRemote::SaveFiles(const tagSyncDirFileInfoRet& reply) {
  CBackupDB& db = *m_app.Database();
  for (const tagContentInfo& entry : reply.contentInfoList) {
    if (entry.tombstoned == L"1") {
      tagBackupRemoteInfo file;
      file.REMOTE_ID = entry.contentID;
      db.DeleteRemoteTable(file);
      continue;
    }
    if (entry.moved == 1) continue;
    tagBackupRemoteInfo parent;
    parent.REMOTE_ID = entry.parentCatalogId;
    // Besides proving that the folder is mirrored, this read supplies the path and the level used
    // below.
    if (!db.SelectRemoteById(parent)) {
      MGR_LOG(CLog::kWarn, kSave, L"父目录不存在则文件不入库, RemoteId:[%s], ParentId:[%s]", entry.contentID,
              entry.parentCatalogId);
      continue;
    }
    tagBackupRemoteInfo row;
    row.REMOTE_ID = entry.contentID;
    row.REMOTE_PARENTID = entry.parentCatalogId;
    row.REMOTE_NAME = entry.contentName;
    row.REMOTE_TYPE = L"F";
    row.REMOTE_PATH = PathBelow(parent);
    row.REMOTE_ETAG = entry.fileEtag;
    row.REMOTE_FILEVERSION = entry.fileVersion;
    // A file carries the level of the folder it lies in, not one more: a file in a level 3 folder
    // has 3.
    row.CATALOG_NUM = parent.CATALOG_NUM;
    row.MD5 = entry.digest;
    // The digest of empty content settles the size as 0, whatever contentSize says.
    row.REMOTE_SIZE = entry.digest == kEmptyFileMd5 ? 0 : Untils::StringToInt64(entry.contentSize);
    row.TOMBSTONED = entry.tombstoned.empty() ? L"0" : entry.tombstoned;
    if (db.IsRemoteExist(entry.contentID) > 0) {
      db.UpdateRemoteTable(row);
    } else if (!db.InsertRemoteTable(row)) {
      MGR_LOG(CLog::kError, kSave, L"云端文件入库失败！RemoteId:[%s],name:[%s]", entry.contentID, entry.contentName);
    }
  }
}
