/*
 * Shows a small topmost pop-up about a plugged-in device's photos and moves it by timers.
 * OnInitDialog takes a slot and starts kSlideIn; SlideIn brings the window to openX_ and starts
 * kOpenWait, which hands over to the repeating kWatch. That tick reads hover_ and state_ and
 * starts kWiden or kNarrow, whose steps in Resize change only visibleWidth_, the strip that
 * DrawBackground paints. The close button, a click and a device report all end in DestroyWindow;
 * OnDestroy then frees the slot and deletes the object, so nothing may use it afterwards.
 */
#include "DeviceScanPopup/CExternScanDlg.h"

#include <algorithm>
#include <memory>

#include "DeviceScanPopup/ScanPopupSlots.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

// The word by which the shell leaves a window shown when it hides the client's windows.
constexpr plat::LONG_PTR kKeepShownUserData = 20150203;
constexpr int kTextLeft = 83;
constexpr int kTextTop = 22;
constexpr int kCap = 40;

std::wstring ProgramBkImages() {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir + L"/images/BkImage" : std::wstring();
}

void RegisterWithManager(const std::wstring& sn, plat::HWND hwnd) {
  if (CExternDeviceManager* manager = CExternDeviceManager::GetInstance()) manager->SetItemHwnd(sn, hwnd);
}

}  // namespace

CExternScanDlg::CExternScanDlg(tagDeviceInfo* device, int photoCount, Hooks hooks, std::wstring imageFolder)
    : device_(device),
      photoCount_(photoCount),
      hooks_(std::move(hooks)),
      imageFolder_(imageFolder.empty() ? ProgramBkImages() : std::move(imageFolder)),
      textFont_(L"微软雅黑", -12, FW_NORMAL) {
  m_bLayered = plat::TRUE;
  m_bRebuildBuffer = plat::TRUE;
  // Filled in here so that OnInitDialog can call registerWindow without a check; the other hooks
  // may stay empty and are tested at each use.
  if (!hooks_.registerWindow) hooks_.registerWindow = RegisterWithManager;
}

CExternScanDlg::~CExternScanDlg() = default;

plat::BOOL CExternScanDlg::Create() {
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"#32770", L"外部存储介质扫描窗", WS_POPUP,
                  RECT{0, 0, kFullWidth, kHeight}, nullptr);
}

void CExternScanDlg::Record(const wchar_t* key) const {
  if (hooks_.dataPoint) hooks_.dataPoint(key);
}

plat::BOOL CExternScanDlg::OnInitDialog() {
  LoadImageFromFile(imageFolder_ + L"/scan_bk.png", &background_);
  LoadImageFromFile(imageFolder_ + L"/scan_icon.png", &icon_);
  CBaseDialog::OnInitDialog();
  Record(L"Mgr.Device.pop");
  const plat::HWND self = GetSafeHwnd();
  if (device_ != nullptr) hooks_.registerWindow(device_->strDeviceId, self);
  screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
  const plat::LONG_PTR previous = plat::SetWindowLongPtr(self, plat::GWLP_USERDATA, kKeepShownUserData);
  if (previous != 0) {
    MGR_LOG(CLog::kError, L"CExternScanDlg::OnInitDialog", L"[ExternDlg] SetWindowLong:%d", static_cast<int>(previous));
  }
  // With every slot taken this is kFull, 10, whose nominal top of 120 + 90 * 10 = 1020 OpenPlace
  // clamps into the work area; Free ignores that number.
  slot_ = ScanPopupSlots::Take();
  AimClear();
  // The slide starts off the right edge. With a screen and work area 1920 wide, openX_ is 1920 -
  // 20 - 200 = 1700 and the window starts at 1920; taking the larger value keeps the start from
  // lying left of the end.
  x_ = std::max(screenWidth_, openX_);
  SetWindowPos(self, HWND_TOPMOST, x_, y_, kFullWidth, kHeight, SWP_NOACTIVATE);
  LoadImageFromFile(imageFolder_ + L"/scan_close_n.png", &close_.m_imgNormal);
  LoadImageFromFile(imageFolder_ + L"/scan_close_h.png", &close_.m_imgHover);
  close_.SetRect(kFullWidth - 39, 5, kFullWidth - 27, 17);
  close_.SetID(kCloseId);
  close_.SetOwner(self);
  m_controls.Add(&close_);
  plat::SetTimer(self, kSlideIn, 5);
  return plat::TRUE;
}

