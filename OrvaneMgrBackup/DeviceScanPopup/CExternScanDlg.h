#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PeriphService/DeviceRecords.h"
#include "mfcctrl/BaseDialog.h"
#include "plat/ui/BufferDC.h"

// The pop-up that offers the backup of a scanned device's photos: 200 x 80 pixels, topmost,
// sliding in at the right edge of the screen in its slot (ScanPopupSlots), clear of the
// floating drop window (also of one that shows or moves later) and inside the work area,
// "有 N 张相片" and
// "赶紧备份到Tessaly以防丢失"; after 5 s without the pointer on it, narrowed to an 80-pixel
// tab that widens again under the pointer. A click opens the photo backup dialog (when there
// are photos) and closes it; its close button closes it; the device's item closes it when the
// device goes or another window takes it over (message 1112).
//
// Made on the heap; the object deletes itself once its window is destroyed. GUI thread only.
class CExternScanDlg : public CBaseDialog {
 public:
  static constexpr int kCloseId = 80;
  static constexpr int kFullWidth = 200;
  static constexpr int kHeight = 80;
  static constexpr int kNarrowWidth = 80;
  static constexpr int kStep = 3;
  enum Timer : plat::UINT_PTR { kSlideIn = 100, kWiden = 200, kNarrow = 300, kOpenWait = 400, kWatch = 500 };
  enum State { kOpen = 1, kNarrowed = 2, kSliding = 3, kNarrowing = 4 };

  struct Hooks {
    // Opens the photo backup dialog for the device (offline: the network is down).
    std::function<void(tagDeviceInfo* device, bool offline)> openBackup;
    // Records a usage event ("Mgr.Device.pop", "Mgr.Device.Close").
    std::function<void(const std::wstring& key)> dataPoint;
    // Registers the window for the device's reports; by default the device manager's.
    std::function<void(const std::wstring& sn, plat::HWND hwnd)> registerWindow;
    // The screen rectangle the pop-up keeps clear of (the host's floating drop window) while
    // that shows; empty: none.
    std::function<std::optional<plat::ui::RECT>()> keepClear;
  };

  // imageFolder: the pictures (empty: images/BkImage of the program folder).
  CExternScanDlg(tagDeviceInfo* device, int photoCount, Hooks hooks, std::wstring imageFolder = {});

  // Makes the hidden window; the creator shows it (or hands it to the host while the user
  // interface is locked). FALSE when it could not; the object is then still the caller's.
  plat::BOOL Create();

  int Slot() const { return slot_; }
  int State() const { return state_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int VisibleWidth() const { return visibleWidth_; }
  bool Offline() const { return offline_; }

 protected:
  ~CExternScanDlg() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnShowWindow(plat::BOOL show, plat::UINT status) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;
  void DrawBackground(plat::ui::DC& dc) override;
  void OnDestroy() override;

 private:
  void OnExternMessage(plat::LPARAM record);
  bool AimClear();
  void KeepClear();
  void SlideIn();
  void Resize(plat::UINT_PTR timer, int step);
  void DrawTexts(plat::ui::DC& dc) const;
  void Record(const wchar_t* key) const;

  tagDeviceInfo* device_;
  int photoCount_;
  Hooks hooks_;
  std::wstring imageFolder_;
  int screenWidth_ = 0;
  int x_ = 0;
  int y_ = 0;      // the slot's height, moved clear of the floating window
  int openX_ = 0;  // where the slide ends
  int visibleWidth_ = kFullWidth;
  bool hover_ = false;
  bool tracking_ = false;
  int state_ = kNarrowed;
  bool pressed_ = false;
  int slot_ = -1;
  bool offline_ = false;
  plat::ui::Image background_;
  plat::ui::Image icon_;
  plat::ui::Font textFont_;
  CDUIBitmapButton close_;
};
