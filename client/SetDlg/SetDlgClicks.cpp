// The settings dialog's clicks, the module's answers and the folder browse.
#include "Log/Log.h"
#include "PlugInContract/DownloadFolderText.h"
#include "PlugInContract/IModule.h"
#include "SetDlg/CSetDlg.h"
#include "SetDlg/SetDlgCodes.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/FolderPlace.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

using namespace plat::skin;

namespace {

const wchar_t* const kCloseQuestion = L"是否要保存设置？";
const wchar_t* const kCloseCaption = L"Tessaly管家提示";
constexpr unsigned kOkAndClose = 2;
constexpr unsigned kQuestionIcon = 16;
constexpr unsigned kOkOnly = 1;
constexpr unsigned kNoticeIcon = 0x20;
constexpr int kIdOk = 1;

}  // namespace

// The tray menu closes on each click, even one that matches no control. Tabs and settings are
// tried first and report whether the click was theirs; only then come the buttons.
void CSetDlg::OnControlClick(CtrlBase* control) {
  host_.CloseTrayMenu();
  if (control == nullptr || form_ == nullptr) return;
  if (OnTabClick(control) || OnSettingClick(control)) return;
  if (control == c_.okBtn) return OnOK();
  if (control == c_.cancelBtn) return OnCancel();
  if (control == c_.closeBtn) return OnCloseClick();
  if (control == c_.changePwd) {
    MGR_LOG(CLog::kInfo, L"CSetDlg::OnBtnClickChangePasswdBtn", L"Call OnBtnClickChangePasswdBtn.");
    OpenPage(setdlg::kPasswordPage);
    return RecordUsage(L"Term.Mgr.SetResetPassword");
  }
  if (control == c_.updateAccount) return OpenPage(setdlg::kAccountPage);
  if (control == c_.userLevel) return OpenPage(setdlg::kLevelPage);
}

bool CSetDlg::OnTabClick(CtrlBase* control) {
  for (int i = 0; i < 3; ++i) {
    if (control != c_.tab[i]) continue;
    SelectTab(i);
    return true;
  }
  return false;
}

// A changed setting clears the saved flag and marks its change ("SafeCheckBox" has no flag).
bool CSetDlg::OnSettingClick(CtrlBase* control) {
  // Points at the change flag of the clicked control. It stays null for the security box, which
  // still counts as a setting, and for controls that are no settings, whose click goes back to
  // OnControlClick.
  unsigned char* flag = nullptr;
  if (control == c_.autoRun) flag = &change_.autoRunChanged;
  if (control == c_.suspension) flag = &change_.suspensionChanged;
  if (control == c_.loginTip || control == c_.loginNoTip) flag = &change_.svcSettingChanged;
  if (control == c_.changePath) flag = &change_.downloadPathChanged;
  if (control == c_.transferTips) flag = &change_.transferTipsChanged;
  if (control == c_.backupPhoto) flag = &change_.backupPhotoChanged;
  if (flag == nullptr && control != c_.safe) return false;
  saved_ = false;
  if (flag != nullptr) *flag = 1;
  if (control == c_.changePath) ChangeDownloadFolder();
  return true;
}

void CSetDlg::OnCloseClick() {
  if (!saved_) {
    // Set before the question appears, so another close while the box is open does not ask again.
    saved_ = true;
    if (host_.MessageBox(GetSafeHwnd(), kCloseQuestion, kCloseCaption, kOkAndClose, kQuestionIcon) == kIdOk) Save();
  }
  // The result is IDCANCEL even when the user chose to save at the question.
  EndDialog(plat::ui::IDCANCEL);
}

// A folder this user may not write in is refused at once: the box keeps the folder it had.
void CSetDlg::ChangeDownloadFolder() {
  std::wstring folder = DuiGetControlEditText(c_.cachePath);
  const plat::HWND self = GetSafeHwnd();
  // The chooser runs its own message loop, so the dialog may be gone when it returns; the window
  // is tested before the pick is used.
  if (chooser_.ChooseFolder(self, L"选择下载目录", folder) && plat::IsWindow(self)) {
    if (plat::PlaceOfFolder(folder) == plat::FolderPlace::kWritable) {
      downloadPath_ = folder;
      // The box is not written here: the posted message brings OnFolderChosen, which copies
      // downloadPath_ into it.
      plat::PostMessage(self, setdlg::kFolderChosen, 0, 0);
    } else {
      MGR_LOG(CLog::kWarn, L"CSetDlg::ChangeDownloadFolder", L"picked folder not writable: %s", folder);
      host_.MessageBox(self, DownloadFolderRefusal(folder), kCloseCaption, kOkOnly, kNoticeIcon);
    }
  }
  // Counted for each browse, also a cancelled or refused one.
  RecordUsage(L"Term.Mgr.SetChangeDownloadPath");
}

void CSetDlg::OpenPage(int page) {
  if (IModule* doc = host_.DocModule()) doc->Notify(setdlg::kOpenPage, static_cast<plat::WPARAM>(page), 0);
}

void CSetDlg::RecordUsage(const wchar_t* key) {
  IModule* doc = host_.DocModule();
  if (doc == nullptr) return;
  UsageRecord record{host_.Account(), key, L"0", L"type:1"};
  doc->Notify(setdlg::kUsage, reinterpret_cast<plat::WPARAM>(&record), 0);
}

// Login notice 0 selects the tip button and 1 the no-tip button; with another value, such as the
// initial -1, the selection stays as it is.
void CSetDlg::OnServiceSettings(const tagSvcSettingReply* reply) {
  if (reply == nullptr || form_ == nullptr) return;
  if (reply->usedSpace != shownUsed_ || reply->totalSpace != shownTotal_) ShowSpace(reply->usedSpace, reply->totalSpace);
  loginNotify_ = reply->loginNotify;
  if (loginNotify_ == 0) DuiSelect(c_.loginTip)->SelectRadio();
  if (loginNotify_ == 1) DuiSelect(c_.loginNoTip)->SelectRadio();
}

void CSetDlg::OnFolderChosen() {
  // The message was posted, so the form may have gone before it arrives.
  if (form_ != nullptr) DuiSetControlEditText(c_.cachePath, downloadPath_);
}

// Takes over only a successful, positive and different level. With level 3 shown, an answer of 5
// is stored, redraws the button and is posted to the main window; a second 5 changes nothing, and
// a 0 cannot hide the level.
void CSetDlg::OnUserLevel(const tagRankReply* reply) {
  if (reply == nullptr) return;
  const int level = reply->values[1];
  MGR_LOG(CLog::kInfo, L"CSetDlg::WindowProc", L"[设置界面]获取用户等级, code:%d level:%d", reply->nResult, level);
  if (reply->nResult != 0 || level <= 0 || level == settings_.userLevel || form_ == nullptr) return;
  // Stored before the redraw because UpdateUserLevelUI reads the level from settings_.
  settings_.userLevel = level;
  UpdateUserLevelUI();
  if (const plat::HWND main = host_.MainWindow(); plat::IsWindow(main))
    plat::PostMessage(main, setdlg::kLevelChanged, 0, static_cast<plat::LPARAM>(level));
}
