/*
 * Builds the settings dialog, fills it and routes its messages. OnCreate binds the skin form's
 * controls, then OnInitDialog shows the stored settings at once and asks the module for fresh
 * ones, whose answers come back through WindowProc. Clicks, focus changes and answers all reach
 * their handlers there. The control pointers are valid only while form_ is set; ForgetForm clears
 * both together, so code that can run late tests form_ first.
 */
#include "SetDlg/CSetDlg.h"

#include <QApplication>

#include "Log/Log.h"
#include "PlugInContract/IModule.h"
#include "SetDlg/SetDlgCodes.h"
#include "SetDlg/SettingsTexts.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kFormName = L"SettingsDUI";
const wchar_t* const kTitle = L"设置";
constexpr plat::ui::RECT kTemplateRect{0, 0, 520, 400};

// Ties a control's name in the form to the member that keeps its pointer, so binding one more
// control takes one more row in kNames.
struct ControlName {
  const wchar_t* name;
  CtrlBase* SetDlgControls::*slot;
};

constexpr ControlName kNames[] = {
    {L"CloseBtn", &SetDlgControls::closeBtn},
    {L"OKBtn", &SetDlgControls::okBtn},
    {L"CancelBtn", &SetDlgControls::cancelBtn},
    {L"AccountTypeStatic", &SetDlgControls::accountType},
    {L"UserLevelBtn", &SetDlgControls::userLevel},
    {L"ChangePwdBtn", &SetDlgControls::changePwd},
    {L"UpdateAccountStatic", &SetDlgControls::updateAccount},
    {L"SpaceUsedStatic", &SetDlgControls::spaceUsed},
    {L"AutoRunCheckBox", &SetDlgControls::autoRun},
    {L"SuspensionCheckBox", &SetDlgControls::suspension},
    {L"CacheFilePathEdit", &SetDlgControls::cachePath},
    {L"ChangPathBtn", &SetDlgControls::changePath},
    {L"LoginMsgTipRadioBox", &SetDlgControls::loginTip},
    {L"LoginNoMsgTipRadioBox", &SetDlgControls::loginNoTip},
    {L"TransferTipsCheckBox", &SetDlgControls::transferTips},
    {L"BackupPhotoCheckBox", &SetDlgControls::backupPhoto},
};

// The index pairs each tab with its panel, and SelectTab relies on index 2 being the security tab.
const wchar_t* const kTabNames[3] = {L"TabRadioBox1", L"TabRadioBox2", L"TabRadioBox3"};
const wchar_t* const kPanelNames[3] = {L"CommonSetForm", L"NotifySetForm", L"SafeSetForm"};

}  // namespace

CSetDlg::CSetDlg(ISetDlgHost& host, IFolderChooser& chooser)
    : host_(host), chooser_(chooser), keyFilter_([this](bool down, unsigned key, unsigned modifiers) {
        OnHotKey(down, key, modifiers);
      }) {}

// The window goes while the object is still a CSetDlg; virtual calls made from a base class
// destructor would no longer reach the overrides here.
CSetDlg::~CSetDlg() { DestroyWindow(); }

bool CSetDlg::IsOpen() const { return plat::IsWindow(GetSafeHwnd()) != plat::FALSE; }

bool CSetDlg::Create() {
  return CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", kTitle, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU,
                  kTemplateRect, nullptr) != plat::FALSE;
}

// A second call while the dialog is open does not start another modal loop. It makes the window
// topmost and takes that back at once, which raises it above the other windows without activating
// it or pinning it there.
plat::ui::INT_PTR CSetDlg::DoModal() {
  if (IsOpen()) {
    const plat::HWND self = GetSafeHwnd();
    plat::ui::ShowWindow(self, plat::ui::SW_SHOWNOACTIVATE);
    plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0,
                           plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE);
    plat::ui::SetWindowPos(self, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0,
                           plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE);
    return 0;
  }
  return Create() ? RunModal() : -1;
}

CtrlBase* CSetDlg::Control(const wchar_t* name) const { return DuiGetControl(form_, name, true); }

