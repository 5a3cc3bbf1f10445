// The folder commands: bind, pause, unbind, resume, change of cloud folder.
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/BackupDirRequest.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CreateDirCodes.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

namespace {

// Codes of the added and changed notices, beside 0 for success, -1 for a general failure and the
// creation's 3 to 7.
constexpr int kAlreadyBound = 1;
constexpr int kCloudNameBound = 2;

}  // namespace

std::unique_ptr<tagBackupDirNotify> CautoBackupEventProcesser::DirNotice(const std::wstring& path) {
  auto notice = std::make_unique<tagBackupDirNotify>();
  notice->strDirName = GetFileNameFromPath(path);
  notice->strLocalPath = path;
  return notice;
}

// showState is the value after ConvertDirState, not a stored DIR_STATE number. The notice is
// handed over to PostMsgToWnd and must not be used afterwards.
void CautoBackupEventProcesser::PostNotice(plat::UINT message, int code, const std::wstring& path, int showState,
                                           int percent) {
  auto notice = DirNotice(path);
  notice->nShowState = showState;
  notice->nPercent = percent;
  app_.PostMsgToWnd(message, code, std::move(notice));
}

// The cloud folder of the local folder's name below parentId: 0, kCloudNameBound when
// another bound folder of that name is there, or the creation's code (3 to 7).
int CautoBackupEventProcesser::CreateCloudFolder(const std::wstring& path, const std::wstring& parentId,
                                                 tagCreateCatalogRet& ret) {
  const std::wstring name = GetFileNameFromPath(path);
  int count = 0;
  // Asked before the server is, so a name already bound below this parent makes no cloud folder.
  // ret is filled only by CreateServerDir, so callers may read it only after a result of 0.
  if (app_.Database()->CountDirMapByParentAndName(parentId, name, count) && count >= 1) {
    MGR_LOG(CLog::kWarn, L"CautoBackupEventProcesser::CreateCloudFolder", L"云端文件夹已经被绑定！Path:[%s]", path);
    return kCloudNameBound;
  }
  const int result = app_.CreateServerDir(name, parentId, ret, L"2");
  return result == 0 ? 0 : GetCreateDirFailCode(result);
}

// A notice is posted on every path, also for a missing or incomplete request, which gives -1. The
// order is check, cloud folder, binding, since the row needs the new cloud folder's id.
void CautoBackupEventProcesser::OnAddAutoBackupDir(std::unique_ptr<BackupDirRequest> request) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::OnAddAutoBackupDir";
  int code = -1;
  bool bound = false;
  const std::wstring path = request ? request->localPath : std::wstring();
  if (request && !path.empty() && !request->parentId.empty() && app_.Database() != nullptr) {
    MGR_LOG(CLog::kInfo, kFunction, L"添加自动备份目录开始.ParentId:[%s] Path:[%s]", request->parentId, path);
    tagCreateCatalogRet ret;
    if (IsBackupDirBound(app_.Database(), path)) {
      MGR_LOG(CLog::kWarn, kFunction, L"本地文件夹已经被绑定！Path:[%s]", path);
      code = kAlreadyBound;
    } else if ((code = CreateCloudFolder(path, request->parentId, ret)) == 0) {
      bound = BindBackupDir(path, ret.catalogInfo.catalogID, request->parentId) == 0;
      // code is still 0 from the cloud folder here; without this the notice would report a folder
      // that is not bound as added.
      if (!bound) code = -1;
    }
    MGR_LOG(CLog::kInfo, kFunction, L"添加自动备份目录结束.ErrorCode:[%d] Path:[%s]", code, path);
  }
  // Posted before the start event is queued, so the window hears of the folder before its first
  // scan can begin.
  PostNotice(WM_BACKUP_DIR_ADDED, code, path, ConvertDirState(DIR_STATE_NEW), 0);
  if (!bound) return;
  AutoBackupStartEvent event;
  event.nStartType = 2;
  event.vecBackupDir.push_back(path);
  AddBackupStartEvent(event);
  SetDequeEvent();
}

