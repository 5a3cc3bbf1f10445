#pragma once

#include <string>
#include <vector>

#include "mfcctrl/UIToolTip.h"
#include "plat/ui/Image.h"

namespace DUI2014 {

// The floating window's tip, with two modes of its own besides the base tooltip's:
// text lines (mode 2), shown by the base's delayed show and hide, and the drag tip
// (mode 3: a picture and one text), shown at once beside the cursor and moved with it by
// the owner. Owner's GUI thread only; the owner window outlives the tip.
class CSuspToolTip : public UIToolTip {
 public:
  static constexpr int kModeLines = 2;
  static constexpr int kModeDrag = 3;

  explicit CSuspToolTip(plat::Clock& clock = plat::SystemClock());
  ~CSuspToolTip() override;

  // The window, owned by owner, with the owner's font and the drag picture (a picture that
  // cannot be read leaves the tip without it).
  plat::BOOL Create(plat::HWND owner, const plat::ui::LOGFONT& font, const std::wstring& dragImagePath);
  // Arms the text-line tip over the rectangle (owner client coordinates): width of the
  // widest line (at most 1000) + 10, height of the tallest line x 1.4 per line.
  void ShowLines(const std::vector<std::wstring>& lines, const plat::ui::RECT& area);
  // Shows the drag tip now, 10 pixels right of and below the screen point; where that would
  // cross the right or bottom edge of bounds (the work area), 10 pixels left of or above it.
  void ShowDrag(const std::wstring& text, plat::POINT screenPoint, const plat::ui::RECT& bounds);
  // Moves a shown drag tip with the cursor (screen point), placed as ShowDrag places it.
  void FollowDrag(plat::POINT screenPoint, const plat::ui::RECT& bounds);

  const std::vector<std::wstring>& Lines() const { return lines_; }
  const std::wstring& DragText() const { return dragText_; }

  void Draw(plat::ui::DC& dc) override;
  // The base's timer runs the text modes only; focus loss hides the tip in every mode.
  int HandleMessage(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  struct Line {
    int length;
    std::wstring text;
  };

  plat::ui::SIZE Measure(const std::wstring& text) const;
  void DrawLines(plat::ui::DC& dc, const plat::ui::RECT& client) const;
  void DrawDrag(plat::ui::DC& dc, const plat::ui::RECT& client) const;

  std::vector<std::wstring> lines_;
  int lineHeight_ = 0;
  std::wstring dragText_;
  plat::ui::Image dragImage_;
  plat::ui::Font font_;
};

}  // namespace DUI2014
