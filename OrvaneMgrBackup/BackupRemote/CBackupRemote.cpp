/*
 * Brings the stored mirror of each bound cloud folder up to date, and drops from the caller's list
 * the folders that cannot be served now. ScanRemote picks the folders; ScanFolder asks the service
 * for one page after another, has SaveBackupDirFileInfo store each, and then moves the sync token
 * on. If the cloud folder turns out to be gone or altered, RecreateBackupDir makes a new one and
 * the same loop starts over with its id. The folder's row is changed in place, so the caller sees
 * the new id and token.
 */
#include "BackupRemote/CBackupRemote.h"

#include <sys/stat.h>

#include <algorithm>

#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Records/IBackupProcessor.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/IBackupCatalog.h"
#include "Transfer/UploadResultCodes.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kScan = L"CBackupRemote::ScanRemote";

// stat follows links, so a link that leads to a folder counts as a folder.
bool FolderExists(const std::wstring& path) {
  struct stat info {};
  return stat(plat::ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CBackupRemote::CBackupRemote(COrvaneMgrBackupApp& app, IBackupProcessor* processor)
    : m_app(app), m_processor(processor) {}

bool CBackupRemote::ScanRemote(std::vector<tagBackupDirInfo>& dirs, RemoteScanOptions& options, bool fullCloud) {
  std::vector<std::wstring> seen;
  for (auto it = dirs.begin(); it != dirs.end();) {
    // Cleared for each folder, so that a change found in one does not empty the REMOTE_ID of the
    // next.
    options.bLocalChanged = false;
    if (!IsBackupDirBound(m_app.Database(), it->LOCAL_PATH)) {
      MGR_LOG(CLog::kWarn, kScan, L"获取云端目录信息时发现本地备份目录已被解绑! BackupDir:[%s]", it->LOCAL_PATH);
      it = dirs.erase(it);
      continue;
    }
    if (LocalFolderMissing(*it)) {
      it = dirs.erase(it);
      continue;
    }
    // Rows that share a cloud folder cause one scan between them; the later ones stay in dirs
    // unscanned.
    if (std::find(seen.begin(), seen.end(), it->REMOTE_ID) != seen.end()) {
      ++it;
      continue;
    }
    seen.push_back(it->REMOTE_ID);
    if (ScanFolder(*it, options, fullCloud) == Pass::kDropped) {
      it = dirs.erase(it);
      continue;
    }
    if (options.bTrackTrigger && options.bLocalChanged) it->REMOTE_ID.clear();
    ++it;
  }
  return true;
}

// A bound folder whose local folder is gone (renamed away, an unmounted disk): the window is
// told; the folder stays bound and is served again once it is back.
bool CBackupRemote::LocalFolderMissing(const tagBackupDirInfo& dir) {
  if (FolderExists(dir.LOCAL_PATH)) return false;
  MGR_LOG(CLog::kWarn, kScan, L"获取云端目录信息时发现本地备份目录不存在! BackupDir:[%s]", dir.LOCAL_PATH);
  auto notice = std::make_unique<tagBackupDirNotify>();
  notice->strDirName = GetFileNameFromPath(dir.LOCAL_PATH);
  notice->strLocalPath = dir.LOCAL_PATH;
  notice->nShowState = ConvertDirState(dir.BACKUP_STATE);
  notice->strBackupTime = dir.BACKUP_TIME;
  m_app.PostMsgToWnd(WM_BACKUP_DIR_MISSING, 0, std::move(notice));
  return true;
}

// The row is read first because the delete by path needs the folder's own path and name; without a
// row there is nothing to go by, and nothing is deleted.
void CBackupRemote::DeleteCloudTree(const std::wstring& remoteId) {
  CBackupDB& db = *m_app.Database();
  tagBackupRemoteInfo folder;
  folder.REMOTE_ID = remoteId;
  if (!db.SelectRemoteById(folder)) return;
  db.DeleteRemoteTable(folder);
  db.DeleteRemoteTableByPathLike(folder);
}

CBackupRemote::Pass CBackupRemote::ScanFolder(tagBackupDirInfo& dir, RemoteScanOptions& options, bool fullCloud) {
  MGR_LOG(CLog::kInfo, kScan, L"扫描云端文件信息开始.RemoteId:[%s], Localpath:[%s]", dir.REMOTE_ID, dir.LOCAL_PATH);
  // A tracked scan shows the scanning state only over a finished state (done or with failures);
  // any other scan shows it unless the folder is paused.
  const bool report = options.bTrackTrigger
                          ? (dir.BACKUP_STATE == DIR_STATE_DONE || dir.BACKUP_STATE == DIR_STATE_FAILURES)
                          : dir.BACKUP_STATE != DIR_STATE_PAUSED;
  if (report && m_processor != nullptr) m_processor->SetBackupDirState(dir.LOCAL_PATH, DIR_STATE_CLOUD_SCAN);
  // Kept apart from dir.REMOTE_ID: after RecreateBackupDir has put the new id into dir, this one
  // still names the old folder whose rows must go.
  std::wstring id = dir.REMOTE_ID;
  std::wstring token = fullCloud ? L"0" : dir.TOKEN;
  int tries = 0;
  bool first = true;
  // A paused folder keeps its state; any other is shown as having failures.
  const auto giveUp = [&] {
    if (dir.BACKUP_STATE != DIR_STATE_PAUSED && m_processor != nullptr) {
      m_processor->SetBackupDirState(dir.LOCAL_PATH, DIR_STATE_FAILURES);
    }
    return Pass::kDropped;
  };
  for (bool more = true; more;) {
    if (m_app.StopRequested()) {
      MGR_LOG(CLog::kInfo, kScan, L"自动备份停止，结束云端扫描！[%s]", dir.LOCAL_PATH);
      return Pass::kDropped;
    }
    // Asked from the second request on, since the user may cancel the folder while earlier pages
    // are under way; the rows mirrored so far are then removed.
    if (!first && m_processor != nullptr && m_processor->IsBackupDirRemoved(dir.LOCAL_PATH)) {
      MGR_LOG(CLog::kWarn, kScan, L"获取云端信息过程中发现备份目录被取消！[%s]", dir.LOCAL_PATH);
      DeleteCloudTree(id);
      return Pass::kDropped;
    }
    first = false;
    tagSyncDirFileInfoParam param;
    param.account = m_app.Account();
    param.catalogIDList.push_back(id);
    param.syncToken = token;
    param.syncFlag = L"1";
    tagSyncDirFileInfoRet reply;
    MGR_LOG(CLog::kInfo, kScan, L"SyncDirFileInfo begin !");
    const int result = m_app.Catalog().SyncDirFileInfo(param, reply);
    MGR_LOG(CLog::kInfo, kScan, L"SyncDirFileInfo end !");
    bool recreate = false;
    if (result != 0) {
      MGR_LOG(CLog::kError, kScan, L"ScanRemote SyncDirFileInfo error! iRet:[%d],Id:[%s]", result, id);
      // Counts failures in a row, as a good reply sets it back to 0. The tenth gives up, so there
      // are at most nine pauses of kRetryMs before that. kBadRequest does not wait for the limit:
      // it leads straight to a new folder.
      ++tries;
      if (result == upload_codes::kBadRequest) {
        MGR_LOG(CLog::kWarn, kScan, L"云端该绑定自动备份目录已被删除，重新创建该目录！");
        recreate = true;
      } else if (tries >= kMaxTries) {
        if (m_processor != nullptr)
          m_processor->AddFailBackupTask(dir.LOCAL_PATH, L"", L"获取云端文件信息异常！", false);
        MGR_LOG(CLog::kError, kScan, L"扫描云端目录信息时大于最大重试次数！RemoteId:[%s]", dir.REMOTE_ID);
        return giveUp();
      } else {
        m_app.PauseBeforeRetry(kRetryMs);
        continue;
      }
    } else {
      tries = 0;
      const int saved = SaveBackupDirFileInfo(dir, options, reply);
      if (saved == 1) {
        recreate = true;
      } else if (saved != 0) {
        break;
      } else {
        // The token moves on only once the page is stored, so a scan that breaks off resumes after
        // the last stored page instead of skipping one.
        dir.TOKEN = reply.syncToken;
        more = reply.completed != 1;
        token = reply.syncToken;
        // A failed write is only logged: this scan goes on with the token in memory.
        if (!m_app.Database()->CBackupDirT::UpdateTokenByRemoteId(dir.REMOTE_ID, reply.syncToken)) {
          MGR_LOG(CLog::kError, kScan, L"扫描云端目录信息时更新token值失败！RemoteId:[%s],token:[%s]", dir.REMOTE_ID,
                  reply.syncToken);
        }
      }
    }
    if (!recreate) continue;
    // The new folder comes first: if it cannot be made, the old folder's rows stay as they are.
    if (!RecreateBackupDir(dir)) return giveUp();
    DeleteCloudTree(id);
    id = dir.REMOTE_ID;
    token = dir.TOKEN;
    tries = 0;
    more = true;
  }
  MGR_LOG(CLog::kInfo, kScan, L"扫描云端文件信息结束.RemoteId:[%s]", id);
  return Pass::kDone;
}

bool CBackupRemote::RecreateBackupDir(tagBackupDirInfo& dir) {
  tagCreateCatalogRet ret;
  const int result = m_app.CreateServerDir(GetFileNameFromPath(dir.LOCAL_PATH), dir.PARENT_ID, ret, L"2");
  if (result != 0) {
    const wchar_t* text = result == 9406 ? L"云端父目录不存在,请重新选定！" : L"创建云端自动备份目录失败！";
    if (m_processor != nullptr) m_processor->AddFailBackupTask(dir.LOCAL_PATH, L"", text, false);
    return false;
  }
  dir.REMOTE_ID = ret.catalogInfo.catalogID;
  // "0" asks for the whole tree, as a token of the old folder does not apply to the new one.
  dir.TOKEN = L"0";
  m_app.Database()->UpdateDirMapTable(dir);
  return true;
}
