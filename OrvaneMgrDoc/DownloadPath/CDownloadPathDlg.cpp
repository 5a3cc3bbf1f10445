/*
 * Shows the download folder on a skin form and stores the user's choice. m_strPath is the single
 * source of the choice: OnInitDialog fills it from the store or the host's default, ChangePath
 * replaces it after a check, and StoreChoice writes it, while the path field only displays it.
 * Clicks arrive as window messages and are told apart by the control pointers that OnCreate looked
 * up. A control the skin lacks leaves a null pointer, which is tested before use.
 */
#include "DownloadPath/CDownloadPathDlg.h"

#include "Database/ConfigValue.h"
#include "Database/IConfigT.h"
#include "Log/Log.h"
#include "PlugInContract/DownloadFolderText.h"
#include "plat/FolderPlace.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT kWmHelp = 0x0053;
const wchar_t* const kFormName = L"DownloadPathDUI";
const wchar_t* const kCaption = L"Tessaly下载";
// A window title: without the colon of a label.
const wchar_t* const kBrowseTitle = L"选择下载目录";
const wchar_t* const kCacheName = L"Cache";
const wchar_t* const kInitCacheName = L"InitCache";
// 316 x 183 dialog units; the form gives the window its own size when it is attached.
constexpr plat::ui::RECT kTemplateRect{0, 0, 474, 297};

// Selects the element before handing out its control object, so that the call chained onto the
// result follows the selection. The control must not be null.
IDUIControlBase* Select(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

CDownloadPathDlg::CDownloadPathDlg(IDownloadPathHost& host, IFolderBrowser& browser, plat::HWND parent)
    : host_(host), browser_(browser), parent_(parent) {}

// The window is destroyed here, while the object is still a CDownloadPathDlg; from the base
// destructor the overrides of this class would no longer be reached.
CDownloadPathDlg::~CDownloadPathDlg() { DestroyWindow(); }

plat::ui::INT_PTR CDownloadPathDlg::DoModal() {
  if (!CreateEx(0, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect, parent_)) return -1;
  return RunModal();
}

plat::LRESULT CDownloadPathDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_SHOW_DOWNLOAD_PATH:
      ShowPath();
      return 0;
    case kWmHelp:
      // Answered here, so the base dialog does not get to handle it.
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CDownloadPathDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  Skin* skin = host_.SkinObject();
  form_ = skin != nullptr ? skin->AttachForm(kFormName, GetSafeHwnd()) : nullptr;
  // The lookups below go through form_, so a missing skin or form has to end the creation first.
  if (form_ == nullptr) return -1;
  titleStatic_ = FindControl(L"TitleStatic");
  closeBtn_ = FindControl(L"CloseBtn");
  pathEdit_ = FindControl(L"DownloadFilePathEdit");
  changePathBtn_ = FindControl(L"ChangePathBtn");
  tipsCheckBox_ = FindControl(L"TipsCheckBox");
  cancelBtn_ = FindControl(L"CancelBtn");
  okBtn_ = FindControl(L"OkBtn");
  if (titleStatic_ != nullptr) plat::ui::SetWindowText(GetSafeHwnd(), Select(titleStatic_)->GetText());
  return 0;
}

plat::BOOL CDownloadPathDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::SetWindowText(GetSafeHwnd(), kCaption);
  tagConfigItem stored{kCacheName, {}};
  IConfigT* config = host_.ConfigStore();
  if (config != nullptr) config->Select(stored);
  // The value starts out empty, so a missing store and a setting without a value both lead to the
  // default folder.
  m_strPath = stored.value.empty() ? host_.DefaultDownloadFolder() : stored.value;
  ShowPath();
  if (tipsCheckBox_ != nullptr) Select(tipsCheckBox_)->SetCheck(DUI_TRUE);
  // The parent may have been closed or never given; the dialog is then centred without one.
  plat::ui::CenterWindow(GetSafeHwnd(), plat::IsWindow(parent_) ? parent_ : nullptr);
  return plat::TRUE;
}

void CDownloadPathDlg::OnOK() {
  IConfigT* config = host_.ConfigStore();
  if (config == nullptr) {
    MGR_LOG(CLog::kError, L"CDownloadPathDlg::OnBtnClickOK", L"数据库句柄获取失败，导致无法初始化下载地址");
  } else {
    StoreChoice(*config);
  }
  // Reached with or without a store, so a database failure does not keep the user in the dialog.
  Dialog::OnOK();
}

void CDownloadPathDlg::OnDestroy() {
  // The pointers are dropped before the base class handles the destruction, so none of them
  // outlasts the window.
  ForgetForm();
  Dialog::OnDestroy();
}

void CDownloadPathDlg::OnControlClick(CtrlBase* control) {
  host_.CloseTrayMenu();
  // Has to come before the comparisons: a button missing from the skin is null as well, so a null
  // click would equal it and could cancel the dialog.
  if (control == nullptr) return;
  if (control == closeBtn_ || control == cancelBtn_) {
    OnCancel();
  } else if (control == okBtn_) {
    OnOK();
  } else if (control == changePathBtn_) {
    ChangePath();
  }
}

void CDownloadPathDlg::ChangePath() {
  // The browser works on a copy that starts at the current folder. Cancelling it or picking a
  // refused folder thus leaves m_strPath unchanged.
  std::wstring folder = m_strPath;
  if (!browser_.BrowseFolder(GetSafeHwnd(), kBrowseTitle, folder)) return;
  if (plat::PlaceOfFolder(folder) != plat::FolderPlace::kWritable) {
    MGR_LOG(CLog::kWarn, L"CDownloadPathDlg::ChangePath", L"picked folder not writable: %s", folder);
    host_.Notice(GetSafeHwnd(), DownloadFolderRefusal(folder));
    return;
  }
  m_strPath = folder;
  // The choice already holds at this point; only its display waits for the message loop. OK
  // therefore stores the right folder even if the field has not been redrawn.
  plat::PostMessage(GetSafeHwnd(), WM_SHOW_DOWNLOAD_PATH, 0, 0);
}

void CDownloadPathDlg::ShowPath() {
  if (pathEdit_ != nullptr) Select(pathEdit_)->SetEditText(m_strPath);
}

void CDownloadPathDlg::StoreChoice(IConfigT& config) {
  // An unticked box writes nothing, so an "InitCache" stored earlier keeps its value.
  if (tipsCheckBox_ != nullptr && Select(tipsCheckBox_)->GetCheck()) configvalue::Write(config, kInitCacheName, L"1");
  configvalue::Write(config, kCacheName, m_strPath);
}

// Needs an attached form, so it may be called only between a successful AttachForm and ForgetForm.
CtrlBase* CDownloadPathDlg::FindControl(const wchar_t* name) const {
  ISkinObjResBase* found = form_->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP);
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}

void CDownloadPathDlg::ForgetForm() {
  form_ = nullptr;
  titleStatic_ = closeBtn_ = pathEdit_ = changePathBtn_ = tipsCheckBox_ = cancelBtn_ = okBtn_ = nullptr;
}
