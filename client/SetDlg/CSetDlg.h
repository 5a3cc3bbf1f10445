#pragma once

#include <string>

#include "PlugInContract/ModuleRecords.h"
#include "PlugInContract/SettingsRecords.h"
#include "SetDlg/CHotKeyEditFilter.h"
#include "SetDlg/HotKeyCapture.h"
#include "SetDlg/IFolderChooser.h"
#include "SetDlg/ISetDlgHost.h"
#include "SetDlg/SetDlgControls.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The settings dialog "设置" on the skin's form "SettingsDUI": the general, notice and
// security tabs. It keeps no settings: it reads them from the file-manager module and the
// lock when it opens, asks the module for fresh values in the background, and hands every
// change to the module, the backup module, the lock and the floating window when the user
// saves. The application owns one for the whole process and shows it modally again and
// again; the reply records the module answers into are members, so they outlive every
// answer. GUI thread only; host and chooser outlive the dialog.
class CSetDlg : public plat::ui::Dialog {
 public:
  CSetDlg(ISetDlgHost& host, IFolderChooser& chooser);
  ~CSetDlg() override;
  CSetDlg(const CSetDlg&) = delete;
  CSetDlg& operator=(const CSetDlg&) = delete;

  // Creates the dialog and runs it modally; while it is open a second call only brings it
  // to the front. 1 saved with OK, 2 closed, -1 when the form or a control is missing, 0
  // when it was open already.
  plat::ui::INT_PTR DoModal();
  // Creates it without running it (tests); false when the form or a control is missing.
  bool Create();
  bool IsOpen() const;
  // The floating window was switched elsewhere: the box follows while the dialog is open.
  void SyncCheckBox(bool shown);
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  bool FindControls();
  void ForgetForm();
  void SelectTab(int tab);
  void ShowLocalSettings();
  void AskService();
  void ShowAccount();
  void UpdateUserLevelUI();
  void ShowSpace(const std::wstring& used, const std::wstring& total);

  void OnControlClick(plat::skin::CtrlBase* control);
  bool OnTabClick(plat::skin::CtrlBase* control);
  bool OnSettingClick(plat::skin::CtrlBase* control);
  void OnCloseClick();
  void ChangeDownloadFolder();
  void OpenPage(int page);
  void RecordUsage(const wchar_t* key);

  void OnServiceSettings(const tagSvcSettingReply* reply);
  void OnFolderChosen();
  void OnUserLevel(const tagRankReply* reply);

  void OnHotKeyFocus(bool gained);
  void OnHotKey(bool down, unsigned key, unsigned modifiers);
  void ShowHotKeyText();

  void Save();
  tagChangedSettings ReadChanges() const;
  void SaveLock();

  int Check(plat::skin::CtrlBase* control) const;
  void SetCheck(plat::skin::CtrlBase* control, bool on) const;
  void Show(plat::skin::CtrlBase* control, bool show) const;

  ISetDlgHost& host_;
  IFolderChooser& chooser_;
  plat::skin::IUIFormObj* form_ = nullptr;
  SetDlgControls c_;

  bool saved_ = true;
  tagChangedSettings change_;  // the change flags; values are read at the save
  std::wstring downloadPath_;
  int loginNotify_ = -1;
  tagUserSettingsRecord settings_;
  std::wstring shownUsed_;
  std::wstring shownTotal_;

  tagSvcSettingReply svcReply_;
  tagSvcSettingReply changeReply_;
  tagRankReply rankReply_;

  HotKeyCapture capture_;
  bool capturing_ = false;
  CHotKeyEditFilter keyFilter_;
};