// Returning -1 makes the creation fail. A partly bound form is forgotten first, so no handler can
// work with an incomplete set of controls. The level button stays hidden until a level is known.
int CSetDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), kFormName, GetSafeHwnd());
  if (form_ == nullptr || !FindControls()) {
    ForgetForm();
    return -1;
  }
  Show(c_.userLevel, false);
  DuiPrepareEdit(c_.cachePath);
  DuiPrepareEdit(c_.hotkey);
  return 0;
}

bool CSetDlg::FindControls() {
  bool found = true;
  // The lookup stands left of &&, so each control is looked up even after an earlier one was
  // missing.
  for (const ControlName& entry : kNames) found = (c_.*entry.slot = Control(entry.name)) != nullptr && found;
  for (int i = 0; i < 3; ++i) {
    found = (c_.tab[i] = Control(kTabNames[i])) != nullptr && found;
    found = (c_.panel[i] = Control(kPanelNames[i])) != nullptr && found;
  }
  // These two stay out of kNames because their absence is logged as an error of the security tab's
  // resources.
  c_.safe = Control(L"SafeCheckBox");
  c_.hotkey = Control(L"HotkeyEdit");
  if (c_.safe == nullptr || c_.hotkey == nullptr) {
    MGR_LOG(CLog::kError, L"CSetDlg::OnCreate", L"安全设置界面资源加载失败!");
    return false;
  }
  return found;
}

// Runs after a failed OnCreate and on destruction. The key filter is stopped too, so no further
// key reports come from the edit, and the empty control set leaves no stale pointers.
void CSetDlg::ForgetForm() {
  keyFilter_.Stop();
  capturing_ = false;
  form_ = nullptr;
  c_ = SetDlgControls();
}

// The order matters: ShowLocalSettings resets and fills settings_, which a later level answer is
// compared with, so the questions to the module go out after it. The lock's controls are filled
// only when its manager exists.
plat::BOOL CSetDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const plat::HWND self = GetSafeHwnd();
  host_.SetAppIcon(self);
  plat::ui::SetWindowText(self, kTitle);
  SelectTab(0);
  change_.autoRunChanged = change_.suspensionChanged = change_.svcSettingChanged = change_.downloadPathChanged = 0;
  // Drops a hot key typed during an earlier opening, as the dialog object is used again.
  capture_.Reset();
  ShowLocalSettings();
  AskService();
  if (host_.HasLockManager()) {
    DuiSetControlEditText(c_.hotkey, GetHotKeyText(host_.LockHotKey().key, host_.LockHotKey().modifiers));
    SetCheck(c_.safe, host_.LockEnabled());
  }
  plat::ui::CenterWindow(self, nullptr);
  return plat::TRUE;
}

void CSetDlg::OnDestroy() {
  ForgetForm();
  Dialog::OnDestroy();
}

plat::LRESULT CSetDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_DUI_EDITSETFOCUS:
    case WM_DUI_EDITKILLFOCUS:
      // Other edits send these messages too; only the hot-key box starts or ends a capture.
      if (form_ != nullptr && reinterpret_cast<CtrlBase*>(wParam) == c_.hotkey)
        OnHotKeyFocus(message == WM_DUI_EDITSETFOCUS);
      return 0;
    case setdlg::kServiceSettings:
      OnServiceSettings(reinterpret_cast<const tagSvcSettingReply*>(wParam));
      return 0;
    case setdlg::kFolderChosen:
      OnFolderChosen();
      return 0;
    case setdlg::kUserLevel:
      OnUserLevel(reinterpret_cast<const tagRankReply*>(wParam));
      return 0;
    // The answer to a change request has nothing to show, so it ends here.
    case setdlg::kChangeSettings:
      return 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

void CSetDlg::SelectTab(int tab) {
  for (int i = 0; i < 3; ++i) {
    if (i == tab) DuiSelect(c_.tab[i])->SelectRadio();
    Show(c_.panel[i], i == tab);
  }
  // Leaving the security tab ends a running capture just as if the hot-key box had lost the focus.
  if (tab != 2 && capturing_) OnHotKeyFocus(false);
}

