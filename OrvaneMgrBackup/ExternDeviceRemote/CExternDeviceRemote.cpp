/*
 * Brings the stored rows of a device's cloud folder up to date by asking the service for changes,
 * page after page, from the last sync token. ScanRemote drives this: it requests a page, has it
 * saved, then moves the token on. When the folder turns out to be deleted, renamed or moved, it is
 * created again, the old rows are dropped and the scan restarts with the new id. ScanRemoteParent
 * is a separate check of the folder above, which reads one page and writes nothing.
 */
#include "ExternDeviceRemote/CExternDeviceRemote.h"

#include <utility>

#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CatalogIds.h"
#include "Services/IBackupCatalog.h"

namespace {

constexpr const wchar_t* kScan = L"CExternDeviceRemote::ScanRemote";
constexpr const wchar_t* kParent = L"CExternDeviceRemote::ScanRemoteParent";

}  // namespace

CExternDeviceRemote::CExternDeviceRemote(COrvaneMgrBackupApp& app, std::wstring rootId)
    : app_(app), rootId_(std::move(rootId)) {}

int CExternDeviceRemote::RequestPage(const std::wstring& id, const std::wstring& token, tagSyncDirFileInfoRet& page) {
  tagSyncDirFileInfoParam param;
  param.account = app_.Account();
  param.catalogIDList = {id};
  param.syncToken = token;
  param.syncFlag = L"1";
  MGR_LOG(CLog::kInfo, kScan, L"SyncDirFileInfo begin !");
  const int result = app_.Catalog().SyncDirFileInfo(param, page);
  MGR_LOG(CLog::kInfo, kScan, L"SyncDirFileInfo end !");
  if (result != 0) MGR_LOG(CLog::kError, kScan, L"SyncDirFileInfo error! iRet:[%d],Id:[%s]", result, id);
  return result;
}

bool CExternDeviceRemote::ScanRemote(tagEDDirMapInfo& row) {
  MGR_LOG(CLog::kInfo, kScan, L"扫描云端文件信息开始.RemoteId:[%s], DeviceName:[%s]", row.REMOTE_ID, row.DEVICE_NAME);
  bool result = true;
  int errors = 0;
  int recreated = 0;
  for (;;) {
    tagSyncDirFileInfoRet page;
    const int code = RequestPage(row.REMOTE_ID, row.TOKEN, page);
    bool gone = false;
    if (code == kFolderGone) {
      MGR_LOG(CLog::kWarn, kScan, L"云端该绑定自动备份目录已被删除，重新创建该目录！");
      gone = true;
    } else if (code != 0) {
      // Only failures in a row count, since a good page resets the number. The tenth ends the
      // scan; before that the same token is asked for again at once, without a delay.
      if (++errors >= kMaxTries) {
        result = false;
        break;
      }
      continue;
    } else if (SaveBackupDirFileInfo(page, row) == 1) {
      gone = true;
    } else if (app_.Database() == nullptr) {
      result = false;
      break;
    } else {
      // The token moves on after the page has been saved, so a scan broken off earlier asks for
      // that page again. If storing the token fails, this scan still continues with the one in the
      // row.
      row.TOKEN = page.syncToken;
      if (!app_.Database()->CExternDeviceDirMapT::UpdateTokenByRemoteId(row.TOKEN, row.REMOTE_ID)) {
        MGR_LOG(CLog::kError, kScan, L"扫描云端目录信息时更新token值失败！RemoteId:[%s],token:[%s]", row.REMOTE_ID,
                row.TOKEN);
      }
      if (page.completed == 1) break;
      errors = 0;
      continue;
    }
    // RecreateRemoteDir overwrites REMOTE_ID, and the old id is still needed to drop the old rows.
    const std::wstring oldId = row.REMOTE_ID;
    // The count is raised before the test, so two recreations are allowed and a third finding that
    // the folder is gone ends the scan with false.
    if (!gone || ++recreated > kMaxRecreations || !RecreateRemoteDir(row)) {
      result = false;
      break;
    }
    DropFolderRows(oldId);
    errors = 0;
  }
  MGR_LOG(CLog::kInfo, kScan, L"扫描云端文件信息结束.RemoteId:[%s]", row.REMOTE_ID);
  return result;
}

void CExternDeviceRemote::DropFolderRows(const std::wstring& oldId) {
  CBackupDB* db = app_.Database();
  if (db == nullptr) return;
  tagEDRemoteInfo old;
  old.REMOTE_ID = oldId;
  // The device folder's row holds the path "\" + id + "\", which begins the path of the items
  // below it too. Without that row there is no path to delete by, and nothing is dropped.
  if (db->SelectEDRemoteById(old)) db->DeleteEDRemoteTableByPathLike(old.REMOTE_PATH);
}

bool CExternDeviceRemote::RecreateRemoteDir(tagEDDirMapInfo& row) {
  bool parentMade = false;
  for (;;) {
    tagCreateCatalogRet created;
    const int code = app_.CreateServerDir(row.DEVICE_NAME, row.PARENT_ID, created, L"2");
    if (code == 0) {
      row.REMOTE_ID = created.catalogInfo.catalogID;
      // The new folder has no sync history, so its scan starts from the beginning.
      row.TOKEN = L"0";
      if (app_.Database() != nullptr) app_.Database()->UpdateEDDirMapTable(row);
      return true;
    }
    // The parent is made at most once: if the service still reports it missing afterwards, the
    // call gives up instead of looping.
    if (code != kParentMissing || parentMade) return false;
    tagCreateCatalogRet parent;
    if (app_.CreateServerDir(kDeviceParentName, rootId_, parent, L"2") != 0) return false;
    // The new parent id is set in the row at once but reaches the store only when the device
    // folder itself has been created.
    row.PARENT_ID = parent.catalogInfo.catalogID;
    parentMade = true;
  }
}

int CExternDeviceRemote::ScanRemoteParent(const std::wstring& parentId, const std::wstring& token) {
  if (parentId.empty()) return -1;
  for (int failures = 0;;) {
    tagSyncDirFileInfoRet page;
    const int code = RequestPage(parentId, token, page);
    if (code == kFolderGone) {
      MGR_LOG(CLog::kWarn, kParent, L"来自PC的备份图片目录被删除！RemoteId:[%s]", parentId);
      return 1;
    }
    if (code != 0) {
      // The token does not change here, so a retry repeats the same request, up to ten times in
      // all.
      if (++failures >= kMaxTries) return -1;
      continue;
    }
    for (const tagCatalogInfo& folder : page.catalogInfoList) {
      // Only the parent's own entry matters. If the page does not list it, the result is 0, the
      // same as for an unchanged folder.
      if (folder.catalogID != parentId) continue;
      const wchar_t* change = nullptr;
      if (folder.tombstoned == L"1") {
        change = L"来自PC的备份图片目录被删除！RemoteId:[%s]";
      } else if (folder.catalogName != kDeviceParentName) {
        change = L"来自PC的备份图片目录被改名！RemoteId:[%s]";
      } else if (!SameCatalogId(folder.parentCatalogID, rootId_)) {
        change = L"来自PC的备份图片目录被移动！RemoteId:[%s]";
      }
      if (change == nullptr) return 0;
      MGR_LOG(CLog::kWarn, kParent, change, parentId);
      return 1;
    }
    return 0;
  }
}
