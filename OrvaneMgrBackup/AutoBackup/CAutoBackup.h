#pragma once

#include <memory>
#include <string>

#include "AutoBackup/CBackupDlgHost.h"
#include "AutoBackup/CFolderCreatedRelay.h"
#include "Engine/BackupFoldersLock.h"
#include "FolderIcon/CFolderIcons.h"
#include "FolderIcon/CIconMarkingPoster.h"
#include "FolderIcon/GioFolderMarker.h"
#include "Module/CBackupLoginValues.h"
#include "PlugInContract/IModule.h"
#include "Services/CWindowNoticePoster.h"

class CAutoBackupDlg;
class CDeviceBackup;
class CBackupEngine;
class IApplication;
class IDeviceBackup;

// The backup module the host drives: one object per library (GetInstance, never freed).
// CreateObject(2) stores the log-in values; Init opens the plug-in's log and trace and
// checks the account's autoBackup.db; Sync 1063 stores the backup device id; GetModule makes
// the backup dialog (the view), starts the engine for the account with that device id,
// lists the bound folders and starts the device watch. The engine runs only while the module
// holds the account's BackupFoldersLock: when another process (mgr-backup, another client of
// the account) serves the folders, nothing is started or listed and the page says why. Every
// slot runs on the host's GUI thread; the engine runs on its own threads and reaches the
// dialog only through posted notices. Stop (the host's exit) ends the engine within a bound,
// then lets the folders go, and takes the folders' marks. Each cloud folder the engine makes
// (a bound folder's, a device's, their sub-folders) goes to the host with code 1148 on the
// GUI thread, so that the file manager takes it in and lists it where it shows.
//
// Notify: 4865 shows the dialog centred in front; 4867 (w: 1 network unavailable, 0
// available) passes a changed state to the device backup; 4868 (l: 1 on, else off) starts
// or stops the device watch; 4888 (w: device record) opens the device's scan pop-up, kept
// hidden and handed to the host while its interface lock is on. Others answer 0.
// Sync: 1063 (w: const wchar_t* device id) answers 1 for a non-empty id, 0 otherwise.
class CAutoBackup final : public IModule {
 public:
  static constexpr int kShowDialog = 4865;
  static constexpr int kNetState = 4867;
  static constexpr int kDeviceWatch = 4868;
  static constexpr int kDeviceScan = 4888;
  static constexpr int kDeviceId = 1063;
  static constexpr plat::DWORD kStopWaitMs = 10000;

  static CAutoBackup& GetInstance();

  // CreateObject's strings: account and catalogue-ID prefix (null reads as empty).
  void SetLogin(const wchar_t* account, const wchar_t* prefix) { values_.SetLogin(account, prefix); }
  // The device photo backup in place of the module's own (tests); set before GetModule.
  void SetDeviceBackup(IDeviceBackup* device) { device_ = device; }

  bool Init(IApplication* host) override;
  int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) override;
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override;
  int Sync(int code, plat::WPARAM w, plat::LPARAM l) override;
  bool CanQuit() override;
  void Stop() override;

  IApplication* Host() const { return host_; }
  const CBackupLoginValues& Login() const { return values_; }
  CFolderIcons& Icons() { return icons_; }
  CWindowNoticePoster& Poster() { return poster_; }

  // The engine's folder commands, each posted to the engine's thread; false without a
  // running engine.
  bool ProcessorRunning() const;
  // Why the engine does not run, for the backup page; empty while it runs.
  std::wstring UnavailableText() const;
  bool AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId);
  bool PauseBackupDir(const std::wstring& path);
  bool CancelBackupDir(const std::wstring& path);
  bool ResumeBackupDir(const std::wstring& path);
  // The bound folder's cloud folder and parent (the plain root id when the parent is the
  // user's root); false when the folder is not bound or there is no engine.
  bool GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId);
  void SetDataPoint(const std::wstring& key);

 private:
  CAutoBackup();
  ~CAutoBackup() = default;

  // Starts the engine for the account once it holds the account's folders; false when they
  // are served elsewhere or the engine could not start.
  bool StartEngine();
  // The engine made a cloud folder: the host hands it on to the file manager (1148).
  void TellFolderCreated(const tagCatalogInfo& folder);
  // One row per bound folder to the dialog, and the usage record of the folders served.
  void LoadAutoBackupDir();
  int InitExternDeviceMgr(plat::HWND parent);
  void ShowScanPopup(plat::LPARAM device);
  bool PostPath(plat::UINT message, const std::wstring& path);

  CBackupLoginValues values_;
  IApplication* host_ = nullptr;
  int netState_ = 0;
  std::string databasePath_;
  CWindowNoticePoster poster_;
  GioFolderMarker marker_;
  CFolderIcons icons_;
  CIconMarkingPoster marking_{icons_, poster_};
  BackupFoldersLock foldersLock_;
  bool servedElsewhere_ = false;
  CFolderCreatedRelay folderRelay_{[this](const tagCatalogInfo& folder) { TellFolderCreated(folder); }};
  std::unique_ptr<CBackupEngine> engine_;  // set once it runs
  CBackupDlgHost dlgHost_{*this};
  std::unique_ptr<CAutoBackupDlg> dlg_;
  std::unique_ptr<CDeviceBackup> deviceBackup_;  // the module's own, once the engine runs
  IDeviceBackup* device_ = nullptr;
};
