#pragma once

#include <memory>
#include <string>

#include "FloatWindow/CSuspToolTip.h"
#include "FloatWindow/CViewDropTarget.h"
#include "FloatWindow/IFloatHost.h"
#include "FloatWindow/WindowStash.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "plat/ui/Dialog.h"

// The floating drop window: a small frameless window, always on top and never activated.
// Files and folders dropped on it go to the file-manager module for upload into the cloud
// root folder; it shows the module's transfer summary instead of its prompt while the
// module transfers; the left button drags it (kept inside the work area); a right click
// opens the tray menu; a double click hides the client's windows or brings them back; its
// tip explains it, and names the upload target while files are dragged over it.
//
// Messages (floatcode): kMsgTransferSummary with a posted TransferSummary record (freed
// here), kMsgAcceptDrops with the accept flag, kMsgDropped posted to itself by a drop. The
// window is made once by the main window and kept until shutdown; its position is not
// stored. GUI thread only; the host outlives the window.
class CSuspensionDlg : public plat::ui::Dialog, private IDropSink {
 public:
  static constexpr int kWidth = 130;
  static constexpr int kHeight = 96;
  static constexpr plat::UINT_PTR kDragHoverTimer = 20141201;
  static constexpr plat::UINT kDragHoverMs = 3000;

  // clock drives the tip's show and hide delays.
  explicit CSuspensionDlg(IFloatHost& host, plat::Clock& clock = plat::SystemClock());
  ~CSuspensionDlg() override;

  // Makes the window hidden, at its start place on the screen; false when it cannot be made.
  bool Create();
  // Brings the window to the top and shows it without activating, moving or sizing it.
  void ShowNoActivate();
  void Hide();

  // The text the window shows: the transfer text while the module transfers, else the prompt.
  std::wstring ShownText() const;
  // Paints the window's face (button, then text) into a DC of the client size.
  void DrawFace(plat::ui::DC& dc);

  int TransferCount() const { return transferCount_; }
  bool AcceptsDrops() const { return acceptDrops_; }
  // 1 idle, 2 a drag entered, 3 a drag moves over the window.
  int DragState() const { return dragState_; }
  bool DragHover() const { return dragHover_; }
  DUI2014::CSuspToolTip& ToolTip() { return tip_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnRButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnTimer(plat::UINT_PTR id) override;
  // Enter and Esc leave the window as it is.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void OnDragEnter(const DropList& list, plat::POINT screenPoint) override;
  void OnDragOver(plat::POINT screenPoint) override;
  void OnDragLeave() override;
  void OnDrop(const DropList& list) override;

  struct Dropped;
  void HandOverDrop(plat::WPARAM record);
  void TakeSummary(plat::WPARAM record);
  void SetUpButton();
  void SetUpToolTip();
  bool DropPassesChecks(const DropList& list) const;
  void EndDragHover();
  void MoveTo(plat::POINT screenCursor);
  void HoverTip();
  plat::POINT ToScreen(plat::POINT point) const;
  // The tray menu is up and was opened from this window.
  bool MenuShownFromHere();
  void HideMenuFromHere();
  void HideMenu();
  void ToggleClientWindows(const FrontWindow& front);
  void BringClientBack(const FrontWindow& front);

  IFloatHost& host_;
  CDUIBitmapButton button_;
  DUI2014::CSuspToolTip tip_;
  std::unique_ptr<CViewDropTarget> dropTarget_;
  WindowStash stash_;
  std::wstring imageFolder_;
  int transferCount_ = 0;
  std::wstring transferText_;
  bool acceptDrops_ = true;
  int dragState_ = 1;
  bool dropAllowed_ = false;
  bool dragHover_ = false;
  int menuState_ = 0;
  bool draggingWindow_ = false;
  plat::POINT grabOffset_;
  plat::POINT lastPoint_{-100, -100};
  bool tracking_ = false;
  plat::ui::RECT workArea_;
};

inline const wchar_t* const kFloatTitle = L"悬浮窗";
inline const wchar_t* const kFloatPrompt = L"拖拽上传";
inline const wchar_t* const kMainWindowTitle = L"Tessaly管家";
