/*
 * Runs the photo backup dialog for one device record. The record's photos fill the scan view, the
 * user narrows the selection, and start, pause, resume and cancel go out through the hooks, mostly
 * keyed by the device id. One button serves several actions by changing its id, while stage_
 * decides the status text and whether closing needs a confirmation. Closing is posted as
 * WM_EXTERN_CLOSE, and the object deletes itself when its window is destroyed, so it must be
 * created with new.
 */
#include "DeviceBackupDlg/CExternDlg.h"

#include "DialogKit/DialogKit.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/Format.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kLinkText = RGB(108, 0, 182);

std::wstring ProgramDir() {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir : std::wstring();
}

CExternDeviceManager* Manager() { return CExternDeviceManager::GetInstance(); }

// The device manager's requests in place of the hooks left empty.
void FillManagerHooks(CExternDlg::Hooks& hooks) {
  // A hook the caller supplied is kept. The defaults look the manager up at each call instead of
  // capturing it, so a null instance makes the request do nothing or answer false.
  if (!hooks.registerWindow) {
    hooks.registerWindow = [](const std::wstring& sn, plat::HWND hwnd) {
      if (CExternDeviceManager* m = Manager()) m->SetItemHwnd(sn, hwnd);
    };
  }
  if (!hooks.start) hooks.start = [](tagDeviceInfo* d) { return Manager() != nullptr && Manager()->PreTransportFiles(d); };
  if (!hooks.pause) hooks.pause = [](const std::wstring& sn) { return Manager() != nullptr && Manager()->PostPauseDevice(sn); };
  if (!hooks.resume) {
    hooks.resume = [](const std::wstring& sn) { return Manager() != nullptr && Manager()->PostResumeDevice(sn); };
  }
  if (!hooks.cancel) {
    hooks.cancel = [](const std::wstring& sn) { return Manager() != nullptr && Manager()->PostCancelDevice(sn); };
  }
}

}  // namespace

// The scan view is built from hooks_ and programDir_, so both must stay declared before it in the
// class: members are initialised in declaration order. A null device is accepted and gives an
// empty id.
CExternDlg::CExternDlg(tagDeviceInfo* device, bool offline, Hooks hooks, std::wstring programDir)
    : device_(device),
      sn_(device != nullptr ? device->strDeviceId : std::wstring()),
      hooks_(std::move(hooks)),
      programDir_(programDir.empty() ? ProgramDir() : std::move(programDir)),
      scanView_(hooks_.loader, programDir_ + L"/images/MyDocImg"),
      statusFont_(L"微软雅黑", 20, FW_NORMAL),
      captionFont_(L"微软雅黑", 19, FW_NORMAL),
      offline_(offline) {
  FillManagerHooks(hooks_);
  m_bCaptionFrame = plat::TRUE;
  m_bMinBox = plat::TRUE;
}

CExternDlg::~CExternDlg() = default;

plat::BOOL CExternDlg::Create() {
  if (!CreateEx(0, L"#32770", L"备份相片", WS_POPUP, RECT{0, 0, kWidth, kHeight}, nullptr)) return plat::FALSE;
  ShowWindow(GetSafeHwnd(), SW_SHOW);
  return plat::TRUE;
}

int CExternDlg::OnCreate(CREATESTRUCT* cs) {
  // Returning -1 makes window creation fail, so no shadow is attached to a window that is not
  // coming up.
  if (CBaseDialog::OnCreate(cs) == -1) return -1;
  shadow_ = AttachShadow(GetSafeHwnd(), programDir_ + L"/images/BkImage/Shadow.png", 27, 23, 27, 31);
  return 0;
}

