/*
 * Keeps the lock state and carries it out: Lock hides the process's visible windows and shows one
 * of two forms, Unlock brings the windows back in reverse order. passwordSet_ picks the form, and
 * moduleTold_ makes Unlock send kLockRestoreLogin only after Lock has sent kLockForgetLogin. The
 * stored hot key needs BindHotKeyWindow first, then a LoadSettings that finds the module loaded.
 * ConfirmExit and ForgetPassword leave the lock without restoring any window.
 */
#include "UiLock/CLockManager.h"

#include "PlugInContract/ModuleCodes.h"
#include "UiLock/CLockDialog.h"
#include "UiLock/CSetLockPswDlg.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

const wchar_t* const kMainTitle = L"Tessaly管家";
const wchar_t* const kForgetText = L"Tessaly管家将重新登录，登录后请重新设置解锁密码";
const wchar_t* const kExitText = L"Tessaly管家已经锁定，可能有任务在传输，确定要退出Tessaly管家？";

std::unique_ptr<CLockManager>& Instance() {
  static std::unique_ptr<CLockManager> instance;
  return instance;
}

}  // namespace

bool IsValidPasswordLength(const std::wstring& text) { return text.size() >= 4 && text.size() <= 10; }

CLockManager::CLockManager(ILockHost& host, IHotKeyGrab& grab) : host_(host), grab_(grab) {}

CLockManager::~CLockManager() {
  if (hostWindow_ != nullptr) grab_.Unregister(hostWindow_, kLockHotKeyId);
}

CLockManager* CLockManager::Current() { return Instance().get(); }

CLockManager& CLockManager::GetInstance(ILockHost& host, IHotKeyGrab& grab) {
  if (!Instance()) Instance() = std::make_unique<CLockManager>(host, grab);
  // A fresh instance has no host window, so the first call returns at once; the settings come with
  // a later call, after BindHotKeyWindow.
  Instance()->LoadSettings();
  return *Instance();
}

void CLockManager::DestroyInstance() { Instance().reset(); }

void CLockManager::LoadSettings() {
  if (registered_ || hostWindow_ == nullptr || !host_.ModuleLoaded()) return;
  int stored = 0;
  if (host_.LoadLockSettings(&stored, &lockOption_)) hotKey_ = DecodeHotKey(stored);
  passwordSet_ = host_.SendModule(modcode::kLockPasswordSet, L"", 0) != 0;
  // BindHotKeyWindow may already hold the default key under the same id, so that is released
  // before the loaded one is grabbed.
  grab_.Unregister(hostWindow_, kLockHotKeyId);
  registered_ = Grab(hostWindow_, hotKey_);
  // Zero modifiers mark a failed grab: HotKeyText then reads "无", and BindHotKeyWindow does not
  // try the key.
  if (!registered_) hotKey_.modifiers = 0;
}

void CLockManager::BindHotKeyWindow(plat::HWND window) {
  if (hostWindow_ != nullptr) grab_.Unregister(hostWindow_, kLockHotKeyId);
  hostWindow_ = window;
  // Without modifiers (a failed grab) a bare key would be taken from every program.
  if (hotKey_.modifiers != 0) Grab(window, hotKey_);
}

bool CLockManager::RegisterLockHotKey(unsigned modifiers, unsigned key) {
  if (!IsValidHotKeyCode(key) || hostWindow_ == nullptr) return false;
  const HotKey wanted{modifiers, key};
  grab_.Unregister(hostWindow_, kLockHotKeyId);
  if (!Grab(hostWindow_, wanted)) {
    // The old key was released above to free the id, so when the new one is refused it has to be
    // grabbed again.
    if (hotKey_.modifiers != 0) Grab(hostWindow_, hotKey_);
    return false;
  }
  hotKey_ = wanted;
  host_.SendModule(modcode::kLockSaveHotKey, L"", EncodeHotKey(hotKey_));
  return true;
}

bool CLockManager::Grab(plat::HWND window, const HotKey& hotKey) {
  return grab_.Register(window, kLockHotKeyId, hotKey.modifiers, hotKey.key);
}

void CLockManager::SetPassword(const std::wstring& text) {
  host_.SendModule(modcode::kLockSetPassword, text, 0);
  passwordSet_ = !text.empty();
}

bool CLockManager::CheckPassword(const std::wstring& text) {
  return IsValidPasswordLength(text) && host_.SendModule(modcode::kLockCheckPassword, text, 0) != 0;
}