// The stored settings (query 1090) into the general and notice tabs.
void CSetDlg::ShowLocalSettings() {
  // Starts from an empty record, so without a module the dialog shows defaults and not the values
  // of the last opening.
  settings_ = tagUserSettingsRecord();
  if (IModule* doc = host_.DocModule())
    doc->Sync(setdlg::kReadSettings, 0, reinterpret_cast<plat::LPARAM>(&settings_));
  ShowSpace(settings_.usedBrz, settings_.totalBrz);
  ShowAccount();
  UpdateUserLevelUI();
  SetCheck(c_.autoRun, settings_.autoRun != 0);
  SetCheck(c_.suspension, settings_.showSuspension != 0);
  SetCheck(c_.transferTips, settings_.transferTips != 0);
  SetCheck(c_.backupPhoto, settings_.backupPhoto != 0);
  downloadPath_ = settings_.downloadPath;
  DuiSetControlEditText(c_.cachePath, downloadPath_);
}

// The user level (1094) and the service setting with the space figures (1091), answered later.
void CSetDlg::AskService() {
  IModule* doc = host_.DocModule();
  if (doc == nullptr) return;
  // The module receives the address of this member, so the window and the message to answer with
  // must be filled in before Notify.
  rankReply_ = tagRankReply{0, GetSafeHwnd(), setdlg::kUserLevel, {}};
  doc->Notify(setdlg::kUserLevel, 0, reinterpret_cast<plat::LPARAM>(&rankReply_));
  svcReply_ = tagSvcSettingReply();
  svcReply_.hWnd = GetSafeHwnd();
  svcReply_.uMsg = setdlg::kServiceSettings;
  doc->Notify(setdlg::kServiceSettings, 0, reinterpret_cast<plat::LPARAM>(&svcReply_));
}

// The update link shows only for an account without a pass, and such an account also loses the
// password button.
void CSetDlg::ShowAccount() {
  const bool hasPass = !settings_.passId.empty();
  DuiSetControlText(c_.accountType, hasPass ? L"通行证号: " + settings_.unifiedId : std::wstring(L"通行证号:"));
  Show(c_.updateAccount, !hasPass);
  if (!hasPass) Show(c_.changePwd, false);
}

// A negative level hides the button, while 0 is shown. A level above 999 is logged but displayed
// all the same. The place is worked out from the left edges of the account text and the update
// link as they are laid out now.
void CSetDlg::UpdateUserLevelUI() {
  const int level = settings_.userLevel;
  if (level < 0) return Show(c_.userLevel, false);
  if (level > 999) MGR_LOG(CLog::kInfo, L"CSetDlg::UpdateUserLevelUI", L"[MainFrame]UpdateUserLevelUI, UserLevel=[%d]", level);
  IDUIControlBase* button = DuiSelect(c_.userLevel);
  const DuiRect current = button->GetLayout();
  const int accountLeft = DuiSelect(c_.accountType)->GetLayout().left;
  const int linkLeft = DuiSelect(c_.updateAccount)->GetLayout().left;
  DuiSelect(c_.userLevel)->SetLayout(UserLevelRect(level, settings_.passId, accountLeft, linkLeft, current));
  DuiSetControlText(c_.userLevel, UserLevelText(level));
  Show(c_.userLevel, true);
}

void CSetDlg::ShowSpace(const std::wstring& used, const std::wstring& total) {
  // Both texts are remembered so that OnServiceSettings can skip an update that changes nothing.
  shownUsed_ = used;
  shownTotal_ = total;
  DuiSetControlText(c_.spaceUsed, SpaceText(used, total));
}

// Sets only the box and no change flag, so a switch made elsewhere does not count as an edit by
// the user.
void CSetDlg::SyncCheckBox(bool shown) {
  if (form_ != nullptr) SetCheck(c_.suspension, shown);
}

int CSetDlg::Check(CtrlBase* control) const { return DuiGetControlCheck(control); }

void CSetDlg::SetCheck(CtrlBase* control, bool on) const { DuiSetControlCheck(control, on ? 1 : 0); }

void CSetDlg::Show(CtrlBase* control, bool show) const { DuiSelect(control)->SetVisible(ToDuiBool(show)); }
