#pragma once

#include <string>

#include "mfcctrl/UICtrlBase.h"
#include "plat/Clock.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"

namespace DUI2014 {

// A tooltip window: Show names a text and a hot rectangle of the owner; once the cursor has
// rested 200 ms the tip appears below the cursor (kept on the screen), stays while the
// cursor is inside the rectangle for at most 4 s, and then hides until the next Show. Its
// timer (id 1, every 200 ms) drives it: CheckHover, then Update; it runs while a tip is
// pending or shown, ending at the first tick that finds neither, and Show starts it again.
// Focus loss hides it.
//
// Time comes from the clock given (the system clock by default). The owner's GUI thread
// only; the owner window must outlive the tooltip's use of it.
class UIToolTip : public UICtrlBase {
 public:
  static constexpr plat::UINT_PTR kTimerId = 1;
  static constexpr plat::UINT kTimerMs = 200;

  explicit UIToolTip(plat::Clock& clock = plat::SystemClock());
  ~UIToolTip() override;

  using UICtrlBase::Create;
  // Makes the hidden topmost window, owned by owner, and starts the timer. FALSE when the
  // owner is not a window or the tooltip has a window already.
  plat::BOOL Create(plat::HWND owner, const plat::ui::LOGFONT& font);
  // Arms the tooltip for the text over the rectangle (owner client coordinates) and hides
  // the shown one. FALSE without a window or with an empty text. The text is measured here:
  // its rectangle is (0, 0, width + 10, height * 1.4), the width cut to 1000 pixels.
  plat::BOOL Show(const std::wstring& text, int left, int top, int right, int bottom);
  void Hide();  // clears the shown flag and hides the window
  void Cancel();  // also drops a tip armed by Show, so that its timer does not show it
  // While a show is pending: a cursor that moved restarts the 200 ms rest; a cursor that
  // rested that long (and no hold) makes the tip shown.
  void CheckHover();
  // While shown: inside the rectangle an invisible tip is placed and shown, a visible one
  // stays up to 4000 ms; outside (or later) it is hidden.
  void Update();
  // Places the window for the point (owner client coordinates) without showing it.
  void MoveTo(plat::POINT point);

  // Paints the text and its frame while shown.
  void Draw(plat::ui::DC& dc) override;
  int HandleMessage(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

  const plat::ui::RECT& GetTextRect() const { return textRect_; }
  bool IsPending() const { return pending_ != 0; }
  const std::wstring& Text() const { return text_; }

  int m_nHold = 0;     // set by the owner to keep the tip from showing
  int m_nShown = 0;    // the tip may be shown; derived classes may set it and call Update
  int m_nMode = 1;     // 3: 21 pixels further right; 2: m_nDismiss hides at the next tick
  int m_nDismiss = 0;

 protected:
  // Replaces the measured rectangle (the window's size at the next placing), for tips that
  // lay out their own content.
  void SetTextRect(const plat::ui::RECT& rect) { textRect_ = rect; }

 private:
  void Tick();
  void StartTicking();
  void Place(plat::POINT cursor, bool show);
  plat::POINT Cursor() const;

  plat::Clock& clock_;
  plat::ui::RECT textRect_;
  plat::ui::Font font_;
  plat::ui::Pen pen_;
  plat::UINT format_;
  std::wstring text_;
  int pending_ = 0;
  plat::DWORD restSince_ = 0;
  plat::DWORD shownAt_ = 0;
  plat::ui::RECT anchor_;
  plat::HWND owner_ = nullptr;
  plat::POINT lastCursor_;
  bool ticking_ = false;  // the timer runs
};

}  // namespace DUI2014
