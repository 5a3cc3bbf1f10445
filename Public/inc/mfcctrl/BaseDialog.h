#pragma once

#include <string>

#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// A dialog base that draws itself into its window's kept back buffer: optionally a 35-pixel
// caption band ("TopFrame.png") with drawn close, maximise/restore and minimise buttons,
// optionally as a per-pixel-alpha (layered) window. A derived class sets the m_b settings
// before the window is created, adds its own drawn controls to m_controls in its
// OnInitDialog after calling this one, and receives the buttons' clicks as UM_DUI_CLICK:
// 1 close, 2 maximise, 3 minimise, 4 restore (what they do is the derived class's choice).
// Pictures come from images/BkImage in the program folder. GUI thread only.
class CBaseDialog : public plat::ui::Dialog {
 public:
  CBaseDialog();
  ~CBaseDialog() override;

 protected:
  plat::BOOL OnInitDialog() override;
  // The caption band (with the caption frame) and every listed control.
  virtual void DrawBackground(plat::ui::DC& dc);
  // A grey line down the left edge, along the bottom and up the right edge, below the band.
  virtual void DrawBorder(plat::ui::DC& dc);
  // The text at (12, 8) in white, in the caption font.
  virtual void DrawCaption(plat::ui::DC& dc, const std::wstring& text);
  // After the default handling, shows the restore button in place of the maximise button
  // while the window is zoomed, and the other way round.
  virtual void OnSysCommand(plat::WPARAM command, plat::LPARAM lParam);

  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnDestroy() override;

  plat::BOOL m_bLayered = plat::FALSE;        // per-pixel alpha from the buffer
  plat::BOOL m_bMaxBox = plat::FALSE;         // with the caption frame only
  plat::BOOL m_bMinBox = plat::FALSE;         // with the caption frame only
  plat::BOOL m_bCaptionFrame = plat::FALSE;   // band, close button, caption drag
  plat::BOOL m_bRebuildBuffer = plat::FALSE;  // start every paint from a cleared buffer

  DUIControlList m_controls;
  CDUIBitmapButton m_btnMax;
  CDUIBitmapButton m_btnRestore;
  CDUIBitmapButton m_btnMin;
  CDUIBitmapButton m_btnClose;

 private:
  void SetUpCaptionButtons(const std::wstring& folder);
  void ListCaptionButtons();
  void LayoutCaption(int width);
  bool InCaption(plat::POINT point) const;
  int ClientWidth() const;

  bool initialised_ = false;
  bool tracking_ = false;
  int dragEdge_ = 0;
  plat::ui::Image captionImage_;
  plat::ui::Font captionFont_;
};
