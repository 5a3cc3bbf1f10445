#pragma once

#include <string>

#include "mfcctrl/DUIBase.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Image.h"

// Sent (SendMessage) to the host by a vertical or a horizontal bar: wParam a DUI_SB_ code,
// lParam the thumb's position for DUI_SB_THUMBPOSITION and DUI_SB_THUMBTRACK, else 0.
inline constexpr plat::UINT WM_DUI_VSCROLL = 2029;
inline constexpr plat::UINT WM_DUI_HSCROLL = 2030;

inline constexpr int DUI_SB_LINEUP = 0;         // line up / left
inline constexpr int DUI_SB_LINEDOWN = 1;       // line down / right
inline constexpr int DUI_SB_PAGEUP = 2;         // page up / left
inline constexpr int DUI_SB_PAGEDOWN = 3;       // page down / right
inline constexpr int DUI_SB_THUMBPOSITION = 4;  // thumb released at lParam
inline constexpr int DUI_SB_THUMBTRACK = 5;     // thumb dragged to lParam
inline constexpr int DUI_SB_TOP = 6;            // already at the top: go to the top
inline constexpr int DUI_SB_BOTTOM = 7;         // already at the bottom: go to the bottom

// Parts of the bar, as its hit test names them.
inline constexpr int DUI_SP_FIRSTARROW = 1;  // up or left arrow
inline constexpr int DUI_SP_SECONDARROW = 2;  // down or right arrow
inline constexpr int DUI_SP_THUMB = 3;
inline constexpr int DUI_SP_TRACKBEFORE = 5;  // track before the thumb
inline constexpr int DUI_SP_TRACKAFTER = 6;   // track after the thumb
inline constexpr int DUI_SP_NOWHERE = 7;

// Timers the bar sets on its host; the host passes every WM_TIMER id to OnTimer.
inline constexpr plat::UINT_PTR DUI_SCROLL_DELAY_TIMER = 10001;   // 200 ms before auto-repeat
inline constexpr plat::UINT_PTR DUI_SCROLL_REPEAT_TIMER = 10002;  // 100 ms auto-repeat

// The drawn scroll bar of the plug-in's views and lists: window-less, drawn from one skin
// picture of 13 x 13 cells (rows normal, hover, pressed; columns up arrow, down arrow,
// vertical thumb, -, left arrow, right arrow, horizontal thumb). It reports what the user
// does with the codes above and never scrolls anything itself: the host moves its content
// and calls SetScrollPos. The range runs from 0 to the maximum (the content's size), of
// which a page (the visible size) shows; positions run from 0 to maximum - page.
// A press captures the mouse for the host; holding an arrow or the track repeats its code
// after 200 ms every 100 ms (page repeat stops once the thumb reaches the cursor); the
// thumb can be dragged anywhere until the release. Host's GUI thread only.
class CDUIScrollCtrl : public CDUIBase {
 public:
  // On the message core's window timers.
  CDUIScrollCtrl();
  explicit CDUIScrollCtrl(plat::IWindowTimers& timers);
  ~CDUIScrollCtrl() override;

  // The skin picture (full path, case ignored). Always 1; without a picture the bar draws
  // only its white background.
  int LoadImage(const std::wstring& path);
  void ReleaseImages() override;

  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
  bool IsHorizontal() const { return horizontal_; }
  // Range and page; lay the bar out afterwards (LayoutHorz or LayoutVert).
  void SetMax(int maximum) { max_ = maximum; }
  void SetPage(int page) { page_ = page; }
  int GetMax() const { return max_; }
  int GetPage() const { return page_; }
  int GetPos() const { return pos_; }
  int GetThumbPos() const { return thumbPos_; }

  // Stores the rectangle and lays the bar out along its orientation.
  void SetRect(int left, int top, int right, int bottom) override;
  // Lay the bar out as a horizontal or vertical one: arrows at both ends (a cell long), the
  // track between them, the thumb's length and place on the track.
  void LayoutHorz();
  void LayoutVert();
  // Moves to the position, kept within 0 .. maximum - page, and lays out; no repaint.
  void SetScrollPos(int pos);

  const plat::ui::RECT& GetFirstArrowRect() const { return firstArrow_; }
  const plat::ui::RECT& GetSecondArrowRect() const { return secondArrow_; }
  const plat::ui::RECT& GetTrackRect() const { return track_; }
  const plat::ui::RECT& GetThumbRect() const { return thumb_; }
  // The DUI_SP_ part at a point of the host's client area.
  int HitPart(int x, int y) const;
  int GetHotPart() const { return hotPart_; }
  int GetPressedPart() const { return pressedPart_; }

  void Draw(plat::ui::DC& dc) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnTimer(plat::UINT_PTR id);

 private:
  void Layout();
  void PlaceThumb();
  int Limit() const;
  int TrackLength() const;
  int DragPosition(int x, int y) const;
  int CodeFor(int part) const;
  void Send(int code, int position = 0);
  void StartDelay();
  void StopTimers();
  plat::ui::RECT Cell(int column, int row) const;
  void DrawThumb(plat::ui::DC& dc) const;

  plat::IWindowTimers& timers_;
  plat::ui::Image image_;
  int hotPart_ = DUI_SP_NOWHERE;
  int pressedPart_ = DUI_SP_NOWHERE;
  int stateRow_ = 0;  // 0 normal, 1 hover, 2 pressed
  bool horizontal_ = false;
  bool thumbDrag_ = false;
  int min_ = 0;
  int max_ = 0;
  int page_ = 0;
  int pos_ = 0;
  int thumbPos_ = 0;
  plat::ui::RECT firstArrow_;
  plat::ui::RECT secondArrow_;
  plat::ui::RECT thumb_;
  plat::ui::RECT track_;
  int thumbLength_ = 0;
  int cellWidth_ = 13;
  int cellHeight_ = 13;
  plat::POINT dragStart_;
  bool repeatTimer_ = false;
};
