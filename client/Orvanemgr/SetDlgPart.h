#pragma once

#include "SetDlg/CQtFolderChooser.h"
#include "SetDlg/CSetDlg.h"
#include "SetDlg/ISetDlgHost.h"

class COrvaneMgrApp;

// The settings dialog in the program: one CSetDlg for the process over the application,
// its modules, the floating window and the interface lock. GUI thread only; the application
// outlives the part.
class CSetDlgPart final : public ISetDlgHost {
 public:
  explicit CSetDlgPart(COrvaneMgrApp& app) : app_(app), dialog_(*this, chooser_) {}
  CSetDlgPart(const CSetDlgPart&) = delete;
  CSetDlgPart& operator=(const CSetDlgPart&) = delete;

  // Runs the dialog modally, or brings the open one to the front.
  void Show() { dialog_.DoModal(); }
  void SyncCheckBox(bool shown) { dialog_.SyncCheckBox(shown); }
  // Closes the open dialog without saving.
  void Close();

  // ISetDlgHost
  plat::skin::Skin* SkinObject() override;
  void SetAppIcon(plat::HWND window) override;
  std::wstring Account() override;
  IModule* DocModule() override;
  IModule* BackupModule() override;
  bool FloatingShown() override;
  void ShowFloating(bool show) override;
  void CloseTrayMenu() override;
  plat::HWND MainWindow() override;
  int MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                 unsigned icon) override;
  bool HasLockManager() override;
  HotKey LockHotKey() override;
  bool LockEnabled() override;
  void RegisterLockHotKey(unsigned modifiers, unsigned key) override;
  void SetLockEnabled(bool on) override;

 private:
  COrvaneMgrApp& app_;
  CQtFolderChooser chooser_;
  CSetDlg dialog_;
};