plat::LRESULT CExternScanDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case UM_DUI_CLICK:
      if (wParam == static_cast<plat::WPARAM>(kCloseId)) {
        Record(L"Mgr.Device.Close");
        // The object may be deleted by the time this returns, so no member is touched after it.
        DestroyWindow();
      }
      return 0;
    case WM_EXTERN_MESSAGE:
      OnExternMessage(lParam);
      return 0;
    case WM_EXTERN_CLOSE:
      DestroyWindow();
      return 0;
    default:
      return CBaseDialog::WindowProc(message, wParam, lParam);
  }
}

void CExternScanDlg::OnExternMessage(plat::LPARAM record) {
  // Owns the record from here on, so it is freed on each path. The close below is posted, which
  // lets this handler finish before the window goes.
  const std::unique_ptr<tagExternMessage> message(reinterpret_cast<tagExternMessage*>(record));
  if (message == nullptr) return;
  if (message->nType == EXTERN_REMOVED || message->nType == EXTERN_REPLACED) {
    plat::PostMessage(GetSafeHwnd(), WM_EXTERN_CLOSE, 0, 0);
  } else if (message->nType == EXTERN_NETWORK) {
    offline_ = message->param1 == 1;
    InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
  }
}

// Where the pop-up stands once slid in: its slot, clear of the floating window as that
// stands now. True when that place changed.
bool CExternScanDlg::AimClear() {
  const std::optional<RECT> clear = hooks_.keepClear ? hooks_.keepClear() : std::nullopt;
  const plat::POINT open = ScanPopupSlots::OpenPlace(slot_, GetWorkArea(), clear, kFullWidth, kHeight);
  const bool moved = open.x != openX_ || open.y != y_;
  openX_ = open.x;
  y_ = open.y;
  return moved;
}

// The floating window may show or move after the pop-up took its place (it comes up after
// the pop-up at start, or back after the lock): an open pop-up steps out of its way.
void CExternScanDlg::KeepClear() {
  if (x_ != openX_) return;  // still sliding in: each step aims anew
  if (!AimClear()) return;
  x_ = openX_;
  SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, x_, y_, kFullWidth, kHeight, SWP_NOACTIVATE);
}

void CExternScanDlg::SlideIn() {
  const plat::HWND self = GetSafeHwnd();
  AimClear();
  x_ -= kStep;
  // From 1920 towards 1700 in steps of 3, the 73rd tick gives 1701 and the 74th 1698, which is set
  // back to 1700. KeepClear relies on x_ equalling openX_ once the slide is over.
  if (x_ > openX_) {
    state_ = kSliding;
  } else {
    plat::KillTimer(self, kSlideIn);
    x_ = openX_;
    state_ = kOpen;
    plat::SetTimer(self, kOpenWait, 5000);
  }
  SetWindowPos(self, HWND_TOPMOST, x_, y_, kFullWidth, kHeight, SWP_NOACTIVATE);
}

// Widens (step > 0) or narrows the painted strip by one step; the window keeps its size.
void CExternScanDlg::Resize(plat::UINT_PTR timer, int step) {
  visibleWidth_ += step;
  // Going from 200 to 80 takes 40 steps of 3. The moving state keeps kWatch from starting the
  // opposite timer halfway; a change of hover_ is taken up once the end state is set.
  state_ = step > 0 ? kSliding : kNarrowing;
  if (visibleWidth_ >= kFullWidth || visibleWidth_ <= kNarrowWidth) {
    plat::KillTimer(GetSafeHwnd(), timer);
    visibleWidth_ = std::clamp(visibleWidth_, kNarrowWidth, kFullWidth);
    state_ = step > 0 ? kOpen : kNarrowed;
  }
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CExternScanDlg::OnTimer(plat::UINT_PTR id) {
  const plat::HWND self = GetSafeHwnd();
  switch (id) {
    case kSlideIn:
      return SlideIn();
    case kOpenWait:
      // A timer repeats until killed, so the wait is ended on its first tick, while kWatch runs on
      // until the window is destroyed.
      plat::SetTimer(self, kWatch, 200);
      plat::KillTimer(self, kOpenWait);
      return;
    case kWatch:
      KeepClear();
      if (hover_ && state_ == kNarrowed) plat::SetTimer(self, kWiden, 5);
      if (!hover_ && state_ == kOpen) plat::SetTimer(self, kNarrow, 5);
      return;
    case kWiden:
      return Resize(kWiden, kStep);
    case kNarrow:
      return Resize(kNarrow, -kStep);
    default:
      CBaseDialog::OnTimer(id);
  }
}

void CExternScanDlg::OnShowWindow(plat::BOOL show, plat::UINT status) {
  if (show) KeepClear();
  CBaseDialog::OnShowWindow(show, status);
}

void CExternScanDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  hover_ = true;
  TrackMouseLeave(GetSafeHwnd(), tracking_);
  CBaseDialog::OnMouseMove(flags, point);
}