std::vector<std::wstring> CautoBackupEventProcesser::CommandFolders(const std::unique_ptr<std::wstring>& path, bool all,
                                                                    int state) {
  // A command without a path yields one empty text instead of an empty list, so that the caller
  // still runs once and answers with a failure notice.
  if (!all) return {path ? *path : std::wstring()};
  std::vector<tagBackupDirInfo> dirs;
  if (app_.Database() != nullptr) app_.Database()->SelectAllDirMap(dirs);
  std::vector<std::wstring> paths;
  for (const tagBackupDirInfo& dir : dirs) {
    // The choice rests on the stored state, not on the items: a pause of all takes the rows that
    // are backing up, a resume of all the paused ones. When no row fits, the list is empty and no
    // notice is posted.
    if (!dir.LOCAL_PATH.empty() && dir.BACKUP_STATE == state) paths.push_back(dir.LOCAL_PATH);
  }
  return paths;
}

void CautoBackupEventProcesser::OnPauseAutoBackupDir(std::unique_ptr<std::wstring> path, bool all) {
  for (const std::wstring& dir : CommandFolders(path, all, DIR_STATE_BACKING_UP)) PauseAutoBackupDir(dir);
}

bool CautoBackupEventProcesser::PauseAutoBackupDir(const std::wstring& path) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::PauseAutoBackupDir";
  bool done = false;
  if (!path.empty()) {
    MGR_LOG(CLog::kInfo, kFunction, L"暂停自动备份目录开始. BackupDir:[%s]", path);
    {
      std::lock_guard<std::mutex> hold(dirLock_);
      // The item is found and paused in one hold of dirLock_, so a cancel cannot free it in
      // between. No item leaves done false, and the notice then carries -1.
      if (CAutoBackupDirItem* item = FindItem(path)) done = item->PauseBackupDir();
    }
    if (!done) MGR_LOG(CLog::kWarn, kFunction, L"暂停自动备份目录时未找到该目录项！BackupDir:[%s]", path);
    MGR_LOG(CLog::kInfo, kFunction, L"暂停自动备份目录结束. BackupDir:[%s]", path);
  }
  auto notice = DirNotice(path);
  notice->strBackupTime = app_.NowText();
  notice->nShowState = ConvertDirState(DIR_STATE_PAUSED);
  if (app_.Database() != nullptr) {
    // The same time text goes into the row and the notice, so the store and the window show one
    // time.
    app_.Database()->UpdateBackupStateAndTime(path, DIR_STATE_PAUSED, notice->strBackupTime);
  }
  app_.PostMsgToWnd(WM_BACKUP_DIR_PAUSED, done ? 0 : -1, std::move(notice));
  return done;
}

void CautoBackupEventProcesser::OnCancelAutoBackupDir(std::unique_ptr<std::wstring> path) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::OnCancelAutoBackupDir";
  const std::wstring folder = path ? *path : std::wstring();
  bool cancelled = false;
  if (!folder.empty()) {
    MGR_LOG(CLog::kInfo, kFunction, L"取消自动备份目录开始. BackupDir:[%s]", folder);
    {
      std::lock_guard<std::mutex> hold(dirLock_);
      auto it = dirs_.find(folder);
      // The item goes only when its own CancelBackupDir agrees; otherwise it stays in dirs_ and
      // served, and the notice carries -1. erase destroys the item, so it comes after the last use
      // of it, and served_ follows under the same lock.
      if (it != dirs_.end() && it->second->CancelBackupDir()) {
        dirs_.erase(it);
        SetServed(folder, false);
        cancelled = true;
      }
    }
    if (!cancelled) MGR_LOG(CLog::kWarn, kFunction, L"取消自动备份目录时未找到该目录项！BackupDir:[%s]", folder);
    MGR_LOG(CLog::kInfo, kFunction, L"取消自动备份目录结束. BackupDir:[%s]", folder);
  }
  // Done after dirLock_ is released, because it takes watchLock_ and calls the tracker, and those
  // locks are not to be taken inside the folder map's. A folder that was not cancelled keeps its
  // watch.
  if (cancelled) UnBindBackupDir(folder);
  auto notice = DirNotice(folder);
  app_.PostMsgToWnd(WM_BACKUP_DIR_CANCELLED, cancelled ? 0 : -1, std::move(notice));
}

void CautoBackupEventProcesser::OnResumeAutoBackupDir(std::unique_ptr<std::wstring> path, bool all) {
  for (const std::wstring& dir : CommandFolders(path, all, DIR_STATE_PAUSED)) ResumeAutoBackupDir(dir);
}