plat::BOOL CExternDlg::OnInitDialog() {
  const plat::HWND self = GetSafeHwnd();
  hooks_.registerWindow(sn_, self);
  CBaseDialog::OnInitDialog();
  SetWindowPos(self, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow(self, nullptr);
  SetWindowText(self, L"备份相片");
  scanView_.Create(self, RECT{18, 105, kWidth - 18, kHeight - 40});
  scanView_.StartLoading();
  SetUpButtons();
  LoadImageFromFile(programDir_ + L"/images/BkImage/Progress.png", &progressImage_);
  FillView();
  return plat::TRUE;
}

void CExternDlg::SetUpButtons() {
  const plat::HWND self = GetSafeHwnd();
  const std::wstring images = programDir_ + L"/images/BkImage/";
  startButton_.LoadStateImages(images, L"Common_Btn_LightBk");
  LoadImageFromFile(images + L"Common_Btn_LightBk_d.png", &startButton_.m_imgDisabled);
  LoadImageFromFile(images + L"Loading.gif", &loadingImage_);
  startButton_.SetRect(kWidth - 120, 72, kWidth - 20, 98);
  startButton_.SetID(kStart);
  startButton_.SetText(L"快速备份");
  startButton_.m_clrNormal = startButton_.m_clrHover = startButton_.m_clrPressed = RGB(255, 255, 255);
  startButton_.m_clrDisabled = kGreyText;
  statusText_.SetRect(16, 45, 400, 65);
  statusText_.SetFont(&statusFont_);
  statusText_.SetTextColor(kGreyText);
  // The view is still empty at this point, so the first count comes from the record.
  UpdateStatusText(device_ != nullptr ? device_->nMatchCount : 0);
  captionText_.SetRect(16, 75, 400, 95);
  captionText_.SetFont(&captionFont_);
  captionText_.SetTextColor(kGreyText);
  captionText_.SetText(L"将要备份的相片", DT_SINGLELINE);
  selectAllButton_.SetRect(18, 446, 50, 466);
  selectAllButton_.SetID(kSelectAll);
  selectAllButton_.SetText(L"全选");
  selectNoneButton_.SetRect(55, 446, 100, 466);
  selectNoneButton_.SetID(kSelectNone);
  selectNoneButton_.SetText(L"全不选");
  selectAllButton_.m_clrNormal = selectAllButton_.m_clrHover = selectAllButton_.m_clrPressed = kLinkText;
  selectNoneButton_.m_clrNormal = selectNoneButton_.m_clrHover = selectNoneButton_.m_clrPressed = kLinkText;
  for (CDUIBase* control : std::initializer_list<CDUIBase*>{&startButton_, &statusText_, &captionText_,
                                                             &selectAllButton_, &selectNoneButton_}) {
    // The collection is given the addresses of this object's own members, so they have to outlive
    // its use of them.
    control->SetOwner(self);
    m_controls.Add(control);
  }
}

// The photos of the record, folder by folder depth first, the last found first.
void CExternDlg::FillView() {
  if (device_ == nullptr) return;
  // Pushed in reverse so that the first root is popped first. With roots A and B and a subfolder
  // A1 in A, the visit goes A, A1, B, and after the final Reverse the photos of B stand first. The
  // explicit stack avoids recursion on deep folder trees.
  std::vector<tagDeviceFolder*> stack(device_->vecRootFolders.rbegin(), device_->vecRootFolders.rend());
  while (!stack.empty()) {
    tagDeviceFolder* folder = stack.back();
    stack.pop_back();
    if (folder == nullptr) continue;
    for (tagDeviceFile* file : folder->vecFiles) scanView_.AddFile(file);
    stack.insert(stack.end(), folder->vecSubFolders.rbegin(), folder->vecSubFolders.rend());
  }
  scanView_.Reverse();
  scanView_.Relayout();
}

// The count appears only while neither caching nor uploading; in those stages a fixed text
// replaces it. Set stage_ before calling.
void CExternDlg::UpdateStatusText(int count) {
  std::wstring text = plat::Format(L"共有%d张相片将备份到Tessaly管家", count);
  if (stage_ == kCaching) text = L"正在缓存相片到本地...";
  if (stage_ == kUploading) text = L"正在备份相片到Tessaly管家";
  statusText_.SetText(text, DT_VCENTER | DT_SINGLELINE);
}

// Id and text change together, because OnDUIClick picks the action by the id alone.
void CExternDlg::SetStartButton(int id, const wchar_t* text) {
  startButton_.SetID(id);
  startButton_.SetText(text);
}

void CExternDlg::Repaint() const { InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CExternDlg::Record(const wchar_t* key) const {
  if (hooks_.dataPoint) hooks_.dataPoint(key);
}

int CExternDlg::Box(const wchar_t* text, const wchar_t* caption, plat::UINT buttons, plat::UINT icon,
                    plat::UINT autoCloseMs) {
  if (hooks_.messageBox) return hooks_.messageBox(text, caption, buttons, icon, autoCloseMs);
  return UMessageBox(GetSafeHwnd(), text, caption, buttons, icon, 0, autoCloseMs, nullptr, nullptr);
}

// True means the user has been told and the caller must stop.
bool CExternDlg::NetworkNotice() {
  if (!offline_) return false;
  Box(L"网络不给力，请稍后再试！", L"Tessaly提示", 0x0001, 0x20, 0);
  return true;
}

void CExternDlg::OnDUIClick(int id) {
  switch (id) {
    case 1:
      // Returns at once instead of going on to Repaint, since the dialog may have been deleted
      // while the confirmation was open.
      return OnClose();
    case kStart:
      OnStart();
      break;
    case kPause:
      // Lets one click through per arming: the flag drops before the request goes out, so further
      // clicks are ignored until it is set again.
      if (clickArmed_) {
        clickArmed_ = false;
        hooks_.pause(sn_);
      }
      return;
    case kContinue:
      // The network check comes first, so an offline user gets the notice even when the button is
      // not armed.
      if (NetworkNotice() || !clickArmed_) return;
      partialFailure_ = false;
      clickArmed_ = false;
      hooks_.resume(sn_);
      return;
    case kSelectAll:
    case kSelectNone:
      // With nothing selected there is nothing to back up, so the start button is disabled along
      // with clearing the selection.
      startButton_.SetEnabled(id == kSelectAll ? plat::TRUE : plat::FALSE);
      scanView_.SetAllSelected(id == kSelectAll ? 1 : 0);
      UpdateStatusText(id == kSelectAll ? scanView_.ItemCount() : 0);
      break;
    default:
      HandleTitleButton(id, GetSafeHwnd());
      return;
  }
  Repaint();
}

void CExternDlg::OnClose() {
  const plat::HWND self = GetSafeHwnd();
  Record(L"Mgr.Device.Close");
  // Before the start nothing is running, so the dialog closes without asking. Posting lets the
  // current click handler finish before the close is handled.
  if (stage_ == kChoosing) {
    plat::PostMessage(self, WM_EXTERN_CLOSE, 0, 0);
    return;
  }
  confirmOpen_ = true;
  // Messages can be handled while the box is open, and the dialog may be destroyed by one of them.
  // The token tells, and once it has expired no member may be touched.
  const std::weak_ptr<const void> alive = LifeToken();
  const int answer = Box(L"备份未完成，你确定要取消本次备份吗？", L"取消备份", 0, 0x10, 0);
  if (alive.expired()) return;
  if (answer == 1) {
    plat::KillTimer(self, kLoadingTimer);
    // removedPending_ is read after the box because it can change while the box is open. If it is
    // set, cancel is skipped and one close with wParam 1 is posted below, whatever the answer was.
    // If not, a yes cancels and posts wParam 0, and a no leaves the backup running.
    if (!removedPending_) {
      hooks_.cancel(sn_);
      plat::PostMessage(self, WM_EXTERN_CLOSE, 0, 0);
    }
  }
  if (removedPending_) {
    removedPending_ = false;
    plat::PostMessage(self, WM_EXTERN_CLOSE, 1, 0);
  }
  confirmOpen_ = false;
}

void CExternDlg::OnStart() {
  if (NetworkNotice()) return;
  Record(L"Mgr.Device.Backup");
  loading_ = true;
  plat::SetTimer(GetSafeHwnd(), kLoadingTimer, 100);
  // Dropping comes before counting, so total_ covers just the chosen photos: 10 listed with 4
  // deselected gives 6.
  scanView_.DropUnselected();
  total_ = scanView_.ItemCount();
  scanView_.Relayout();
  SetStartButton(kPause, L"暂停备份");
  startButton_.SetEnabled(plat::FALSE);
  selectAllButton_.SetVisible(plat::FALSE);
  selectNoneButton_.SetVisible(plat::FALSE);
  // Together with the disabled button this keeps a pause request from going out until the flag is
  // armed again.
  clickArmed_ = false;
  MGR_LOG(CLog::kInfo, L"CExternDlg::OnDUIClick", L"启动备份");
  hooks_.start(device_);
  // Has to precede UpdateStatusText, which chooses its text by the stage.
  stage_ = kCaching;
  UpdateStatusText(total_);
}

void CExternDlg::OnTimer(plat::UINT_PTR id) {
  // Eight frames at 100 ms make a full turn in about 0.8 seconds. A late tick after loading_ is
  // cleared goes to the base class like any other timer.
  if (id == kLoadingTimer && loading_) {
    frame_ = (frame_ + 1) % 8;
    Repaint();
    return;
  }
  CBaseDialog::OnTimer(id);
}

void CExternDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  // Both links are hidden together in OnStart, so the visibility of one stands for both.
  // OnSetCursor relies on the result.
  overLink_ = selectAllButton_.IsVisible() &&
              (PtInRect(*selectAllButton_.GetRect(), point) || PtInRect(*selectNoneButton_.GetRect(), point));
  CBaseDialog::OnMouseMove(flags, point);
}

plat::BOOL CExternDlg::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  if (!overLink_) return CBaseDialog::OnSetCursor(hwnd, hitTest, message);
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  // TRUE ends the cursor handling, so the hand is not replaced by a default cursor.
  return plat::TRUE;
}

void CExternDlg::OnShowWindow(plat::BOOL show, plat::UINT status) {
  CBaseDialog::OnShowWindow(show, status);
  // A close that was held back takes effect once the dialog is shown; posting it lets the show
  // complete first.
  if (show && removedPending_) plat::PostMessage(GetSafeHwnd(), WM_EXTERN_CLOSE, 1, 0);
}

void CExternDlg::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), kLoadingTimer);
  m_controls.ReleaseImages();
  progressImage_ = Image();
  loadingImage_ = Image();
  scanView_.DestroyWindow();
  CBaseDialog::OnDestroy();
  // Must stay last, after the timer, images, child view and base class are finished with, as no
  // member may be used from here on.
  delete this;
}