void CExternScanDlg::OnMouseLeave() {
  hover_ = false;
  // The leave notice comes once per request, so the next move has to ask for it again.
  tracking_ = false;
  CBaseDialog::OnMouseLeave();
}

plat::BOOL CExternScanDlg::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  if (!hover_) return CBaseDialog::OnSetCursor(hwnd, hitTest, message);
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  return plat::TRUE;
}

void CExternScanDlg::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  if (!PtInRect(*close_.GetRect(), point)) pressed_ = true;
  CBaseDialog::OnLButtonDown(flags, point);
}

void CExternScanDlg::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  // Press and release must both lie outside the close button, whose own clicks arrive as
  // UM_DUI_CLICK. pressed_ is read before it is reset.
  const bool clicked = pressed_ && !PtInRect(*close_.GetRect(), point);
  pressed_ = false;
  CBaseDialog::OnLButtonUp(flags, point);
  if (!clicked) return;
  if (photoCount_ > 0 && hooks_.openBackup) hooks_.openBackup(device_, offline_);
  // Takes the close button's route, so a click on the body also records Mgr.Device.Close, and it
  // closes the pop-up even when there are no photos.
  plat::PostMessage(GetSafeHwnd(), UM_DUI_CLICK, kCloseId, 0);
}

void CExternScanDlg::DrawBackground(DC& dc) {
  // The strip is anchored at the right: narrowed to 80 it starts at x 120, and texts show only
  // from x 160. They are drawn at fixed places in a full-size buffer, so the strip uncovers them
  // instead of shifting them, while the icon travels with the left edge.
  const int left = kFullWidth - visibleWidth_;
  if (!background_.IsNull()) DrawImageThreePart(background_, dc, RECT{left, 0, kFullWidth, kHeight}, kCap, kCap);
  CBaseDialog::DrawBackground(dc);
  BufferDC texts(kFullWidth, kHeight);
  DrawTexts(texts);
  const int clip = left + kCap;
  dc.AlphaBlend(clip, 0, kFullWidth - clip, kHeight, texts, clip, 0, kFullWidth - clip, kHeight, 255);
  if (!icon_.IsNull()) dc.DrawImage(icon_, left + 4, 4);
}

void CExternScanDlg::DrawTexts(DC& dc) const {
  dc.SelectFont(textFont_);
  dc.SetBkMode(TRANSPARENT);
  const std::wstring count = std::to_wstring(photoCount_);
  // The number's width places the words after it: with w at 14 the count runs from 97 to 111 and
  // the next text begins at 115.
  const int w = dc.GetTextExtent(count).cx;
  const struct {
    const std::wstring text;
    COLORREF colour;
    RECT box;
  } lines[] = {
      {L"有", RGB(0, 0, 0), {kTextLeft, kTextTop, kTextLeft + 30, kTextTop + 20}},
      {count, RGB(255, 0, 0), {97, kTextTop, 97 + w + 20, kTextTop + 20}},
      {L"张相片", RGB(0, 0, 0), {101 + w, kTextTop, 201, kTextTop + 20}},
      {L"赶紧备份到Tessaly以防丢失", RGB(0, 0, 0), {kTextLeft, 38, kTextLeft + 100, 78}},
  };
  for (const auto& line : lines) {
    RECT box = line.box;
    dc.SetTextColor(line.colour);
    dc.DrawText(line.text, &box, DT_LEFT | DT_WORDBREAK | DT_END_ELLIPSIS);
  }
}

void CExternScanDlg::OnDestroy() {
  const plat::HWND self = GetSafeHwnd();
  for (const plat::UINT_PTR timer : {kSlideIn, kWiden, kNarrow, kOpenWait, kWatch}) plat::KillTimer(self, timer);
  ScanPopupSlots::Free(slot_);
  m_controls.ReleaseImages();
  background_ = Image();
  icon_ = Image();
  CBaseDialog::OnDestroy();
  // Must stay last, since the base class still works on the object just above; it also means the
  // object has to come from new.
  delete this;
}
