/*
 * Runs the cloud picker as a modal dialog and, when the request asks for it, starts a copy and
 * waits for its outcome. Clicks and messages reach WindowProc, and a confirmation ends in
 * OnConfirm, which stores the choice and then either ends the dialog or queues a copy order naming
 * this window for the result. copying_ is the shared guard: once an order is queued, neither a
 * second confirm nor a cancel gets through until OnCopyResult has run. Controls are looked up by
 * name in form_, which is set from OnCreate to OnDestroy.
 */
#include "CloudFolderDlg/CChangeSaveDlg.h"

#include <utility>

#include "CloudFolderDlg/IFolderPickHost.h"
#include "ErrorText/ErrorText.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;
using namespace plat::ui;

namespace {

constexpr RECT kTemplateRect{0, 0, 474, 297};
const wchar_t* const kSystemFolderText = L"不支持对系统目录进行操作,请选择其他文件";
const wchar_t* const kCopyFailedText = L"转存失败,请稍后重试";
const wchar_t* const kNoTextOfItsOwn = L"系统异常,请稍后重试";

}  // namespace

CChangeSaveDlg::CChangeSaveDlg(IFolderPickHost& host, ICloudFolderService& service, Mode mode,
                               const FolderPickRequest& request)
    : host_(host), mode_(mode), request_(request), tree_(host, service), overlay_(host.SkinObject()) {
  // In item mode the thing to copy is what the user picks, so ids that came with the request are
  // dropped from this dialog's own copy of it.
  if (mode_ == Mode::Item) {
    request_.contentIds.clear();
    request_.catalogIds.clear();
  }
  tree_.SetShowFiles(mode_ == Mode::Item);
}

CChangeSaveDlg::~CChangeSaveDlg() { DestroyWindow(); }

INT_PTR CChangeSaveDlg::DoModal() {
  const plat::HWND owner = plat::IsWindow(request_.parent) ? request_.parent : nullptr;
  if (!CreateEx(WS_EX_TOOLWINDOW, L"#32770", L"", WS_POPUP | WS_SYSMENU, kTemplateRect, owner)) return -1;
  return RunModal();
}

// The choice stays set after a copy that failed, so an id alone does not mean success; DoModal's
// result tells that.
std::wstring CChangeSaveDlg::GetResult(bool& isFolder) const {
  isFolder = chosenIsFolder_;
  return chosenId_;
}

CtrlBase* CChangeSaveDlg::Control(const wchar_t* name) const { return DuiGetControl(form_, name, true); }

int CChangeSaveDlg::OnCreate(CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), L"ChangeSaveUI", GetSafeHwnd());
  return form_ == nullptr ? -1 : 0;
}

plat::BOOL CChangeSaveDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // The window's own title, which window lists and the task bar show, is the dialog's: the
  // request's, or the form's when the request has none.
  if (CtrlBase* title = Control(L"TitleStatic")) {
    SetWindowText(GetSafeHwnd(), request_.title.empty() ? DuiGetControlText(title) : request_.title);
    DuiSetControlText(title, request_.title);
  }
  overlay_.Create(GetSafeHwnd());
  // The placeholder's rectangle gives the tree its place. Without a placeholder no tree window is
  // made, hence the handle tests elsewhere.
  if (CtrlBase* placeholder = Control(L"TreeHwndObj")) {
    const DuiRect at = DuiSelect(placeholder)->GetRect();
    tree_.Create(RECT{at.left, at.top, at.right, at.bottom}, GetSafeHwnd());
    DuiSelect(placeholder)->SetPlaceholderWindow(tree_.GetSafeHwnd());
    ShowWindow(tree_.GetSafeHwnd(), DuiSelect(placeholder)->IsVisible() ? SW_SHOW : SW_HIDE);
  }
  // Off until WM_FOLDER_LISTING_DONE arrives, and in item mode for good, because only folder mode
  // turns it on again.
  if (CtrlBase* newFolder = Control(L"NewFolderBtn")) DuiSelect(newFolder)->SetEnabled(DUI_FALSE);
  CenterWindow(GetSafeHwnd(), plat::IsWindow(request_.parent) ? request_.parent : nullptr);
  if (tree_.Tree().GetSafeHwnd() != nullptr) SetFocus(tree_.Tree().GetSafeHwnd());
  return plat::FALSE;
}

plat::LRESULT CChangeSaveDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnSkinButtonClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_FOLDER_PICK_CONFIRM:
      OnConfirm();
      return 0;
    case WM_FOLDER_LISTING_DONE:
      if (CtrlBase* newFolder = Control(L"NewFolderBtn"); newFolder != nullptr && mode_ == Mode::Folder) {
        DuiSelect(newFolder)->SetEnabled(DUI_TRUE);
      }
      return 0;
    case WM_CACHE_ERROR_EVENT:
      // lParam carries ownership: the unique_ptr frees the event even when OnCopyResult ignores
      // it.
      OnCopyResult(std::unique_ptr<CacheErrorEvent>(reinterpret_cast<CacheErrorEvent*>(lParam)));
      return 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

