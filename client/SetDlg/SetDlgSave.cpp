// The settings dialog's save and close, and the lock hot key typed into it.
#include <QApplication>
#include <QWidget>

#include "PlugInContract/IModule.h"
#include "SetDlg/CSetDlg.h"
#include "SetDlg/SetDlgCodes.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"

using namespace plat::skin;

// Carries the dialog's choices out to the rest of the program when it is confirmed. Save gathers
// the controls into a change record, hands it to the document and backup modules, then stores the
// lock and sets the floating window. The flag saved_ ties the parts together: OnOK saves only
// while it is false, Save and OnCancel set it, and a hot-key press that capture_ accepts clears
// it, so a combination typed after a save is still stored by OnOK.
void CSetDlg::OnOK() {
  if (!saved_) Save();
  Dialog::OnOK();
}

void CSetDlg::OnCancel() {
  saved_ = true;
  Dialog::OnCancel();
}

void CSetDlg::Save() {
  saved_ = true;
  const tagChangedSettings change = ReadChanges();
  IModule* doc = host_.DocModule();
  if (doc != nullptr) {
    changeReply_ = tagSvcSettingReply();
    changeReply_.hWnd = GetSafeHwnd();
    changeReply_.uMsg = setdlg::kChangeSettings;
    // The message carries addresses, so record and reply are kept in members, which outlive this
    // call as locals would not.
    change_ = change;
    doc->Notify(setdlg::kChangeSettings, reinterpret_cast<plat::WPARAM>(&change_),
                reinterpret_cast<plat::LPARAM>(&changeReply_));
  }
  if (change.backupPhotoChanged != 0) {
    if (IModule* backup = host_.BackupModule()) backup->Notify(setdlg::kDeviceBackup, 0, change.backupPhoto);
    // Cleared in the member, not in the local copy: ReadChanges starts from change_, so a second
    // save would otherwise notify the backup module again.
    change_.backupPhotoChanged = 0;
  }
  SaveLock();
  // When the suspension setting was not changed, the floating window keeps its present state
  // instead of following the check box.
  host_.ShowFloating(change.suspensionChanged != 0 ? change.showSuspension != 0 : host_.FloatingShown());
}

tagChangedSettings CSetDlg::ReadChanges() const {
  tagChangedSettings change = change_;
  change.downloadPath = downloadPath_;
  change.autoRun = static_cast<unsigned char>(Check(c_.autoRun));
  change.showSuspension = static_cast<unsigned char>(Check(c_.suspension));
  change.svcSetting = DuiSelect(c_.loginTip)->IsRadioSelected() != DUI_FALSE ? 1 : 0;
  change.transferTips = static_cast<unsigned char>(Check(c_.transferTips));
  change.backupPhoto = static_cast<unsigned char>(Check(c_.backupPhoto));
  return change;
}

void CSetDlg::SaveLock() {
  if (capture_.Captured() && host_.HasLockManager()) {
    host_.RegisterLockHotKey(capture_.Pending().modifiers, capture_.Pending().key);
    capture_.Reset();
  }
  int enabled = Check(c_.safe);
  if (host_.HasLockManager()) host_.SetLockEnabled(enabled != 0);
  // The address is that of a local, so it is good only until this method returns.
  if (IModule* doc = host_.DocModule()) doc->Sync(setdlg::kLockEnabled, reinterpret_cast<plat::WPARAM>(&enabled), 0);
}

// The hot-key box takes the keys only while the security tab shows.
void CSetDlg::OnHotKeyFocus(bool gained) {
  capturing_ = gained && DuiSelect(c_.panel[2])->IsVisible() != DUI_FALSE;
  if (capturing_) {
    keyFilter_.Watch(QApplication::focusWidget());
  } else {
    keyFilter_.Stop();
  }
  ShowHotKeyText();
}

void CSetDlg::OnHotKey(bool down, unsigned key, unsigned modifiers) {
  if (!capturing_ || form_ == nullptr) return;
  if (down && capture_.KeyDown(key, modifiers, host_.HasLockManager())) saved_ = false;
  if (!down) capture_.KeyUp(key, modifiers);
  ShowHotKeyText();
}

void CSetDlg::ShowHotKeyText() {
  if (form_ == nullptr) return;
  const HotKey stored = host_.HasLockManager() ? host_.LockHotKey() : HotKey{0, 0};
  DuiSetControlEditText(c_.hotkey, capture_.Text(stored));
}
