/*
 * Connects the settings dialog to the application, the module slots and the lock manager. Nothing
 * is stored here: each question is passed on when it is asked. The lock manager may be absent, so
 * each lock call looks it up again and falls back to a neutral answer or to doing nothing.
 */
#include "SetDlgPart.h"

#include "App/COrvaneMgrApp.h"
#include "MainWindow/MainMessages.h"
#include "OrvaneMsgBox.h"
#include "PlugInHost/ModuleSlots.h"
#include "UiLock/CLockManager.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

// The message is only posted, so the dialog is still open when this returns; it closes once its
// message loop handles WM_CLOSE.
void CSetDlgPart::Close() {
  if (dialog_.IsOpen()) plat::PostMessage(dialog_.GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
}

plat::skin::Skin* CSetDlgPart::SkinObject() { return app_.SkinObject(); }

void CSetDlgPart::SetAppIcon(plat::HWND window) { app_.SetAppIcon(window); }

std::wstring CSetDlgPart::Account() { return app_.GetAccount(); }

IModule* CSetDlgPart::DocModule() { return app_.Host().Module(kSlotDoc); }

IModule* CSetDlgPart::BackupModule() { return app_.Host().Module(kSlotBackup); }

bool CSetDlgPart::FloatingShown() { return app_.IsSuspensionWndShown(); }

// Switched on, the main window makes the floating window when it has none yet.
void CSetDlgPart::ShowFloating(bool show) {
  // The application's state changes before the message is posted, so the main window's handler
  // already finds the new one. Hiding posts nothing.
  app_.ShowSuspensionWnd(show);
  const plat::HWND main = app_.MainWindow();
  if (show && plat::IsWindow(main)) plat::PostMessage(main, mainmsg::kFloatingWindow, 0, 0);
}

void CSetDlgPart::CloseTrayMenu() { app_.HideTrayMenu(); }

plat::HWND CSetDlgPart::MainWindow() { return app_.MainWindow(); }

int CSetDlgPart::MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                            unsigned icon) {
  return UMessageBox(owner, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

bool CSetDlgPart::HasLockManager() { return CLockManager::Current() != nullptr; }

// Without a lock manager the answer is a value-initialised HotKey.
HotKey CSetDlgPart::LockHotKey() {
  CLockManager* lock = CLockManager::Current();
  return lock != nullptr ? lock->CurrentHotKey() : HotKey{};
}

// The option is a number and any value but 0 counts as on; SetLockEnabled writes only 1 or 0.
bool CSetDlgPart::LockEnabled() {
  CLockManager* lock = CLockManager::Current();
  return lock != nullptr && lock->LockOption() != 0;
}

void CSetDlgPart::RegisterLockHotKey(unsigned modifiers, unsigned key) {
  if (CLockManager* lock = CLockManager::Current()) lock->RegisterLockHotKey(modifiers, key);
}

void CSetDlgPart::SetLockEnabled(bool on) {
  if (CLockManager* lock = CLockManager::Current()) lock->SetLockOption(on ? 1 : 0);
}