void CChangeSaveDlg::OnSkinButtonClick(CtrlBase* control) {
  // A null control would compare equal to the lookup of a button the form lacks.
  if (control == nullptr) return;
  if (control == Control(L"CloseBtn") || control == Control(L"CancelBtn")) {
    OnCancel();
  } else if (control == Control(L"OKBtn")) {
    OnConfirm();
  } else if (control == Control(L"NewFolderBtn")) {
    tree_.OnNewFolder();
  }
}

void CChangeSaveDlg::OnCancel() {
  if (!copying_) EndDialog(IDCANCEL);
}

void CChangeSaveDlg::OnConfirm() {
  if (copying_ || tree_.Tree().Editing()) return;
  bool isFolder = true;
  FolderTreeItem record;
  const std::wstring id = tree_.GetSelectedItem(record, isFolder);
  if (id.empty()) return;
  chosen_ = record;
  chosenId_ = id;
  chosenIsFolder_ = isFolder;
  // Without a task owner or a target id this is a pure pick, and the caller acts on GetResult.
  // Folder mode uses targetId only for this test; its destination is the chosen folder.
  if (request_.taskOwner == nullptr || request_.targetId.empty()) return EndDialog(IDOK);
  if (mode_ == Mode::Item) {
    if (!QueueCopyOfChosenItem()) return;
  } else {
    ShareCopyOrder order{request_.contentIds, request_.catalogIds, chosenId_, GetSafeHwnd(), false, {}};
    // Anything but 1 means not queued: the dialog stays open and usable for another try.
    if (request_.taskOwner->QueueShareCopy(order) != 1) return;
  }
  ShowLoadingOverlay();
}

bool CChangeSaveDlg::QueueCopyOfChosenItem() {
  if (chosenId_.find(kCloudRootId) != std::wstring::npos) {
    host_.MessageBox(GetSafeHwnd(), kSystemFolderText, L"温馨提示", 1, 32);
    return false;
  }
  ShareCopyOrder order;
  (chosenIsFolder_ ? order.catalogIds : order.contentIds).push_back(chosenId_);
  order.destinationId = request_.targetId;
  order.resultWindow = GetSafeHwnd();
  order.keep = true;
  order.item = chosen_;
  return request_.taskOwner->QueueShareCopy(order) == 1;
}

void CChangeSaveDlg::ShowLoadingOverlay() {
  copying_ = true;
  SetBusy(true);
  RECT at{};
  GetWindowRect(GetSafeHwnd(), &at);
  if (overlay_.GetSafeHwnd() == nullptr) return;
  // Insets of 20 at the left, right and bottom and 52 at the top: a dialog of 474 by 297 at (100,
  // 100) gets an overlay of 434 by 225 at (120, 152).
  MoveWindow(overlay_.GetSafeHwnd(), at.left + 20, at.top + 52, Width(at) - 40, Height(at) - 72, plat::TRUE);
  ShowWindow(overlay_.GetSafeHwnd(), SW_SHOWNOACTIVATE);
}

void CChangeSaveDlg::OnCopyResult(std::unique_ptr<CacheErrorEvent> result) {
  if (!copying_ || result == nullptr) return;
  // Cleared before the message box, during which further messages may arrive; a second result is
  // then ignored.
  copying_ = false;
  if (result->errorCode == 0) {
    if (!chosenId_.empty()) host_.ItemCopied(chosenId_);
    host_.RaiseMainWindow();
    return EndDialog(IDOK);
  }
  if (overlay_.GetSafeHwnd() != nullptr) ShowWindow(overlay_.GetSafeHwnd(), SW_HIDE);
  std::wstring text = GetContentErrorText(result->errorCode);
  if (text == kNoTextOfItsOwn) text = kCopyFailedText;
  // With the UI locked the failure goes unshown, but the dialog still ends with IDCANCEL.
  if (!host_.IsUiLocked()) host_.MessageBox(GetSafeHwnd(), text, L"Tessaly管家提示", 1, 32);
  SetBusy(false);
  host_.RaiseMainWindow();
  EndDialog(IDCANCEL);
}

void CChangeSaveDlg::SetBusy(bool busy) {
  EnableWindow(GetSafeHwnd(), busy ? plat::FALSE : plat::TRUE);
  if (tree_.GetSafeHwnd() != nullptr) EnableWindow(tree_.GetSafeHwnd(), busy ? plat::FALSE : plat::TRUE);
}

void CChangeSaveDlg::OnDestroy() {
  form_ = nullptr;
  Dialog::OnDestroy();
}