bool CLockManager::Lock() {
  // While locked, a further call skips the hiding and goes on to the form. CSetLockPswDlg relies
  // on this: it calls Lock again once the password is set, to switch to the lock window.
  if (!locked_) {
    locked_ = true;
    HideAll();
    host_.RefreshTray();
  }
  if (passwordSet_) {
    if (!moduleTold_) {
      host_.SendModule(modcode::kLockForgetLogin, L"", 0);
      moduleTold_ = true;
    }
    ShowLockWindow();
  } else {
    ShowSetPasswordWindow();
  }
  return locked_;
}

void CLockManager::Unlock() {
  if (locked_) {
    locked_ = false;
    host_.RefreshTray();
    std::vector<Hidden> hidden;
    // Emptied before the walk, because showing a window sends messages, and a handler that hides
    // another window for the lock would otherwise grow the list under the iterators.
    hidden.swap(restoreList_);
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) Restore(*it);
  }
  if (moduleTold_) {
    host_.SendModule(modcode::kLockRestoreLogin, L"", 0);
    moduleTold_ = false;
  }
}

void CLockManager::HideForLock(plat::HWND window) {
  if (plat::IsWindow(window)) Hide(window);
}

void CLockManager::HideAll() {
  for (plat::HWND window : host_.TopLevelWindows()) {
    if (plat::ui::IsWindowVisible(window) && plat::ui::GetWindowText(window) != kLockTitle) Hide(window);
  }
}

void CLockManager::Hide(plat::HWND window) {
  restoreList_.push_back({window, plat::ui::IsIconic(window) != 0});
  plat::ui::ShowWindow(window, plat::ui::SW_HIDE);
}

void CLockManager::Restore(const Hidden& hidden) {
  const plat::HWND window = hidden.window;
  if (!plat::IsWindow(window)) return;
  // The floating window follows FloatHeldHidden as it is now, not its state when the lock hid it.
  if (window == host_.FloatWindow()) {
    plat::ui::ShowWindow(window, host_.FloatHeldHidden() ? plat::ui::SW_HIDE : plat::ui::SW_SHOW);
    return;
  }
  // A minimised window is shown without being raised, except one with the main title, which goes
  // on to the foreground calls.
  if (hidden.minimised && plat::ui::GetWindowText(window) != kMainTitle) {
    plat::ui::ShowWindow(window, plat::ui::SW_SHOW);
    return;
  }
  plat::ui::ShowWindow(window, plat::ui::SW_SHOW);
  plat::ui::SetForegroundWindow(window);
  plat::ui::SetWindowPos(window, plat::ui::HWND_TOP, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
}

void CLockManager::ShowLockWindow() {
  if (!lockDlg_) lockDlg_ = std::make_unique<CLockDialog>(host_, *this);
  lockDlg_->ShowForm();
}

void CLockManager::ShowSetPasswordWindow() {
  if (!setPswDlg_) setPswDlg_ = std::make_unique<CSetLockPswDlg>(host_, *this);
  setPswDlg_->ShowForm();
}

CLockFormDlg* CLockManager::ActiveForm() const {
  if (passwordSet_) return lockDlg_.get();
  return setPswDlg_.get();
}

plat::HWND CLockManager::PromptParent() const {
  const CLockFormDlg* parent = ActiveForm();
  return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

bool CLockManager::Ask(const std::wstring& text) {
  promptOpen_ = true;
  const bool agreed = host_.AskOk(PromptParent(), text, kLockTitle);
  promptOpen_ = false;
  return agreed;
}

// Bypasses Unlock, so hidden windows are not restored and kLockRestoreLogin is not sent. HideAll
// skips windows titled kLockTitle, so the form is hidden separately.
void CLockManager::LeaveLocked() {
  locked_ = false;
  HideAll();
  if (CLockFormDlg* form = ActiveForm()) form->HideForm();
}

bool CLockManager::ConfirmExit() {
  if (!Ask(kExitText)) return false;
  LeaveLocked();
  host_.SendModule(modcode::kLockForgetLogin, L"", 0);
  return true;
}

bool CLockManager::ForgetPassword() {
  if (!Ask(kForgetText)) return false;
  // Has to come before passwordSet_ is cleared: ActiveForm would otherwise pick the set-password
  // window and leave the lock window open.
  LeaveLocked();
  passwordSet_ = false;
  host_.SendModule(modcode::kLockForgetLogin, L"", 0);
  host_.SendModule(modcode::kLockSetPassword, L"", 0);
  host_.Restart();
  return true;
}
