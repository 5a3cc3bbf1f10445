#pragma once

#include <string>
#include <vector>

#include "Database/Backup/BackupDirInfo.h"
#include "Database/Backup/BackupRemoteInfo.h"

class COrvaneMgrBackupApp;
class IBackupProcessor;
struct tagSyncDirFileInfoRet;

// What a cloud scan is told and tells back: the scan runs for tracked changes (in), and a
// cloud change touched an item that has a local row (out).
struct RemoteScanOptions {
  bool bTrackTrigger = false;
  bool bLocalChanged = false;
};

// The cloud scan of bound folders: each cloud folder mirrored page by page into
// T_BACKUP_REMOTE with the service's incremental sync, from the folder's saved token (or "0",
// the whole tree). A bound cloud folder deleted, renamed or moved in the cloud is made anew;
// a local folder that is gone is reported to the window and left bound (an unmounted disk
// comes back), skipped until it is there again. The engine's stop ends a scan between two
// requests (its folders leave dirs untouched). No state between calls; on the event
// processor's start-event thread.
class CBackupRemote {
 public:
  static constexpr int kMaxTries = 10;
  static constexpr unsigned kRetryMs = 500;  // between two tries of a page

  CBackupRemote(COrvaneMgrBackupApp& app, IBackupProcessor* processor);

  // Scans the folders of dirs; rows leave dirs when their folder was unbound, is missing on
  // disk, was cancelled or given up; a row's REMOTE_ID and TOKEN change in place. With
  // tracked changes a folder whose cloud change touched a local item gets an empty REMOTE_ID
  // (the caller then scans it whole). Returns true.
  bool ScanRemote(std::vector<tagBackupDirInfo>& dirs, RemoteScanOptions& options, bool fullCloud);
  // Stores one reply page: 0, 1 when the bound cloud folder was deleted, renamed or moved,
  // -1 without a store.
  int SaveBackupDirFileInfo(const tagBackupDirInfo& dir, RemoteScanOptions& options,
                            const tagSyncDirFileInfoRet& reply);
  // Makes a new cloud folder for dir under its parent; true with dir's REMOTE_ID and TOKEN
  // ("0") stored.
  bool RecreateBackupDir(tagBackupDirInfo& dir);

 private:
  enum class Pass { kDone, kDropped };
  Pass ScanFolder(tagBackupDirInfo& dir, RemoteScanOptions& options, bool fullCloud);
  bool LocalFolderMissing(const tagBackupDirInfo& dir);
  void DeleteCloudTree(const std::wstring& remoteId);
  bool SaveFolders(const tagBackupDirInfo& dir, RemoteScanOptions& options, const tagSyncDirFileInfoRet& reply,
                   int& result);
  void SaveFiles(const tagSyncDirFileInfoRet& reply);
  void MarkLocalChanged(RemoteScanOptions& options, const std::wstring& fileId);

  COrvaneMgrBackupApp& m_app;
  IBackupProcessor* m_processor;
};
