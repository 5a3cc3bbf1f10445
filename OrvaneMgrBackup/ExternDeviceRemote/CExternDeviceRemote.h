#pragma once

#include <string>

#include "Database/Backup/ExternDeviceInfo.h"

class COrvaneMgrBackupApp;
struct tagSyncDirFileInfoRet;

// The name of the cloud folder that holds every device's folder, below the user's root.
inline constexpr wchar_t kDeviceParentName[] = L"来自PC的备份图片";

// Keeps the local picture of a device's cloud folder (its rows in T_EXTERNDEVICE_REMOTE) up
// to date from the service's incremental sync, starting at the dir-map row's TOKEN ("0":
// from the beginning). A device folder the user deleted, renamed or moved in the cloud is
// made anew under its stored name (at most kMaxRecreations times in one scan, so a service
// that keeps reporting it gone cannot make folders without end).
//
// No state of its own; the requests block the calling thread (the device service's
// notification thread). The store is the plug-in's one connection.
class CExternDeviceRemote {
 public:
  static constexpr int kMaxTries = 10;
  static constexpr int kMaxRecreations = 2;
  static constexpr int kFolderGone = 200000400;
  static constexpr int kParentMissing = 9406;

  // rootId: the user's cloud root folder, parent of kDeviceParentName.
  CExternDeviceRemote(COrvaneMgrBackupApp& app, std::wstring rootId);

  // Reads the device folder's changes page by page into the store; row's TOKEN (and
  // REMOTE_ID, PARENT_ID when made anew) follow. True when every page was stored.
  bool ScanRemote(tagEDDirMapInfo& row);
  // One page: 0 stored; 1 the device folder was deleted, renamed or moved (nothing stored).
  int SaveBackupDirFileInfo(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row);
  // Makes the device folder DEVICE_NAME below PARENT_ID again (and the parent once, when
  // the service says it is gone); the row takes the new ids and TOKEN "0".
  bool RecreateRemoteDir(tagEDDirMapInfo& row);
  // Whether the parent folder is as the device expects: 0 in order; 1 deleted, renamed or
  // moved; -1 unreachable or no id.
  int ScanRemoteParent(const std::wstring& parentId, const std::wstring& token);

 private:
  int RequestPage(const std::wstring& id, const std::wstring& token, tagSyncDirFileInfoRet& page);
  // Drops the rows of the folder oldId (the folder itself and everything below it).
  void DropFolderRows(const std::wstring& oldId);
  void SaveFolders(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row, bool& seenDevice, int& verdict);
  void SaveFiles(const tagSyncDirFileInfoRet& page, const tagEDDirMapInfo& row);

  COrvaneMgrBackupApp& app_;
  const std::wstring rootId_;
};
