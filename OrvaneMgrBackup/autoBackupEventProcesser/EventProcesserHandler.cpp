// The start-event handler: the cloud and local scans each event asks for.
#include "BackupLocal/CBackupLocal.h"
#include "BackupRemote/CBackupRemote.h"
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/DirState.h"
#include "Services/BackupPaths.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

// With all set, paths is not read and the database fills dirs in one call. Otherwise each path is
// looked up by itself, and one without a record is logged and left out, so dirs may come back
// shorter than paths, or empty.
void CautoBackupEventProcesser::SelectAutoBackupDir(const std::vector<std::wstring>& paths,
                                                    std::vector<tagBackupDirInfo>& dirs, bool all) {
  CBackupDB* db = app_.Database();
  if (db == nullptr) return;
  if (all) {
    db->SelectAllDirMap(dirs);
    return;
  }
  for (const std::wstring& path : paths) {
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = path;
    if (db->SelectDirMapByLocalPath(dir)) {
      dirs.push_back(dir);
    } else {
      MGR_LOG(CLog::kWarn, L"CautoBackupEventProcesser::SelectAutoBackupDir", L"备份目录不存在！[%s]", path);
    }
  }
}

// Keeps dirs and event.mapTrackFile in step: a folder without a record is erased from the event
// too, and without a database that happens to every folder.
void CautoBackupEventProcesser::SelectAutoBackupDir(std::map<std::wstring, tagBackupDirInfo>& dirs,
                                                    AutoBackupStartEvent& event) {
  CBackupDB* db = app_.Database();
  for (auto it = event.mapTrackFile.begin(); it != event.mapTrackFile.end();) {
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = it->first;
    if (db != nullptr && db->SelectDirMapByLocalPath(dir)) {
      dirs[it->first] = dir;
      ++it;
    } else {
      MGR_LOG(CLog::kWarn, L"CautoBackupEventProcesser::SelectAutoBackupDir", L"备份目录不存在！[%s]", it->first);
      // erase returns the next entry, so only the other branch advances the iterator.
      it = event.mapTrackFile.erase(it);
    }
  }
}

void CautoBackupEventProcesser::HandleStartEvent(AutoBackupStartEvent& event) {
  const int type = event.nStartType;
  // Type 1 means all folders with a full cloud scan, 2 the listed folders with a full one, 3 all
  // folders without it; other types take the listed folders without it.
  const bool all = type == 1 || type == 3;
  const bool fullCloud = type == 1 || type == 2;
  if (type == 5) {
    // Held over both the merge and the clear, so a path AddTrackFile files meanwhile waits for a
    // later event instead of being lost.
    std::lock_guard<std::mutex> hold(trackLock_);
    for (auto& [dir, paths] : trackFiles_) {
      std::vector<std::wstring>& into = event.mapTrackFile[dir];
      for (std::wstring& path : paths) {
        // Event paths {a, b} and filed paths {b, c} give {a, b, c}.
        if (std::find(into.begin(), into.end(), path) == into.end()) into.push_back(std::move(path));
      }
    }
    trackFiles_.clear();
  }
  if (event.bTrackTrigger) return HandleTrackedChanges(event, fullCloud);
  std::vector<tagBackupDirInfo> dirs;
  SelectAutoBackupDir(event.vecBackupDir, dirs, all);
  if (dirs.empty()) return;
  RemoteScanOptions options;
  options.bTrackTrigger = event.bTrackTrigger;
  CBackupRemote(app_, this).ScanRemote(dirs, options, fullCloud);
  CBackupLocal(app_, this, event.bTrackTrigger).ScanLocal(dirs);
}

// Each folder's cloud side first; a folder whose cloud side changed under its local items,
// or whose cloud folder was made anew, is read whole instead of path by path.
void CautoBackupEventProcesser::HandleTrackedChanges(AutoBackupStartEvent& event, bool fullCloud) {
  std::map<std::wstring, tagBackupDirInfo> dirs;
  SelectAutoBackupDir(dirs, event);
  for (auto it = dirs.begin(); it != dirs.end();) {
    // A copy goes to the scan, so the record from before it stays in dirs for comparison.
    std::vector<tagBackupDirInfo> one{it->second};
    RemoteScanOptions options;
    options.bTrackTrigger = true;
    CBackupRemote(app_, this).ScanRemote(one, options, fullCloud);
    // An emptied vector means the folder is not to go on, so it leaves both maps.
    if (one.empty()) {
      event.mapTrackFile.erase(it->first);
      it = dirs.erase(it);
      continue;
    }
    const tagBackupDirInfo& scanned = one.front();
    const bool keep = !scanned.REMOTE_ID.empty() && scanned.REMOTE_ID == it->second.REMOTE_ID &&
                      it->second.BACKUP_STATE != DIR_STATE_FAILURES;
    if (!keep) {
      auto paths = event.mapTrackFile.find(it->first);
      // Emptied, not erased: the loop below takes an empty list as the order to scan the whole
      // folder.
      if (paths != event.mapTrackFile.end()) paths->second.clear();
    }
    // DealTrackTask gives this id as parent to items directly in the folder, so a new one must be
    // stored before the local pass.
    if (!scanned.REMOTE_ID.empty() && scanned.REMOTE_ID != it->second.REMOTE_ID)
      it->second.REMOTE_ID = scanned.REMOTE_ID;
    ++it;
  }
  for (const auto& [key, dir] : dirs) {
    const std::vector<std::wstring> paths = event.mapTrackFile[key];
    if (paths.empty()) {
      std::vector<tagBackupDirInfo> one{dir};
      CBackupLocal(app_, this, event.bTrackTrigger).ScanLocal(one);
      continue;
    }
    DealTrackPaths(dir, paths);
  }
}
