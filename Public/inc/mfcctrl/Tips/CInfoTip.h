#pragma once

#include <string>
#include <vector>

#include "mfcctrl/Tips/InfoTipLayout.h"
#include "mfcctrl/Tips/TipTextMetrics.h"
#include "mfcctrl/UICtrlBase.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Font.h"

class IInfoTipView;

// The information tip of a file view: once the mouse has rested 500 ms on an item, a
// topmost tip 20 pixels below the cursor shows the item's name and facts; it goes after
// 5 s, at a click, key, wheel turn or focus change, or when the mouse leaves the item. The
// mouse goes through the tip to the view under it.
//
// The view relays its mouse and key messages (RelayViewMessage). Timers go through the
// given IWindowTimers; text is measured by the given metrics (by default in the tip's
// font). The view's GUI thread only; the view and the timers outlive the tip.
class CInfoTip : public DUI2014::UICtrlBase {
 public:
  static constexpr plat::UINT_PTR kShowTimerId = 1;
  static constexpr plat::UINT_PTR kTickTimerId = 2;
  static constexpr plat::UINT kShowDelayMs = 500;
  static constexpr plat::UINT kTickMs = 500;
  static constexpr int kDisplayMs = 5000;
  static constexpr int kCursorGap = 20;

  CInfoTip(IInfoTipView& view, plat::IWindowTimers& timers, ITipTextMetrics* metrics = nullptr);
  ~CInfoTip() override;

  // Makes the hidden topmost popup (10 x 10) that lets the mouse through, owned by the view
  // window. FALSE when the view is not a window or the tip has a window already.
  plat::BOOL CreateInfoTip(plat::HWND view);
  // The font the lines are drawn (and by default measured) in.
  void SetFont(const plat::ui::Font& font);

  // A message of the view: mouse moves track items; focus changes, clicks, keys and the
  // wheel hide the tip and keep it hidden until the mouse moves on.
  void RelayViewMessage(plat::UINT message, plat::LPARAM lParam);
  // Fills the lines for the item and shows the tip with its top-left at the screen point
  // (kept on the screen). Nothing when the view has no such item.
  void BuildInfoTip(int index, plat::POINT screenPoint);
  void Hide();

  int GetTrackedItem() const { return tracked_; }
  bool IsSuppressed() const { return suppressed_; }
  const std::vector<std::wstring>& GetLines() const { return lines_; }
  const InfoTipLayout& GetLayout() const { return layout_; }

  void Draw(plat::ui::DC& dc) override;
  int HandleMessage(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void OnMouseMove(plat::POINT point);
  // The item under the view-client point; -1 for none.
  int ItemAt(plat::POINT point);
  void Suppress();
  void StopTimers();
  void OnShowTimer();
  void OnTickTimer();

  IInfoTipView& view_;
  plat::IWindowTimers& timers_;
  DCTipTextMetrics fontMetrics_;
  ITipTextMetrics& metrics_;
  plat::ui::Font font_;
  plat::HWND viewHwnd_ = nullptr;
  int tracked_ = -1;
  plat::POINT last_{-1, -1};
  bool suppressed_ = false;
  int shownMs_ = 0;
  std::vector<std::wstring> lines_;
  InfoTipLayout layout_;
};
