#pragma once

#include <string>

#include "BkListCtrl/IBkListHost.h"
#include "plat/WinTypes.h"

// What the backup folder dialog asks of the module: the engine's folder commands (each
// posted to the engine's thread; true when posted), the host's boxes and pickers, usage
// records. GUI thread.
class IBackupDlgHost : public IBkListHost {
 public:
  // The window the engine's notices go to (null: none).
  virtual void PublishWindow(plat::HWND window) = 0;
  virtual bool ProcessorRunning() = 0;
  // Why backup does not run (the account's folders served by another process, an engine
  // that did not start), for the user; empty while the engine runs.
  virtual std::wstring UnavailableText() = 0;
  virtual bool AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId) = 0;
  virtual bool PauseBackupDir(const std::wstring& path) = 0;
  virtual bool ResumeBackupDir(const std::wstring& path) = 0;
  virtual bool CancelBackupDir(const std::wstring& path) = 0;
  // The bound folder's cloud folder and its parent (the plain root id for the user's root);
  // false when the folder is not bound.
  virtual bool GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId) = 0;
  // The host's file manager shows the cloud folder (host code 1142).
  virtual void ShowCloudFolder(const std::wstring& parentId, const std::wstring& folderId) = 0;
  // The user picks a local folder to back up, modal over owner, starting at folder; true
  // with the pick in folder.
  virtual bool ChooseLocalFolder(plat::HWND owner, std::wstring& folder) = 0;
  // The host's cloud-folder picker (host code 2833); true with the folder's id when the
  // user confirmed.
  virtual bool PickCloudFolder(plat::HWND owner, std::wstring& folderId) = 0;
  // The skinned message box; its answer (1 OK).
  virtual int ShowBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                      plat::UINT icon) = 0;
  virtual void RecordUsage(const std::wstring& key) = 0;
};