bool CautoBackupEventProcesser::ResumeAutoBackupDir(const std::wstring& path) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::ResumeAutoBackupDir";
  bool done = false;
  // ResumeBackupDir overwrites this with the state the folder goes back to. It stays DIR_STATE_NEW
  // when there is no item, and the notice then shows that.
  int state = DIR_STATE_NEW;
  if (!path.empty()) {
    MGR_LOG(CLog::kInfo, kFunction, L"恢复自动备份目录开始. BackupDir:[%s]", path);
    {
      std::lock_guard<std::mutex> hold(dirLock_);
      if (CAutoBackupDirItem* item = FindItem(path)) done = item->ResumeBackupDir(state);
    }
    if (!done) MGR_LOG(CLog::kWarn, kFunction, L"恢复自动备份目录时未找到该目录项！BackupDir:[%s]", path);
    MGR_LOG(CLog::kInfo, kFunction, L"恢复自动备份目录结束. BackupDir:[%s]", path);
  }
  auto notice = DirNotice(path);
  notice->nShowState = ConvertDirState(state);
  // A backup time is sent only for a folder that comes back as done; in other states the field
  // stays empty.
  if (state == DIR_STATE_DONE) notice->strBackupTime = app_.NowText();
  app_.PostMsgToWnd(WM_BACKUP_DIR_RESUMED, done ? 0 : -1, std::move(notice));
  return done;
}

// Moves a bound folder to a new cloud folder: first the cloud folder, then the item, then the row.
// The local path stays the same, so its watch is not touched.
void CautoBackupEventProcesser::OnChangeAutoBackupDir(std::unique_ptr<BackupDirRequest> request) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::OnChangeAutoBackupDir";
  int code = -1;
  bool changed = false;
  const std::wstring path = request ? request->localPath : std::wstring();
  if (request && !path.empty() && !request->parentId.empty() && app_.Database() != nullptr) {
    MGR_LOG(CLog::kInfo, kFunction, L"改变云端自动备份目录开始. Path:[%s]", path);
    tagCreateCatalogRet ret;
    code = CreateCloudFolder(path, request->parentId, ret);
    if (code == 0) {
      {
        std::lock_guard<std::mutex> hold(dirLock_);
        if (CAutoBackupDirItem* item = FindItem(path)) {
          // Needs the id that CreateCloudFolder has just put into ret, and runs under dirLock_ so
          // that the item cannot go away meanwhile.
          changed = item->ChangeBackupDir(ret.catalogInfo.catalogID, request->parentId);
        }
      }
      if (!changed) MGR_LOG(CLog::kWarn, kFunction, L"改变云端自动备份目录时未找到该目录项！BackupDir:[%s]", path);
      tagBackupDirInfo dir;
      dir.LOCAL_PATH = path;
      // The stored row is read first and then changed in four fields, so that the update writes
      // the others back as they were.
      if (changed && app_.Database()->SelectDirMapByLocalPath(dir)) {
        dir.PARENT_ID = request->parentId;
        dir.REMOTE_ID = ret.catalogInfo.catalogID;
        // The same token a new binding gets, since the one stored belonged to the former cloud
        // folder.
        dir.TOKEN = L"0";
        dir.BACKUP_STATE = DIR_STATE_DONE;
        app_.Database()->UpdateDirMapTable(dir);
      }
    }
    MGR_LOG(CLog::kInfo, kFunction, L"改变云端自动备份目录结束. Path:[%s]", path);
    if (changed) code = 0;
    // The cloud folder was made but no item took it over: 0 becomes -1, so the notice does not
    // report success. A code such as 2 from CreateCloudFolder is kept.
    if (code == 0 && !changed) code = -1;
  }
  PostNotice(WM_BACKUP_DIR_CHANGED, code, path, ConvertDirState(DIR_STATE_DONE), -1);
  if (!changed) return;
  AutoBackupStartEvent event;
  // The same event as after a new binding, naming this folder alone, so its content is gone
  // through again for the new cloud folder.
  event.nStartType = 2;
  event.vecBackupDir.push_back(path);
  AddBackupStartEvent(event);
  SetDequeEvent();
}
