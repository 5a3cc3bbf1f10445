/*
 * Declares the adapter through which the backup dialog reaches the module and the host, so that
 * the dialog can work against the interface without the definition of CAutoBackup.
 */
#pragma once

#include "AutoBackupDlg/IBackupDlgHost.h"

class CAutoBackup;

// The backup dialog's host over the module object: the engine's commands, the host's
// pickers, boxes, pictures and codes (2833, 1142, 4977, 1140), the desktop's folder
// chooser and file manager. GUI thread.
class CBackupDlgHost final : public IBackupDlgHost {
 public:
  // Runs while the module itself is still being built, so it may store the reference but must not
  // call the module.
  explicit CBackupDlgHost(CAutoBackup& module) : module_(module) {}

  const plat::ui::Image* SmallIcon(const std::wstring& name, bool folder) override;
  void ReportOverallState(int state) override;
  void ShowInFolder(const std::wstring& path) override;
  void PublishWindow(plat::HWND window) override;
  bool ProcessorRunning() override;
  std::wstring UnavailableText() override;
  bool AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId) override;
  bool PauseBackupDir(const std::wstring& path) override;
  bool ResumeBackupDir(const std::wstring& path) override;
  bool CancelBackupDir(const std::wstring& path) override;
  bool GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId) override;
  void ShowCloudFolder(const std::wstring& parentId, const std::wstring& folderId) override;
  bool ChooseLocalFolder(plat::HWND owner, std::wstring& folder) override;
  bool PickCloudFolder(plat::HWND owner, std::wstring& folderId) override;
  int ShowBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
              plat::UINT icon) override;
  void RecordUsage(const std::wstring& key) override;

 private:
  CAutoBackup& module_;
};
